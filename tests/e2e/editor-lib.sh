# shellcheck shell=bash
# Where the editor is in the stand-alone app's window and how to look at it: after lib.sh, in a
# test that sets `shots` (the folder its screenshots go to).

# The editor is the square at the bottom of the window's client area, inside the window's
# border; the wrapper's notification bar sits above it. Its side is the size the editor
# stored. Sets EX, EY (screen) and ES (side).
editor_geometry()
{
    e2e_window_geometry
    local file="$HOME/Varnok/Calvetra/Calvetra.settings"
    [[ -f $file ]] || return 1
    ES=$(sed -n 's/.*name="gui\/width" val="\([0-9]*\)".*/\1/p' "$file")
    [[ -n $ES ]] || return 1
    local border=$(((WIDTH - ES) / 2))
    EX=$((X + border))
    EY=$((Y + HEIGHT - border - ES))
}

# hover X Y: the pointer onto a point of a 400-pixel editor, scaled to the current size.
hover()
{
    editor_geometry
    xdotool mousemove "$((EX + $1 * ES / 400))" "$((EY + $2 * ES / 400))"
}

# Away from the window, so no hint is drawn over what is measured.
park_mouse() { xdotool mousemove 1270 1015; }

# shot NAME: the editor area alone, as a PNG in the shots folder.
shot()
{
    editor_geometry
    import -display "$DISPLAY" -window root -crop "${ES}x${ES}+${EX}+${EY}" +repage "$shots/$1.png"
}

# The band the status line is drawn in: the bottom of the text area (the editor's side, or
# 0.82 of its width if less), two status-font heights tall, across the middle quarter (clear of
# the delay knobs on either side).
status_band_crop()
{
    local area=$((ES * 82 / 100))
    ((area < ES)) || area=$ES
    local fontHeight=$(((ES / 2) / 13))
    echo "$((ES / 4))x$((2 * fontHeight))+$((ES * 3 / 8))+$((area - 2 * fontHeight))"
}

# changed_pixels A B [CROP]: pixels that differ between two shots, in a region or overall.
changed_pixels()
{
    local crop=${3:-${ES}x${ES}+0+0}
    convert "$shots/$1.png" -crop "$crop" +repage "$E2E_DIR/region-a.png"
    convert "$shots/$2.png" -crop "$crop" +repage "$E2E_DIR/region-b.png"
    # compare prints the count on stderr, large ones in exponent form, and exits 1 when the
    # images differ.
    local count
    count=$(compare -metric AE -fuzz 3% "$E2E_DIR/region-a.png" "$E2E_DIR/region-b.png" null: 2>&1 || true)
    awk '{ printf "%d", $1 }' <<< "$count"
}

# Nothing moves in the status band while the pointer is away: the demo clip has ended and
# the scope shows the muted input. Everything measured in the band rests on this.
band_is_still()
{
    park_mouse
    shot still-a
    sleep 0.5
    shot still-b
    local n
    n=$(changed_pixels still-a still-b "$(status_band_crop)")
    ((n == 0))
}
