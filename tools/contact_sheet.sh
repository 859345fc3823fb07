#!/bin/sh
# Puts every skin image, the first frame of every animation and the icons,
# each with its name, on one PNG for review. Transparent parts show over a
# checkerboard. Usage: tools/contact_sheet.sh [out.png] [resources dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-${TMPDIR:-/tmp}/tavolen-contact-sheet.png}
res=${2:-$here/../resources}
convert=/usr/bin/convert
montage=/usr/bin/montage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

i=0
set --
for f in $(cd "$res" && find skin icons -type f \( -name '*.png' -o -name '*.gif' \) | sort); do
    i=$((i + 1))
    src="$res/$f"
    case "$f" in *.gif) src="$src[0]" ;; esac
    size=$($convert "$src" -format '%wx%h' info:)
    tile="$work/$(printf '%04d' "$i").png"
    $convert -size "$size" pattern:checkerboard -modulate 105,0 "$src" -composite "$tile"
    set -- "$@" -label "$f $size" "$tile"
done

$montage "$@" -font DejaVu-Sans -pointsize 10 -geometry '260x260>+6+6' \
    -tile 8x -background '#f6f6f6' "$out"
echo "$out"
