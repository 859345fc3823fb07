#!/bin/bash
# `make deb`: builds tavolen_<version>_<arch>.deb with the distribution's own
# tools (dpkg-buildpackage and debhelper from debian/), checks it with
# lintian, and leaves the .deb in the top folder of the checkout.
#
# The build runs in a copy of the tree under build-deb/, so that neither the
# checkout nor its parent folder (where dpkg-buildpackage writes) gets
# anything but the .deb. Only the program is built (no tests: CI runs them
# on their own); ccache is used when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=$top/build-deb
src=$out/tavolen
jobs=${JOBS:-$(nproc)}

rm -rf "$out"
mkdir -p "$src"
# The files git knows and those it would add, as they are now (changes not
# yet committed included); a file deleted but not yet committed is left out.
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"

if command -v ccache >/dev/null; then
    # debhelper gives the build a home of its own: keep the real cache.
    CCACHE_DIR=$(ccache --get-config cache_dir)
    export CCACHE_DIR CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
(cd "$src" && dpkg-buildpackage --build=binary --no-sign -j"$jobs")

changes=$(ls "$out"/tavolen_*.changes)
lintian --fail-on error --display-info "$changes"

rm -f "$top"/tavolen_*.deb
cp "$out"/tavolen_*.deb "$top"/
ls "$top"/tavolen_*.deb
