#!/bin/sh
# start DIR: Xorg with the dummy driver on a free display, its log and pid in
# DIR, the display's name (":N") in DIR/display. stop DIR: ends it.
set -eu
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
case "$1" in
start)
    mkdir -p "$dir"
    fifo="$dir/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xorg -displayfd 9 -config "$here/../tests/win32/xorg-dummy.conf" -logfile "$dir/xorg.log" \
        -noreset -nolisten tcp 9>"$fifo" </dev/null >/dev/null 2>&1 &
    echo $! > "$dir/pid"
    if ! read -r num < "$fifo"; then
        echo "Xorg with the dummy driver did not start; see $dir/xorg.log" >&2
        exit 1
    fi
    echo ":$num" > "$dir/display"
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
