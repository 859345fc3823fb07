#!/bin/bash
# Cost of the program at rest: runs build/tavolen on a private Xvfb for a
# while (60 s by default) with the fatigue tick and intelligent mode on, no
# input and no mode change, then reports its CPU use (% of one core) and its
# wake-ups per second (context switches), in total and per thread.
# Usage: bench/idle_cost.sh [binary] [seconds]
set -euo pipefail
bin=${1:-build/tavolen}
secs=${2:-60}
work=$(mktemp -d)
trap 'kill $prog $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

mkfifo "$work/fd"
Xvfb -displayfd 9 -noreset -nolisten tcp -screen 0 1920x1080x24 9>"$work/fd" 2>/dev/null &
xvfb=$!
read -r num < "$work/fd"
mkdir -p "$work/config/tavolen" "$work/run"
chmod 700 "$work/run"
printf 'Intelligence=dword:1\npilaotixing=dword:1\npos=dword:40\n' > "$work/config/tavolen/config"

DISPLAY=":$num" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" HOME="$work" \
    TAVOLEN_STATS_URL="" TAVOLEN_CONTENT_URL="" "$bin" &
prog=$!
sleep 5   # let start-up and the first glide finish

# Per thread: id, name, CPU time in ns (schedstat), context switches.
sample() {
    for t in /proc/$prog/task/*; do
        echo "$(basename "$t") $(tr ' ' '_' < "$t/comm") $(cut -d' ' -f1 "$t/schedstat") \
$(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")"
    done | sort
}
sample > "$work/s0"; t0=$(date +%s.%N)
sleep "$secs"
sample > "$work/s1"; t1=$(date +%s.%N)

elapsed=$(echo "$t1 - $t0" | bc -l)
printf 'measured for %.1f s\n' "$elapsed"
join "$work/s0" "$work/s1" | awk -v e="$elapsed" '
    { cpu = ($6 - $3) / 1e9; wake = $7 - $4; tc += cpu; tw += wake
      printf "  %-14s %8.4f %% CPU %8.2f wake-ups/s\n", $2, cpu / e * 100, wake / e }
    END { printf "total: %.4f %% of one core, %.2f wake-ups/s\n", tc / e * 100, tw / e }'
rss=$(awk '/VmRSS/ {print $2}' "/proc/$prog/status")
echo "resident memory: $((rss / 1024)) MiB"
