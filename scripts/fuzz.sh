#!/bin/bash
# Builds the libFuzzer targets of fuzz/ with clang and AddressSanitizer into
# fuzz-build/ and runs each for $1 seconds (default 60), starting from its
# committed seeds in fuzz/corpus/<name>/. A crash, leak or hang fails the run;
# the input that caused it is left in fuzz-build/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is not installed" >&2
    exit 1
fi
cmake -S fuzz -B fuzz-build -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build fuzz-build -j"${JOBS:-2}"

status=0
for target in fuzz-build/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    seeds=fuzz/corpus/${name#fuzz_}
    work=fuzz-build/corpus/${name#fuzz_}
    mkdir -p "$work"
    echo "== $name for ${seconds}s"
    # New inputs go to the work corpus; the committed seeds are only read.
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix=fuzz-build/"$name"- "$work" "$seeds" 2>fuzz-build/"$name".log; then
        tail -n 60 fuzz-build/"$name".log >&2
        status=1
    else
        grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" fuzz-build/"$name".log || true
    fi
done
exit $status
