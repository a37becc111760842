#!/usr/bin/env bash
# The plug-in's window inside jalv.gtk3 when the host's window is given a shape that is not
# square (as a user drags a DAW's plug-in window frame): the editor must show whole, as the
# square editor of the largest side that fits, centred, with the background colour around it.
# And reopened at a remembered size, the editor must still shrink with jalv's window (suil, which
# jalv and Ardour embed plug-in windows with, holds the size a plug-in asked for as the least).
# On a private X server and dummy JACK server; screenshots stay in SHOTS_DIR for a look.
# Usage: jalv-square.sh ARTEFACTS_DIR SHOTS_DIR
set -euo pipefail

artefacts=$(realpath "$1")
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

e2e_setup
e2e_start_xvfb
e2e_start_jack
export LV2_PATH="$artefacts/LV2"
uri=$(sed -n 's/^<\(http[^>]*\)>$/\1/p' "$LV2_PATH/Calvetra.lv2/manifest.ttl" | head -n 1)
rm -rf "$shots" && mkdir -p "$shots"

# jalv's menu bar is 25 pixels high, the plug-in's window fills the rest of jalv's window.
menuBar=25
# The framework's corner grip at the bottom-right of the plug-in's window.
grip=18

startJalv()
{
    stdbuf -oL jalv.gtk3 "$uri" > "$E2E_DIR/jalv-$1.log" 2>&1 < /dev/null &
    E2E_APP_PID=$!
    E2E_PIDS+=("$E2E_APP_PID")
    e2e_step "jalv.gtk3 shows a window" e2e_wait_window '^Calvetra$'
    # The demo clip plays on the scope for five seconds after the start; pictures compare after
    # it. The pointer rests off the window, so no control shows its hint on the status line.
    xdotool mousemove 1270 1010
    sleep 6
}

stopJalv()
{
    kill -INT "$E2E_APP_PID"
    e2e_step "jalv.gtk3 exits on Ctrl+C" e2e_wait_for 10 e2e_app_exited
}

startJalv fresh

# resizeTo WIDTH HEIGHT: jalv's window to that size (no window manager: the size is set as is),
# waiting until the plug-in's area has it.
hasSize() { e2e_window_geometry; ((WIDTH == $1 && HEIGHT == $2)); }
resizeTo()
{
    xdotool windowsize "$E2E_WINDOW" "$1" "$2"
    e2e_wait_for 10 hasSize "$1" "$2" || return 1
    sleep 2
}

# area NAME: the plug-in's part of a screenshot of jalv's window, as NAME.png.
area()
{
    e2e_screenshot "$shots/$1-screen.png" || return 1
    e2e_window_geometry
    convert "$shots/$1-screen.png" -crop "${WIDTH}x$((HEIGHT - menuBar))+$X+$((Y + menuBar))" +repage "$shots/$1.png"
}

# differingPixels A B [FUZZ]: how many pixels differ by more than FUZZ (10 % by default).
differingPixels() { compare -metric AE -fuzz "${3:-10%}" "$1" "$2" null: 2>&1 || true; }
colours() { identify -format '%k' "$1"; }

# The square editor at 600 x 600, the reference for the shapes below.
e2e_step "jalv's window resized to 600 x $((600 + menuBar))" resizeTo 600 $((600 + menuBar))
e2e_step "screenshot" area square
# The picture without its grip, and the colour of its top-left corner: the editor's background.
convert "$shots/square.png" -fill black -draw "rectangle $((600 - grip)),$((600 - grip)) 599,599" "$shots/square-nogrip.png"
background=$(convert "$shots/square.png" -format '%[pixel:p{1,1}]' info:)
e2e_log "the editor's background: $background"
e2e_step "the square editor is drawn (many colours)" test "$(colours "$shots/square.png")" -gt 50

# checkShape NAME WIDTH HEIGHT SQUARE_X SQUARE_Y: the whole 600-pixel editor in the square at
# SQUARE_X, SQUARE_Y of the plug-in's area, only the background colour around it.
checkShape()
{
    local name=$1 width=$2 height=$3 sx=$4 sy=$5
    convert "$shots/$name.png" -crop "600x600+$sx+$sy" +repage \
        -fill black -draw "rectangle $((600 - grip)),$((600 - grip)) 599,599" "$shots/$name-square.png"
    local inSquare
    inSquare=$(differingPixels "$shots/square-nogrip.png" "$shots/$name-square.png")
    e2e_log "$name: $inSquare pixels of the square differ from the square editor's"
    ((inSquare < 600 * 600 / 200)) || return 1

    # Around the square: with the square and the window's grip painted over in the background
    # colour, the picture must be that colour alone.
    convert "$shots/$name.png" -fill "$background" \
        -draw "rectangle $sx,$sy $((sx + 599)),$((sy + 599))" \
        -draw "rectangle $((width - grip)),$((height - grip)) $((width - 1)),$((height - 1))" "$shots/$name-around.png"
    convert -size "${width}x$height" "xc:$background" "$shots/$name-plain.png"
    local around
    around=$(differingPixels "$shots/$name-plain.png" "$shots/$name-around.png" 1%)
    e2e_log "$name: $around pixels around the square other than the background"
    ((around == 0))
}

# The square editor at 500 x 500, for the check after a reload below.
e2e_step "jalv's window resized to 500 x $((500 + menuBar))" resizeTo 500 $((500 + menuBar))
e2e_step "screenshot" area small

e2e_step "jalv's window resized to 800 x $((600 + menuBar))" resizeTo 800 $((600 + menuBar))
e2e_step "screenshot" area wide
e2e_step "800 x 600: the whole editor as a 600-pixel square in the middle" checkShape wide 800 600 100 0

e2e_step "jalv's window resized to 600 x $((800 + menuBar))" resizeTo 600 $((800 + menuBar))
e2e_step "screenshot" area tall
e2e_step "600 x 800: the whole editor as a 600-pixel square in the middle" checkShape tall 600 800 0 100

stopJalv

# A session reopened with the editor's remembered size (700) must still shrink with the host's
# window: the size the window opened at is no minimum.
e2e_write_editor_size 700
startJalv reopened
e2e_window_geometry
e2e_step "the window reopens at the remembered size (${WIDTH}x$HEIGHT)" test "$WIDTH" -eq 700
e2e_step "jalv's window shrunk to 500 x $((500 + menuBar))" resizeTo 500 $((500 + menuBar))
e2e_step "screenshot" area reopened
# The plug-in's window kept at its opening height would show the top of a 700-pixel editor here.
shrunk()
{
    local differing
    differing=$(differingPixels "$shots/small.png" "$shots/reopened.png")
    e2e_log "reopened and shrunk: $differing pixels differ from the 500-pixel editor"
    ((differing < 500 * 500 / 200))
}
e2e_step "after a reopen at 700, the whole editor shrinks to 500 with the window" shrunk
stopJalv
e2e_log "passed"
