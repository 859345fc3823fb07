#!/bin/sh
# start: a persistent wine server for WINEPREFIX and the prefix made, with
# standard input and output closed (wine's helpers keep whatever they inherit
# open long after the program ends). With a display, wine's desktop process
# is started the same way: otherwise the first window of every test starts
# one that holds the test's output open for about 20 s after it ends.
# stop: the server and its helpers ended.
set -eu
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
case "${1:-}" in
start)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    if [ -n "${DISPLAY:-}" ]; then
        setsid wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
    fi
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
