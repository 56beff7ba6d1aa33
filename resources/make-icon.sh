#!/usr/bin/env bash
# Renders the multimeter drawing at the usual icon sizes and packs the PNGs into DMM.ico.
#
#   resources/make-icon.sh [png-dir]
#
# Needs rsvg-convert (Debian package librsvg2-bin). Writes resources/DMM.ico; the PNGs go to a
# scratch directory, or stay in png-dir when one is given. rsvg-convert writes no timestamps, so the
# same drawings always give the same bytes and the committed ICO can be checked by rerunning this.
#
# 16 and 24 px come from DMM-small.svg, the pixel-grid drawing; the larger sizes from DMM.svg.
# The ICO holds PNG-compressed entries (part of the format since Windows Vista, and read by Qt's ICO
# plug-in), so no image library is needed to pack it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sizes=(16 24 32 48 64 128 256)
output="$here/DMM.ico"

if [ $# -ge 1 ]; then
    png_dir="$1"
    mkdir -p "$png_dir"
else
    png_dir="$(mktemp -d)"
    trap 'rm -rf "$png_dir"' EXIT
fi

source_for() {
    if [ "$1" -le 24 ]; then echo "$here/DMM-small.svg"; else echo "$here/DMM.svg"; fi
}

for size in "${sizes[@]}"; do
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$png_dir/DMM-$size.png" "$(source_for "$size")"
done

# Little-endian integers as printf escapes.
u8() { printf '\\x%02x' $(($1 & 255)); }
u16() { printf '%s%s' "$(u8 "$1")" "$(u8 $(($1 >> 8)))"; }
u32() { printf '%s%s' "$(u16 "$1")" "$(u16 $(($1 >> 16)))"; }

count=${#sizes[@]}
offset=$((6 + 16 * count))
{
    # ICONDIR: reserved, type 1 (icon), number of images.
    printf '%b' "$(u16 0)$(u16 1)$(u16 "$count")"
    # One ICONDIRENTRY per image; a width or height of 256 is written as 0.
    for size in "${sizes[@]}"; do
        bytes=$(wc -c <"$png_dir/DMM-$size.png")
        printf '%b' "$(u8 $((size % 256)))$(u8 $((size % 256)))$(u8 0)$(u8 0)$(u16 1)$(u16 32)$(u32 "$bytes")$(u32 "$offset")"
        offset=$((offset + bytes))
    done
    for size in "${sizes[@]}"; do
        cat "$png_dir/DMM-$size.png"
    done
} >"$output.tmp"
mv "$output.tmp" "$output"
echo "wrote $output (${sizes[*]} px)"
