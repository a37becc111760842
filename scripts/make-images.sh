#!/bin/sh
# Draws the editor's five images into Resources/images/ with ImageMagick.
#
# Everything is drawn from our own vector shapes (no fonts), so the files
# depend only on this script and ImageMagick. Only the alpha channel of each
# image shows in the editor (the title is filled with the scheme's title
# colour, the buttons with their tint), so the colour channels are a flat
# white or grey and every edge lives in the alpha.
#
# Output is the same bytes on every run: metadata, dates and timestamps are
# left out of the PNG files.
#
# Usage: scripts/make-images.sh [OUTPUT_DIR]   (default Resources/images)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/Resources/images"}
mkdir -p "$out"

command -v convert >/dev/null 2>&1 || { echo "make-images: ImageMagick 'convert' is missing" >&2; exit 1; }

# Strip every chunk that carries a date or the tool's name, and compress hard.
png_opts="-strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt -define png:compression-level=9 -define png:compression-filter=5"

# "x,y" of a point at ANGLE degrees (clockwise from +x, y pointing down) on a
# circle of radius R around CX,CY, rounded to 1/100 pixel.
polar ()
{
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a="$4" \
        'BEGIN { t = a * atan2 (0, -1) / 180; printf "%.2f,%.2f", cx + r * cos (t), cy + r * sin (t) }'
}

# --- Title overlay, 1600 x 1600 RGBA ------------------------------------------
# The editor scales this square to the whole window (1600 -> 400 at the
# default size). The lettering sits in the free band at the top centre:
# right of the logo button (ends at x 70 of 400), left of the hide button
# (starts at x 347) and above the width knob (starts at y 50). At 400 x 400
# the caps span about x 113..287, y 13..35.
#
# Monoline capitals, cap height 100 units, drawn with round ends; both A's
# are open chevrons that mirror the V, like a trace turning on the scope.
glyph_c="path 'M 65.71,11.70 A 40,50 0 1,0 65.71,88.30'"
glyph_a="path 'M 0,100 L 38,0 L 76,100'"
glyph_l="path 'M 0,0 L 0,100 L 56,100'"
glyph_v="path 'M 0,0 L 38,100 L 76,0'"
glyph_e="path 'M 56,0 L 0,0 L 0,100 L 56,100 M 0,50 L 46,50'"
glyph_t="path 'M 0,0 L 72,0 M 36,0 L 36,100'"
glyph_r="path 'M 0,100 L 0,0 L 37,0 A 27.5,27.5 0 0,1 37,55 L 0,55 M 30,55 L 65,100'"

# Advance positions in units. The C is nudged right because its open side
# reads as extra space; the word spans 12..767, centred on x 800 at scale
# 0.88 with its cap line at y 52.
title_mvg="
push graphic-context
  translate 457.24,52
  scale 0.88,0.88
  fill none
  stroke white
  stroke-width 12
  stroke-linecap round
  stroke-linejoin round
  push graphic-context translate 12,0    $glyph_c pop graphic-context
  push graphic-context translate 110,0   $glyph_a pop graphic-context
  push graphic-context translate 216,0   $glyph_l pop graphic-context
  push graphic-context translate 302,0   $glyph_v pop graphic-context
  push graphic-context translate 408,0   $glyph_e pop graphic-context
  push graphic-context translate 494,0   $glyph_t pop graphic-context
  push graphic-context translate 596,0   $glyph_r pop graphic-context
  push graphic-context translate 691,0   $glyph_a pop graphic-context
pop graphic-context
"

# shellcheck disable=SC2086
convert -size 1600x1600 xc:"rgba(255,255,255,0)" -draw "$title_mvg" \
    $png_opts -define png:color-type=6 -define png:bit-depth=8 "$out/title.png"

# --- Logo, 100 x 100 RGBA: a plain opaque white square ------------------------
# shellcheck disable=SC2086
convert -size 100x100 xc:white -alpha set \
    $png_opts -define png:color-type=6 -define png:bit-depth=8 "$out/logo.png"

# --- Reset, 128 x 128 RGBA: two circular arrows, turning clockwise -----------
# Each arc covers 125 degrees and ends in a head that points along the
# circle; the heads are drawn in a frame rotated to the arc's end, where the
# circle point is (r, 0) and clockwise is +y. Round joins matter here:
# ImageMagick 6 strokes an arc with mitred joins as a closed segment.
r=40
reset_mvg="
fill none
stroke white
stroke-width 13
stroke-linecap butt
stroke-linejoin round
path 'M $(polar 64 64 $r 200) A $r,$r 0 0,1 $(polar 64 64 $r 325)'
path 'M $(polar 64 64 $r 20) A $r,$r 0 0,1 $(polar 64 64 $r 145)'
stroke none
fill white
push graphic-context translate 64,64 rotate 325 polygon 22,-1 58,-1 40,24 pop graphic-context
push graphic-context translate 64,64 rotate 145 polygon 22,-1 58,-1 40,24 pop graphic-context
"

# shellcheck disable=SC2086
convert -size 128x128 xc:"rgba(255,255,255,0)" -draw "$reset_mvg" \
    $png_opts -define png:color-type=6 -define png:bit-depth=8 "$out/reset.png"

# --- Floppy disks, 1024 x 1024 grey + alpha -----------------------------------
# Shown at an eighth of the editor's half size (25 px at 400 x 400), so the
# strokes are heavy enough to survive a forty-fold reduction.
floppy_mvg="
fill none
stroke gray(208)
stroke-width 60
stroke-linejoin round
path 'M 168,112 L 780,112 L 912,244 L 912,856 Q 912,912 856,912 L 168,912 Q 112,912 112,856 L 112,168 Q 112,112 168,112 Z'
path 'M 312,112 L 312,352 Q 312,376 336,376 L 672,376 Q 696,376 696,352 L 696,112'
path 'M 248,912 L 248,584 Q 248,560 272,560 L 752,560 Q 776,560 776,584 L 776,912'
stroke none
fill gray(208)
rectangle 552,176 624,312
"

save_arrow_mvg="
stroke none
fill gray(208)
rectangle 484,612 540,736
polygon 404,720 620,720 512,852
"

# shellcheck disable=SC2086
convert -size 1024x1024 xc:"graya(208,0)" -draw "$floppy_mvg" \
    $png_opts -define png:color-type=4 -define png:bit-depth=8 "$out/load.png"

# shellcheck disable=SC2086
convert -size 1024x1024 xc:"graya(208,0)" -draw "$floppy_mvg" -draw "$save_arrow_mvg" \
    $png_opts -define png:color-type=4 -define png:bit-depth=8 "$out/save.png"

for f in title logo reset load save
do
    echo "wrote $out/$f.png ($(wc -c < "$out/$f.png") bytes)"
done
