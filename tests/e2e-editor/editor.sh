#!/usr/bin/env bash
# The editor for real, in the stand-alone app: the demo clip draws on the scope at start-up,
# the page switch changes the bottom row, a resize keeps the window square, a restarted
# app opens at the size it was left at, and one larger than the screen opens fitting it.
# Usage: editor.sh APP [FOLDER FOR THE SCREENSHOTS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

app=$(realpath "$1")
shots=$(realpath -m "${2:-.}")
mkdir -p "$shots"

# Scheme 1, the colours the editor opens with: background and the overlay's title colour.
background="#1F1F1F"

e2e_setup
e2e_start_xvfb
e2e_start_jack
e2e_write_settings JACK

# The editor is the square at the bottom of the window's client area, inside the window's
# border; anything the wrapper adds (its notification bar) sits above it. Its side is the size
# the editor itself stored. Sets EX, EY (screen) and ES (side).
editor_geometry()
{
    e2e_window_geometry
    local stored
    stored=$(stored_size) || return 1
    ES=${stored%x*}
    local border=$(((WIDTH - ES) / 2))
    EX=$((X + border))
    EY=$((Y + HEIGHT - border - ES))
}

# A point given in editor coordinates of a 400-pixel editor, scaled to the current size.
editor_click()
{
    editor_geometry
    xdotool mousemove "$((EX + $1 * ES / 400))" "$((EY + $2 * ES / 400))" click 1
    park_mouse
}

# Away from the window, so no status hint is drawn over what is measured.
park_mouse() { xdotool mousemove 1270 1015; }

# shot NAME: the editor area alone, as a PNG in the shots folder.
shot()
{
    editor_geometry
    import -display "$DISPLAY" -window root -crop "${ES}x${ES}+${EX}+${EY}" +repage "$shots/$1.png"
}

# Pixels of a region (x y w h in a 400-pixel editor) that differ from the background.
non_background_pixels()
{
    local file=$1 x=$2 y=$3 w=$4 h=$5
    convert "$file" -crop "$((w * ES / 400))x$((h * ES / 400))+$((x * ES / 400))+$((y * ES / 400))" +repage \
        -fill black -fuzz 3% -opaque "$background" -fill white +opaque black \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Pixels that differ between two shots inside a region (x y w h in a 400-pixel editor).
changed_pixels()
{
    local crop="$(($5 * ES / 400))x$(($6 * ES / 400))+$(($3 * ES / 400))+$(($4 * ES / 400))"
    convert "$1" -crop "$crop" +repage "$E2E_DIR/region-a.png"
    convert "$2" -crop "$crop" +repage "$E2E_DIR/region-b.png"
    # compare prints the count on stderr and exits 1 when the images differ.
    compare -metric AE -fuzz 3% "$E2E_DIR/region-a.png" "$E2E_DIR/region-b.png" null: 2>&1 || true
}

stored_size()
{
    local file="$HOME/Varnok/Calvetra/Calvetra.settings"
    [[ -f $file ]] || return 1
    local w h
    w=$(sed -n 's/.*name="gui\/width" val="\([0-9-]*\)".*/\1/p' "$file")
    h=$(sed -n 's/.*name="gui\/height" val="\([0-9-]*\)".*/\1/p' "$file")
    echo "${w}x${h}"
}

demo_is_drawn()
{
    # The free middle of the scope, between the filter knobs and above the bottom row: only
    # the figure can put pixels there.
    local n
    n=$(non_background_pixels "$shots/start.png" 150 160 100 130)
    e2e_log "figure pixels in the middle: $n"
    ((n > 50))
}

bottom_row_changes()
{
    shot page-before
    editor_click 372 320            # the page switch, bottom right
    sleep 0.5
    shot page-after
    local n
    n=$(changed_pixels "$shots/page-before.png" "$shots/page-after.png" 0 342 340 58)
    e2e_log "bottom-row pixels changed: $n"
    editor_click 372 320            # and back to the scope page
    ((n > 500))
}

resize_stays_square()
{
    xdotool windowsize "$E2E_WINDOW" 640 520
    sleep 1
    editor_geometry
    local stored
    stored=$(stored_size)
    e2e_log "after the resize: window ${WIDTH}x${HEIGHT}, editor stored as $stored"
    [[ $stored == "${ES}x${ES}" ]] && ((ES != 400)) || return 1
    shot resized
    # The window follows the square editor: as wide as the editor and its two borders.
    ((WIDTH - ES <= 16))
}

size_survives_restart()
{
    local before=$ES beforeWidth=$WIDTH
    e2e_close_app || return 1
    e2e_start_app "$app"
    e2e_wait_window || return 1
    sleep 1
    editor_geometry
    e2e_log "reopened: editor $(stored_size), window width $WIDTH (left at $before, window $beforeWidth)"
    ((ES == before && WIDTH == beforeWidth))
}

# A hand-edited size far beyond the 1280 x 1024 screen: the window must be no larger than the
# screen and open with its title bar on it. (An edge may still end a few pixels past the screen:
# the wrapper places the window before it adds its notification strip.)
oversized_size_fits_the_screen()
{
    e2e_close_app || return 1
    local file="$HOME/Varnok/Calvetra/Calvetra.settings"
    sed -i -e 's/name="gui\/width" val="[0-9-]*"/name="gui\/width" val="99999"/' \
           -e 's/name="gui\/height" val="[0-9-]*"/name="gui\/height" val="99999"/' "$file"
    e2e_start_app "$app"
    e2e_wait_window || return 1
    sleep 1
    e2e_window_geometry
    e2e_log "opened from 99999 x 99999: window ${WIDTH}x${HEIGHT} at ${X},${Y}, editor $(stored_size)"
    ((X >= 0 && Y >= 0 && X + WIDTH / 2 < 1280 && WIDTH <= 1280 && HEIGHT <= 1024 && WIDTH > 400))
}

e2e_start_app "$app"
e2e_step "the window appears" e2e_wait_window
park_mouse
e2e_wait_ports Calvetra out_1 out_2 || e2e_fail "no JACK ports"
sleep 1.5
shot start
e2e_step "the demo clip's figure is on the scope" demo_is_drawn
e2e_step "the page switch changes the bottom row" bottom_row_changes
e2e_step "a resize keeps the editor square and is stored" resize_stays_square
e2e_step "a restarted app opens at the size it was left at" size_survives_restart
e2e_step "a stored size larger than the screen opens no larger than it, title bar on it" oversized_size_fits_the_screen
e2e_step "the close button quits the app" e2e_close_app
