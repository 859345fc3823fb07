#!/bin/bash
# Tavolen beside xlogo (the floor for an X client with a window) and, where
# installed, Workrave, on one private Xvfb, printed as one table:
#  - start to first window mapped, median of 7 starts, the programs started
#    in turn. "Mapped" is the first MapNotify that the root window reports
#    (xev on the root's SubstructureNotify) after the program was started,
#    stamped when it arrives; nothing else maps windows on this display.
#  - CPU at rest (% of one core) and wake-ups per second over SECONDS
#    (default 300), and the resident memory at the end of that time, in two
#    states: (a) started with -a (every window hidden), (b) the settings
#    window shown on its health page, which the script opens by clicking the
#    health tab through XTest (xdotool) at the place the skin's layout gives.
#    Intelligent mode and the fatigue reminder are on in both.
# Tavolen runs without a session bus, as on a machine without one; Workrave
# cannot run without one and gets a private dbus-daemon.
# Per-thread figures go to standard error.
# Usage: bench/rest_and_startup.sh [binary] [seconds]
# Run it on two builds to compare them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/idle_cost.sh
source "$here/idle_cost.sh"
bin=$(realpath "${1:-build/tavolen}")
secs=${2:-300}
skin=$here/../resources/skin/Setting.xml
starts=7
workrave=$(command -v workrave || true)

work=$(mktemp -d)
running=()
xvfb=
cleanup() {
    kill "${running[@]}" $xvfb 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_private_xvfb "$work"
tavolen_home "$work"
if [[ -n $workrave ]]; then
    read -r bus bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
    running+=("$bus_pid")
    run_workrave() { HOME="$work" DBUS_SESSION_BUS_ADDRESS="$bus" exec "$workrave"; }
fi

# Each MapNotify of a top-level window, as the time it arrived.
stdbuf -oL xev -root -event substructure 2>/dev/null | grep --line-buffered '^MapNotify' |
    while read -r _; do echo "$EPOCHREALTIME"; done > "$work/maps" &
running+=($!)
sleep 0.5

# stop PID: ends a program and waits for it.
stop() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# time_to_map COMMAND...: ms from the start of COMMAND until the display maps
# a window, with the program stopped again afterwards.
time_to_map() {
    local before t0 pid deadline
    sleep 0.3   # let the previous program's events arrive
    before=$(wc -l < "$work/maps")
    t0=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 &
    pid=$!
    deadline=$((SECONDS + 10))
    while (($(wc -l < "$work/maps") <= before)); do
        if ((SECONDS > deadline)); then
            stop "$pid"
            echo "no window mapped by: $*" >&2
            echo nan
            return
        fi
        sleep 0.01
    done
    stop "$pid"
    sed -n "$((before + 1))p" "$work/maps" | awk -v t0="$t0" '{ printf "%.2f\n", ($1 - t0) * 1000 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/start.tavolen"
: > "$work/start.xlogo"
: > "$work/start.workrave"
for ((i = 0; i < starts; ++i)); do
    time_to_map run_tavolen "$work" "$bin" >> "$work/start.tavolen"
    time_to_map xlogo >> "$work/start.xlogo"
    if [[ -n $workrave ]]; then
        time_to_map run_workrave >> "$work/start.workrave"
    fi
done
echo "starts (ms): tavolen $(paste -sd' ' "$work/start.tavolen"); xlogo $(paste -sd' ' "$work/start.xlogo");" \
    "workrave $(paste -sd' ' "$work/start.workrave")" >&2
start_tavolen=$(median < "$work/start.tavolen")
start_xlogo=$(median < "$work/start.xlogo")
start_workrave=-
[[ -n $workrave ]] && start_workrave=$(median < "$work/start.workrave")

# (a) Every window hidden; xlogo's window shown beside it, measured at once.
run_tavolen "$work" "$bin" -a > /dev/null 2>&1 &
prog=$!
running+=("$prog")
xlogo -geometry 100x100+1800+0 > /dev/null 2>&1 &
logo=$!
running+=("$logo")
extra=()
if [[ -n $workrave ]]; then
    run_workrave > /dev/null 2>&1 &
    extra=($!)
    running+=("${extra[@]}")
fi
sleep 5   # let start-up and the first glide finish
mapfile -t hidden < <(rest_cost "$prog" "$logo" "${extra[@]}" "$secs")
stop "$prog"
stop "$logo"
[[ -n $workrave ]] && stop "${extra[0]}"

# (b) The settings window on its health page: the health tab's centre from
# its pos="left,top,right,bottom" in the skin, which sits at the window's
# corner.
run_tavolen "$work" "$bin" > /dev/null 2>&1 &
prog=$!
running+=("$prog")
settings=$(xdotool search --sync --name '^Tavolen设置窗$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$settings")"
read -r left top right bottom < <(grep -o '<Option name="optJiankang"[^>]*' "$skin" |
    sed -n 's/.* pos="\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)".*/\1 \2 \3 \4/p')
xdotool mousemove $((X + (left + right) / 2)) $((Y + (top + bottom) / 2)) click 1
sleep 0.2
xdotool mousemove 1900 1060   # away from the window, as a user who reads it
sleep 5
read -r shown_cpu shown_wake shown_rss < <(rest_cost "$prog" "$secs")
stop "$prog"

read -r hidden_cpu hidden_wake hidden_rss <<< "${hidden[0]}"
read -r logo_cpu logo_wake logo_rss <<< "${hidden[1]}"
wr_cpu=- wr_wake=- wr_rss=-
[[ -n $workrave ]] && read -r wr_cpu wr_wake wr_rss <<< "${hidden[2]}"

printf '\n%-52s %14s %14s %14s\n' "measured over $secs s at rest" Tavolen xlogo Workrave
printf '%-52s %14s %14s %14s\n' "start to first window mapped, median of $starts (ms)" \
    "$start_tavolen" "$start_xlogo" "$start_workrave"
printf '%-52s %14s\n' "  ratio to xlogo" "$(echo "$start_tavolen / $start_xlogo" | bc -l | xargs printf '%.1f')"
printf '%-52s %14s %14s %14s\n' "(a) hidden (-a): CPU (% of one core)" "$hidden_cpu" "$logo_cpu" "$wr_cpu"
printf '%-52s %14s %14s %14s\n' "(a) hidden (-a): wake-ups per second" "$hidden_wake" "$logo_wake" "$wr_wake"
printf '%-52s %14s %14s %14s\n' "(a) hidden (-a): resident memory (MiB)" "$hidden_rss" "$logo_rss" "$wr_rss"
printf '%-52s %14s %14s %14s\n' "(b) health page shown: CPU (% of one core)" "$shown_cpu" - -
printf '%-52s %14s %14s %14s\n' "(b) health page shown: wake-ups per second" "$shown_wake" - -
printf '%-52s %14s %14s %14s\n' "(b) health page shown: resident memory (MiB)" "$shown_rss" - -
