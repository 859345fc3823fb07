#!/bin/sh
# Installs the Debian packages Tavolen needs, only those that are missing.
# Silent when everything is already there. Reads scripts/packages.txt, or the
# lists given as arguments.
set -eu
here=$(dirname "$0")
[ $# -eq 0 ] && set -- "$here/packages.txt"
missing=""
for p in $(cat "$@" | grep -v '^#'); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
