#!/bin/bash
# Cost of the program at rest: runs build/tavolen on a private Xvfb for a
# while (60 s by default) with the fatigue tick and intelligent mode on, no
# input and no mode change, then reports its CPU use (% of one core) and its
# wake-ups per second (context switches), in total and per thread.
# Usage: bench/idle_cost.sh [binary] [seconds]
# Sourced (bench/rest_and_startup.sh does), it only defines the measuring
# functions: rest_cost and start_private_xvfb.

# Per thread of process $1: id, name, CPU time in ns (schedstat), context
# switches.
thread_sample() {
    local t
    for t in /proc/"$1"/task/*; do
        echo "$(basename "$t") $(tr ' ' '_' < "$t/comm") $(cut -d' ' -f1 "$t/schedstat") \
$(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")"
    done 2>/dev/null | sort
}

# rest_cost PID... SECONDS: measures each process for SECONDS with no input.
# Prints the per-thread figures to standard error and, per process, one line
# "<% of one core> <wake-ups per second> <resident MiB>" on standard output
# ("- - -" for one that ended).
# A thread that starts during the measurement counts from zero; one that
# ends is lost (said on standard error).
rest_cost() {
    local secs=${*: -1} pids=("${@:1:$#-1}") dir pid t0 t1 elapsed
    dir=$(mktemp -d)
    for pid in "${pids[@]}"; do thread_sample "$pid" > "$dir/$pid.0"; done
    t0=$EPOCHREALTIME
    sleep "$secs"
    for pid in "${pids[@]}"; do thread_sample "$pid" > "$dir/$pid.1"; done
    t1=$EPOCHREALTIME
    elapsed=$(echo "$t1 - $t0" | bc -l)
    for pid in "${pids[@]}"; do
        if [[ ! -d /proc/$pid ]]; then
            echo "pid $pid ended during the measurement" >&2
            echo "- - -"
            continue
        fi
        printf 'pid %s (%s), measured for %.1f s\n' "$pid" "$(cat /proc/"$pid"/comm)" "$elapsed" >&2
        awk -v e="$elapsed" -v rss="$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")" '
            FNR == NR { cpu0[$1] = $3; wake0[$1] = $4; next }
            { cpu = ($3 - cpu0[$1]) / 1e9; wake = $4 - wake0[$1]; tc += cpu; tw += wake; delete cpu0[$1]
              printf "  %-16s %9.4f %% CPU %8.2f wake-ups/s\n", $2, cpu / e * 100, wake / e > "/dev/stderr" }
            END { for (t in cpu0) ended++
                  if (ended) printf "  (%d threads ended during the measurement)\n", ended > "/dev/stderr"
                  printf "%.4f %.2f %.1f\n", tc / e * 100, tw / e, rss / 1024 }' \
            "$dir/$pid.0" "$dir/$pid.1"
    done
    rm -rf "$dir"
}

# start_private_xvfb DIR: a 1920x1080x24 Xvfb of its own; sets xvfb (its pid)
# and DISPLAY.
start_private_xvfb() {
    mkfifo "$1/displayfd"
    Xvfb -displayfd 9 -noreset -nolisten tcp -screen 0 1920x1080x24 9>"$1/displayfd" 2>/dev/null &
    xvfb=$!
    local num
    read -r num < "$1/displayfd"
    export DISPLAY=":$num"
}

# The settings of a measured start, in its own folders under DIR: intelligent
# mode and the fatigue reminder on.
tavolen_home() {
    mkdir -p "$1/config/tavolen" "$1/run"
    chmod 700 "$1/run"
    printf 'Intelligence=dword:1\npilaotixing=dword:1\npos=dword:40\n' > "$1/config/tavolen/config"
}

# run_tavolen DIR BINARY ARGS... &: the program with the folders of
# tavolen_home, no reporting and no session bus (nothing to start one on
# demand either). It replaces the shell it runs in, so run it in the
# background: $! is then the program's own pid.
run_tavolen() {
    local home=$1 bin=$2
    shift 2
    export XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" HOME="$home" \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent TAVOLEN_STATS_URL="" TAVOLEN_CONTENT_URL=""
    exec "$bin" "$@"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    bin=${1:-build/tavolen}
    secs=${2:-60}
    work=$(mktemp -d)
    prog=
    xvfb=
    trap 'kill $prog $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
    start_private_xvfb "$work"
    tavolen_home "$work"
    run_tavolen "$work" "$bin" &
    prog=$!
    sleep 5   # let start-up and the first glide finish
    read -r cpu wake rss < <(rest_cost "$prog" "$secs")
    echo "total: $cpu % of one core, $wake wake-ups/s"
    echo "resident memory: $rss MiB"
fi
