#!/usr/bin/env bash
# The stand-alone app on a high-density display, for real: a private Xorg with the dummy video
# driver (JUCE reports no scale under Xvfb), XSETTINGS from a private xsettingsd, a private JACK
# server. At scale 2 the window opens at the stored logical size times two in device pixels, a
# stored size larger than the screen still fits its logical usable area, and the 400-pixel
# editor looks like the 800-pixel editor at scale 1 in the same state (the unit tests' comparison
# rule where no control lies, and as sharp everywhere, the status line included). At scale 3 the
# window size and the picture (background cache included) are checked against a 1200-pixel
# editor at scale 1.
# Usage: high-density.sh APP PICTURE_CHECK [FOLDER FOR THE SCREENSHOTS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

app=$(realpath "$1")
check=$(realpath "$2")
shots=$(realpath -m "${3:-.}")
mkdir -p "$shots"

# Scheme 1, the colours the editor opens with.
background="1F1F1F"

e2e_setup
e2e_start_xorg_dummy
e2e_start_jack

park_mouse() { xdotool mousemove $((E2E_SCREEN_WIDTH - 10)) $((E2E_SCREEN_HEIGHT - 10)); }

stored_side()
{
    sed -n 's/.*name="gui\/width" val="\([0-9-]*\)".*/\1/p' "$HOME/Varnok/Calvetra/Calvetra.settings"
}

# open_app SIDE SCALE: the app at that display scale with that stored editor side, its demo clip
# played out and its meters fallen back, so every run shows the same still state. On a machine
# busy with other tests a start now and then misses its window or its JACK ports; that start is
# reported with the app's own words and made once more, so only a second miss fails the test.
open_app()
{
    open_app_once "$@" && return 0
    e2e_log "the app at scale $2 did not come up (window ${E2E_WINDOW:-none}); its log:"
    tail -n 20 "$E2E_DIR/app.log" >&2 || true
    [[ -z ${E2E_APP_PID:-} ]] || e2e_stop_pid "$E2E_APP_PID"
    e2e_log "starting it once more"
    open_app_once "$@"
}

open_app_once()
{
    E2E_WINDOW=""
    SIDE=$1 SCALE=$2
    e2e_set_scale "$SCALE"
    e2e_write_settings JACK
    e2e_write_editor_size "$SIDE"
    park_mouse
    e2e_start_app "$app"
    e2e_wait_window || return 1
    e2e_wait_ports Calvetra in_1 in_2 || return 1
    # The 5-second clip, the scope's fade and the meters' fall.
    sleep 9
    e2e_window_geometry
    e2e_log "stored side $SIDE at scale $SCALE: window ${WIDTH}x${HEIGHT} at $X,$Y, editor stored as $(stored_side)"
}

# The editor is the square at the bottom of the window's client area, between equal borders;
# all in device pixels. Sets EX, EY (screen) and ED (side).
editor_geometry()
{
    e2e_window_geometry
    ED=$(($(stored_side) * SCALE))
    local border=$(((WIDTH - ED) / 2))
    EX=$((X + border))
    EY=$((Y + HEIGHT - border - ED))
}

# The window holds the editor at the stored side times the scale, inside a frame (border, title
# bar, notification strip) that is itself scaled: at most 16 x 80 logical pixels.
window_is_scaled()
{
    editor_geometry
    local side
    side=$(stored_side)
    ((side == SIDE)) || { e2e_log "the editor stored $side, not $SIDE"; return 1; }
    ((WIDTH - ED >= 0 && WIDTH - ED <= 16 * SCALE && HEIGHT - ED >= 0 && HEIGHT - ED <= 80 * SCALE))
}

# shot NAME: the editor alone, the pointer resting on the width knob (top centre) so the status
# line shows its text.
shot()
{
    editor_geometry
    xdotool mousemove $((EX + ED / 2)) $((EY + ED / 4))
    sleep 1.5
    import -display "$DISPLAY" -window root -crop "${ED}x${ED}+${EX}+${EY}" +repage "$shots/$1.png"
    park_mouse
}

close_app() { e2e_close_app "$SCALE"; }

