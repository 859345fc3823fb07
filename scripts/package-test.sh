#!/bin/bash
# CI: the Debian package as a user gets it. Builds it (make deb), installs it
# with apt-get, checks the installed program's version, manual page and
# launcher icon, runs the whole-program smoke test against /usr/bin/tavolen
# on Xvfb, purges the package and checks that nothing of it is left under
# /usr. Says how long each part took.
#
# Installs into this machine: meant for CI (or a machine where that is fine).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
fail() {
    echo "package test: $*" >&2
    exit 1
}
t0=$(date +%s)

make deb
t1=$(date +%s)

deb=$(ls tavolen_*.deb)
version=$(dpkg-deb --field "$deb" Version)
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
installed=$(dpkg-query --listfiles tavolen)

# The version a user sees is the package's upstream version.
[ "$(/usr/bin/tavolen --version)" = "tavolen ${version%-*}" ] ||
    fail "/usr/bin/tavolen --version says \"$(/usr/bin/tavolen --version)\", the package is $version"
man -w tavolen >/dev/null || fail "man tavolen finds no page"
entry=/usr/share/applications/io.github.tavolen.Tavolen.desktop
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256; do
    [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no $size-pixel icon \"$icon\" for $entry"
done

# The smoke test of the built tree, run against the installed program.
if [ ! -x "$BUILD/tests/e2e/e2e_smoke_test" ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" -j"$(nproc)" --target e2e_smoke_test >/dev/null
fi
TAVOLEN_TEST_BINARY=/usr/bin/tavolen "$BUILD/tests/e2e/e2e_smoke_test"
t2=$(date +%s)

$SUDO apt-get purge -y -qq tavolen >/dev/null
left=""
while IFS= read -r f; do
    case $f in
        /usr/*) [ -e "$f" ] && [ ! -d "$f" ] && left="$left $f" ;;
    esac
done <<<"$installed"
left="$left $(find /usr -xdev -iname '*tavolen*' -print | tr '\n' ' ')"
[ -z "${left// /}" ] || fail "left in /usr after purge:$left"
t3=$(date +%s)

echo "package test passed: build $((t1 - t0)) s, install and checks $((t2 - t1)) s, purge $((t3 - t2)) s," \
     "in all $((t3 - t0)) s"
