# Two commands: `make run` and `make test`. Everything else is plumbing.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean asan-test tsan-test deb windows windows-test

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

# The sanitizer builds leave out the benchmarks, which measure speed, not
# correctness, and keep only line tables for their reports (-g1), which
# build faster than full debug information; ThreadSanitizer's at -O1. The
# program's areas, then the test areas.
SOURCE_AREAS = platform;i18n;uilib;resources;online;app;forms;root
ASAN_AREAS = $(SOURCE_AREAS);$(shell cd tests && ls -d */ | tr -d / | grep -v '^win32$$' | tr '\n' ';')
asan-test: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
		-DTAVOLEN_SANITIZE=asan "-DTAVOLEN_ONLY=$(ASAN_AREAS)" >/dev/null
	@cmake --build build-asan -j$(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1 ctest -j$(JOBS) --output-on-failure --timeout 600

# The Debian package tavolen_<version>_<arch>.deb, built in build-deb/.
deb: deps
	@./scripts/install-deps.sh scripts/deb-packages.txt
	@JOBS=$(JOBS) ./scripts/build-deb.sh

# ThreadSanitizer, in a build of its own. tests/tsan.supp lists the races
# inside system libraries TSan cannot see into; a report is fatal for the test
# that shows it: exit code 66 for a test binary, a failed check for a program
# it started (tests/support/ChildProcess reads its output, since a program the
# test kills never exits with that code). Copies and frees that uninstrumented
# libraries make themselves (GIO serialises a D-Bus message on the caller's
# thread and frees it on its worker, behind locks TSan cannot see, in
# functions without symbols that no suppression can name) are not checked;
# every access made from our code still is.
TSAN_OPTIONS_TEST = suppressions=$(CURDIR)/tests/tsan.supp exitcode=66 halt_on_error=0 \
	second_deadlock_stack=1 history_size=4 ignore_noninstrumented_modules=1
#
# Only the test areas whose code runs more than one thread: the loop and its
# wakers, the D-Bus and audio threads, the fetches, the Wayland and render
# back-ends, the dialogs, and the whole program. Skins, controls, forms and
# text are single-threaded code that TSan has nothing to say about.
TSAN_AREAS = $(SOURCE_AREAS);support;platform;x11;wayland;render;popups;app;online;root;e2e
tsan-test: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DTAVOLEN_SANITIZE=tsan "-DTAVOLEN_ONLY=$(TSAN_AREAS)" >/dev/null
	@cmake --build build-tsan -j$(JOBS)
	@cd build-tsan && TSAN_OPTIONS="$(TSAN_OPTIONS_TEST)" ctest -j$(JOBS) --output-on-failure --timeout 600

clean:
	rm -rf $(BUILD) build-asan build-tsan build-deb build-win tavolen_*.deb

# The Windows build, cross-compiled with mingw-w64 into build-win/, and its
# tests under wine with a prefix inside build-win/. wine's helper processes
# outlive the programs it runs and would hold CTest's output open: the wine
# server is started persistent and the prefix made once with standard input
# and output closed, and the server is stopped at the end.
WIN_BUILD ?= build-win
windows:
	@./scripts/install-deps.sh scripts/windows-packages.txt
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
	@WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix ./scripts/wine-session.sh start
	@WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix cmake --build $(WIN_BUILD) -j$(JOBS); \
		rc=$$?; WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix ./scripts/wine-session.sh stop; exit $$rc

# The tests that show something run on Xorg with the dummy driver, whose
# VidMode gamma wine sets (Xvfb has none).
windows-test: windows
	@./scripts/install-deps.sh scripts/windows-test-packages.txt
	@./scripts/xorg-dummy.sh start $(WIN_BUILD)/xorg
	@export DISPLAY=$$(cat $(WIN_BUILD)/xorg/display) WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix; \
		./scripts/wine-session.sh start && (cd $(WIN_BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 120); \
		rc=$$?; ./scripts/wine-session.sh stop; ./scripts/xorg-dummy.sh stop $(WIN_BUILD)/xorg; exit $$rc
