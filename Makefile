# Two commands: `make run` and `make test`. Everything else is plumbing.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean asan-test deb

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@$(BUILD)/tavolen --install
	@./scripts/run.sh $(BUILD)/tavolen

test: build
	@cd $(BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 300

asan-test: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVOLEN_SANITIZE=asan >/dev/null
	@cmake --build build-asan -j$(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1 ctest -j$(JOBS) --output-on-failure --timeout 600

# The Debian package tavolen_<version>_<arch>.deb, built in build-deb/.
deb: deps
	@./scripts/install-deps.sh scripts/deb-packages.txt
	@JOBS=$(JOBS) ./scripts/build-deb.sh

clean:
	rm -rf $(BUILD) build-asan build-deb tavolen_*.deb