# region X Y W H SIDE: a rectangle given in a 400-pixel editor, in a picture of SIDE device pixels.
region() { echo "$(($1 * $5 / 400)),$(($2 * $5 / 400)),$(($3 * $5 / 400)),$(($4 * $5 / 400))"; }

# The controls are laid out in whole logical pixels, so at 400 x 2 some sit a device pixel away
# from where the 800-pixel layout puts them: the comparison rule applies where no control lies.
# The title between the logo and the hide toggle, the scope's middle between the filter and
# delay knobs (less the centre, where the still figure the clip leaves behind depends on
# timing), and, where the status font comes out at the same device height, the status line.
same_picture()
{
    local reference=$1 picture=$2 side=$3 withStatus=$4
    local regions=("$(region 75 0 270 46 "$side")" "$(region 150 160 100 26 "$side")" "$(region 150 214 100 76 "$side")")
    [[ $withStatus == yes ]] && regions+=("$(region 144 302 112 30 "$side")")
    e2e_log "comparing $(basename "$picture") with $(basename "$reference")"
    "$check" compare "$reference" "$picture" "$background" "${regions[@]}"
}

# Gradient energy against the scale-1 picture's, over the whole editor and over the status line:
# a sharp drawing keeps about all of it, a magnified bitmap about half.
is_sharp()
{
    local reference=$1 picture=$2 side=$3 area share
    for area in "0,0,$side,$side" "$(region 144 302 112 30 "$side")"; do
        share=$("$check" sharpness "$reference" "$picture" "$area") || return 1
        e2e_log "sharpness in $area: $share of the scale-1 picture's"
        awk -v s="$share" 'BEGIN { exit !(s > 0.8 && s < 1.25) }' || return 1
    done
}

oversized_fits()
{
    local usableWidth=$((E2E_SCREEN_WIDTH / SCALE)) usableHeight=$((E2E_SCREEN_HEIGHT / SCALE)) side
    side=$(stored_side)
    e2e_log "opened from 99999 at scale $SCALE: editor $side logical, window ${WIDTH}x${HEIGHT} at $X,$Y"
    ((side > 400 && side <= usableWidth && side <= usableHeight)) || return 1
    ((X >= 0 && Y >= 0 && X + WIDTH <= E2E_SCREEN_WIDTH && Y + HEIGHT <= E2E_SCREEN_HEIGHT))
}

# Scale 1 references, then the same editor at scale 2 and 3.
e2e_step "scale 1, 800 px: the window opens" open_app 800 1
e2e_step "scale 1, 800 px: the window is not scaled" window_is_scaled
shot scale1-800
e2e_step "scale 1: the app quits" close_app

e2e_step "scale 2, 400 px: the window opens" open_app 400 2
e2e_step "scale 2, 400 px: the window is 400 x 2 device pixels plus its frame" window_is_scaled
shot scale2-400
e2e_step "scale 2, 400 px looks like scale 1, 800 px" same_picture "$shots/scale1-800.png" "$shots/scale2-400.png" 800 yes
e2e_step "scale 2: everything, the status line too, is drawn at device resolution" \
    is_sharp "$shots/scale1-800.png" "$shots/scale2-400.png" 800
e2e_step "scale 2: the app quits" close_app

e2e_step "scale 2, stored 99999: the window opens" open_app 99999 2
e2e_step "scale 2, stored 99999: the window fits the screen" oversized_fits
e2e_step "scale 2, oversized: the app quits" close_app

# At scale 3 the status font is 15 x 3 = 45 device pixels high, at 1200 px 46: only its sharpness
# is compared.
e2e_step "scale 1, 1200 px: the window opens" open_app 1200 1
shot scale1-1200
e2e_step "scale 1, 1200 px: the app quits" close_app

e2e_step "scale 3, 400 px: the window opens" open_app 400 3
e2e_step "scale 3, 400 px: the window is 400 x 3 device pixels plus its frame" window_is_scaled
shot scale3-400
e2e_step "scale 3, 400 px looks like scale 1, 1200 px" same_picture "$shots/scale1-1200.png" "$shots/scale3-400.png" 1200 no
e2e_step "scale 3: everything is drawn at device resolution" \
    is_sharp "$shots/scale1-1200.png" "$shots/scale3-400.png" 1200
e2e_step "scale 3: the app quits" close_app
