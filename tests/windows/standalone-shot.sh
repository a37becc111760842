#!/usr/bin/env bash
# The stand-alone Calvetra.exe under Wine on the X server it is given: its window opens, and a
# screenshot of the screen shows the editor in it: the background of the first colour scheme,
# a scope area that is not black, and the title where the title picture puts it, in the title
# colour. The screenshot stays in SHOTS for people to look at.
# Usage: standalone-shot.sh DISPLAY APP.exe TITLE.png SHOTS SCRATCH
# (WINEPREFIX set, a prefix of the caller's own; prints PASS and FAIL lines.)
set -euo pipefail

export DISPLAY=$1
app=$2
title_picture=$3
shots=$4
scratch=$5

pass() { echo "PASS [Calvetra.exe] $*"; }
fail() { echo "FAIL [Calvetra.exe] $*"; }

# The first colour scheme, which a first start opens with.
background="#1F1F1F"
title_colour="#FFFFFF"
# The editor's side at a first start, and the side its layout is given in.
side=400

wine "$app" > "$scratch/app.log" 2>&1 &

window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Calvetra$' 2>/dev/null | head -1) || true
if [[ -z $window ]]; then
    fail "no window named Calvetra within two minutes: $(tail -c 400 "$scratch/app.log" | tr '\n' ' ')"
    exit 0
fi
pass "opens its window, named Calvetra"

# Long enough for the first paint and a few frames of the scope.
sleep 5
shot=$shots/standalone.png
import -window root "$shot"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "     window at ${X},${Y}, ${WIDTH} x ${HEIGHT}; screenshot: $shot"

# The editor is the square at the bottom of the window's client area, inside the window's
# border, as the Linux app's window tests find it.
border=$(((WIDTH - side) / 2))
ex=$((X + border))
ey=$((Y + HEIGHT - border - side))
convert "$shot" -crop "${side}x${side}+${ex}+${ey}" +repage "$shots/editor.png"

# measure FORMAT CROP: an ImageMagick figure of a region of the editor.
measure() { convert "$shots/editor.png" -crop "$2" +repage -format "$1" info:; }
background_share=$(convert "$shots/editor.png" -fuzz 3% -fill white -opaque "$background" -fill black +opaque white \
                       -format '%[fx:mean]' info:)
if awk "BEGIN { exit !($background_share > 0.4) }"; then
    pass "the editor's background ($background) covers $(awk "BEGIN { printf \"%.0f\", 100 * $background_share }") % of the editor"
else
    fail "only $(awk "BEGIN { printf \"%.1f\", 100 * $background_share }") % of the editor is its background $background"
fi

# The free middle of the scope, between the filter knobs and above the bottom row.
scope="100x130+150+160"
scope_mean=$(measure '%[fx:mean]' "$scope")
black_share=$(convert "$shots/editor.png" -crop "$scope" +repage -fuzz 2% -fill white -opaque black -fill black +opaque white \
                  -format '%[fx:mean]' info:)
if awk "BEGIN { exit !($scope_mean > 0.08 && $black_share < 0.5) }"; then
    pass "the scope area is not black (mean level $(awk "BEGIN { printf \"%.3f\", $scope_mean }"), black pixels $(awk "BEGIN { printf \"%.1f\", 100 * $black_share }") %)"
else
    fail "the scope area is black (mean level $scope_mean, black share $black_share)"
fi
figure=$(convert "$shots/editor.png" -crop "$scope" +repage -fill black -fuzz 3% -opaque "$background" -fill white +opaque black \
             -format '%[fx:int(mean*w*h+0.5)]' info:)
echo "     pixels of a figure in the scope's middle: $figure (the demo clip draws there when an audio device runs it)"

# The title: where the title picture's opaque pixels are, scaled from its size to the editor's.
picture_side=$(identify -format '%w' "$title_picture")
# (ImageMagick ends the figure without a line end, which read needs.)
read -r tw th tx ty < <(convert "$title_picture" -alpha extract -threshold 50% -format '%@\n' info: \
                            | sed 's/[x+]/ /g')
crop="$((tw * side / picture_side))x$((th * side / picture_side))+$((tx * side / picture_side))+$((ty * side / picture_side))"
title_share=$(convert "$shots/editor.png" -crop "$crop" +repage -fuzz 10% -fill white -opaque "$title_colour" \
                  -fill black +opaque white -format '%[fx:mean]' info:)
# The letters as the picture draws them against what the window shows there: alike when their
# normalised cross-correlation is high.
convert "$title_picture" -alpha extract -resize "${side}x${side}" -crop "$crop" +repage "$scratch/title-expected.png"
convert "$shots/editor.png" -crop "$crop" +repage -colorspace gray "$scratch/title-shown.png"
likeness=$(compare -metric NCC "$scratch/title-expected.png" "$scratch/title-shown.png" null: 2>&1 || true)
if awk "BEGIN { exit !($title_share > 0.1 && $likeness > 0.8) }"; then
    pass "the title at $crop: $(awk "BEGIN { printf \"%.0f\", 100 * $title_share }") % in the title colour, correlation with the title picture $likeness"
else
    fail "no title at $crop: $title_share of it in the title colour, correlation with the title picture $likeness"
fi
