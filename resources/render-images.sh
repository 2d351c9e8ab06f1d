#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Re-renders the program's PNG images from their SVG sources.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
# Every output is written as 8-bit RGBA, non-interlaced PNG.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# render SRC.svg WIDTH HEIGHT OUT.png
render() {
    local src="$1" w="$2" h="$3" out="$4"
    rsvg-convert --width="$w" --height="$h" --format=png \
        --output="$tmp/raw.png" "$src"
    # Compression level 3 with the "sub" filter: about as small as level 9
    # with adaptive filters, and about half the work to decode at start-up.
    convert "$tmp/raw.png" -strip -depth 8 -interlace none \
        -define png:compression-level=3 -define png:compression-filter=1 \
        -define png:compression-strategy=0 "PNG32:$out"
    echo "rendered $out (${w}x${h})"
}

render theorem.svg 220 178 theorem.png
# For screens at twice the pixel density; the window picks it by its pixel ratio.
render theorem.svg 440 356 theorem@2x.png

mkdir -p icons
for size in 256 128 64 48 32 16; do
    render mainicon.svg "$size" "$size" "icons/mainicon-$size.png"
done
