#!/usr/bin/env bash
# The stand-alone app on a high-density display, for real: a private Xorg with the dummy video
# driver (JUCE reports no scale under Xvfb), XSETTINGS from a private xsettingsd, a private JACK
# server. At scale 2 the window opens at the stored logical size times two in device pixels, a
# stored size larger than the screen still fits its logical usable area, and the 400-pixel
# editor looks like the 800-pixel editor at scale 1 (same state, the unit tests' comparison rule),
# with the status line drawn at device resolution. At scale 3 the window size and the picture
# (background cache included) are checked the same way against a 1200-pixel editor at scale 1.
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
# played out and its meters fallen back, so every run shows the same still state.
open_app()
{
    SIDE=$1 SCALE=$2
    e2e_set_scale "$SCALE"
    e2e_write_settings JACK
    mkdir -p "$HOME/Varnok/Calvetra"
    cat > "$HOME/Varnok/Calvetra/Calvetra.settings" << EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="gui/width" val="$SIDE"/>
  <VALUE name="gui/height" val="$SIDE"/>
</PROPERTIES>
EOF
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

# The still figure the clip leaves behind sits within a few pixels of the centre; where it ends
# depends on timing, so that square is left out. Arguments: the two shots and the device side.
same_picture()
{
    local centre=$(($3 / 2)) margin=$((12 * $3 / 400))
    e2e_log "comparing $(basename "$2") with $(basename "$1")"
    "$check" compare "$1" "$2" "$background" \
        "$((centre - margin)),$((centre - margin)),$((2 * margin)),$((2 * margin))"
}

# The middle of the status line's strip in a picture of the given device side: the bottom of
# the text area (82 % of the side), one and a half status-font lines above it, and the middle
# of the width, clear of the delay knobs and the page switch on either side.
status_strip()
{
    local bottom=$(($1 * 82 / 100)) line=$(($1 / 2 / 13))
    echo "$(($1 * 36 / 100)),$((bottom - line - line / 2)),$(($1 * 28 / 100)),$((line + line / 2 + 2))"
}

# Rims no wider than the scale-1 drawing's: an upscaled bitmap would have about twice as wide.
text_is_sharp()
{
    local reference=$1 picture=$2 side=$3 strip ref pic
    strip=$(status_strip "$side")
    ref=$("$check" softness "$reference" "$background" "$strip") || return 1
    pic=$("$check" softness "$picture" "$background" "$strip") || return 1
    e2e_log "status line rims: ${pic%% *} of the text pixels at scale $SCALE, ${ref%% *} at scale 1 (pixels: ${pic##* } and ${ref##* })"
    awk -v a="${pic%% *}" -v b="${ref%% *}" -v n="${pic##* }" -v m="${ref##* }" \
        'BEGIN { exit !(a <= 1.15 * b + 0.02 && n > 0.8 * m && n < 1.25 * m) }'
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
e2e_step "scale 2, 400 px looks like scale 1, 800 px" same_picture "$shots/scale1-800.png" "$shots/scale2-400.png" 800
e2e_step "scale 2: the status line is drawn at device resolution" \
    text_is_sharp "$shots/scale1-800.png" "$shots/scale2-400.png" 800
e2e_step "scale 2: the app quits" close_app

e2e_step "scale 2, stored 99999: the window opens" open_app 99999 2
e2e_step "scale 2, stored 99999: the window fits the screen" oversized_fits
e2e_step "scale 2, oversized: the app quits" close_app

e2e_step "scale 1, 1200 px: the window opens" open_app 1200 1
shot scale1-1200
e2e_step "scale 1, 1200 px: the app quits" close_app

e2e_step "scale 3, 400 px: the window opens" open_app 400 3
e2e_step "scale 3, 400 px: the window is 400 x 3 device pixels plus its frame" window_is_scaled
shot scale3-400
e2e_step "scale 3, 400 px looks like scale 1, 1200 px" same_picture "$shots/scale1-1200.png" "$shots/scale3-400.png" 1200
e2e_step "scale 3: the app quits" close_app
