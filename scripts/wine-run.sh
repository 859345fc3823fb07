#!/bin/sh
# Runs a Windows program under wine for the Windows build's tests: a wine
# prefix of the build's own (beside its CMakeCache.txt) unless WINEPREFIX is
# set, wine's own messages off, and no Mono or Gecko install prompt.
set -eu
program=$1
shift
if [ -z "${WINEPREFIX:-}" ]; then
    dir=$(dirname "$(realpath "$program")")
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    WINEPREFIX="$dir/wine-prefix"
fi
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
exec wine "$program" "$@"
