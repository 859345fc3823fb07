#!/bin/bash
# Starts Tavolen on the user's display, or on a private virtual display when
# none is set; Ctrl-C stops whatever this script started.
set -u
prog="$1"
xvfb_pid=""
prog_pid=""

cleanup() {
    [ -n "$prog_pid" ] && kill -TERM "$prog_pid" 2>/dev/null && wait "$prog_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    exit 0
}
trap cleanup INT TERM HUP

if [ -z "${DISPLAY:-}" ]; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 9 -noreset -nolisten tcp -screen 0 1920x1080x24 9>"$fifo" 2>/dev/null &
    xvfb_pid=$!
    read -r -t 20 num < "$fifo"
    rm -f "$fifo"
    if [ -z "${num:-}" ]; then
        echo "run: could not start a virtual display (Xvfb)" >&2
        cleanup
    fi
    export DISPLAY=":$num"
    echo "No display was set: Tavolen runs on the virtual display $DISPLAY (1920 x 1080)."
    echo "Look at it with:  xwd -root -display $DISPLAY -out screen.xwd"
    echo "                  (a PNG with ImageMagick: convert screen.xwd screen.png)"
    echo "Press Ctrl-C to stop Tavolen and the virtual display."
fi

"$prog" &
prog_pid=$!
wait "$prog_pid"
code=$?
prog_pid=""
[ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
exit $code
