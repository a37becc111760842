#!/usr/bin/env bash
# The plug-in's own window inside jalv.gtk3, on a private X server and dummy JACK server: jalv
# must embed the editor; a knob turned with the mouse must reach jalv's control port (jalv's
# "Save Preset" writes the port values it holds); and values jalv sets (on its command line and
# through its preset menu) must move the knob. jalv has no window manager here, so its menus sit
# at fixed places in its window. Screenshots stay in SHOTS_DIR for a look after a failure.
# Usage: jalv-window.sh ARTEFACTS_DIR SHOTS_DIR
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

# Window-relative points: jalv's menu bar is 25 pixels high, the 400-pixel editor below it.
menuBar=25
widthKnob=(200 $((menuBar + 98)))

# startJalv LOG ARGS...: jalv.gtk3 with the plug-in's window; waits until the demo clip, which
# plays on the scope for five seconds after the start, has ended, so pictures compare.
startJalv()
{
    local log=$1
    shift
    stdbuf -oL jalv.gtk3 "$@" "$uri" > "$E2E_DIR/$log.log" 2>&1 < /dev/null &
    E2E_APP_PID=$!
    E2E_PIDS+=("$E2E_APP_PID")
    # jalv names its window after the plug-in, and the preset it loaded.
    e2e_step "jalv.gtk3 $* shows a window" e2e_wait_window '^Calvetra( - .*)?$'
    sleep 6
}

stopJalv()
{
    kill -INT "$E2E_APP_PID"
    e2e_wait_for 10 e2e_app_exited || return 1
    local status=0
    wait "$E2E_APP_PID" || status=$?
    e2e_log "jalv.gtk3 exited with $status"
    ((status == 0))
}

shot() { e2e_screenshot "$shots/$1.png"; }
# The Width knob with its value above it, cut from a screenshot.
knobPicture()
{
    e2e_window_geometry
    convert "$shots/$1.png" -crop "110x90+$((X + 145))+$((Y + menuBar + 55))" +repage "$shots/$1-knob.png"
}
differingPixels() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 || true; }
samePicture() { local d; d=$(differingPixels "$1" "$2"); e2e_log "$1 / $2: $d pixels differ"; ((d < 40)); }
otherPicture() { local d; d=$(differingPixels "$1" "$2"); e2e_log "$1 / $2: $d pixels differ"; ((d > 200)); }

editorEmbedded()
{
    e2e_window_geometry
    e2e_log "jalv window ${WIDTH}x$HEIGHT"
    ((WIDTH >= 400 && HEIGHT >= 400 + menuBar)) || return 1
    # The editor's dark, many-coloured picture fills the window below jalv's light menu bar.
    convert "$shots/start.png" -crop "400x400+$X+$((Y + menuBar))" +repage "$shots/editor.png"
    local colours mean
    colours=$(identify -format '%k' "$shots/editor.png")
    mean=$(convert "$shots/editor.png" -colorspace Gray -format '%[fx:mean]' info:)
    e2e_log "editor area: $colours colours, mean brightness $mean"
    ((colours > 50)) && awk -v m="$mean" 'BEGIN { exit !(m < 0.3) }'
}

# A value jalv sets on its command line moves the knob, and so does a preset jalv loads.
startJalv default
e2e_step "screenshot" shot default
knobPicture default
e2e_step "jalv.gtk3 stops on Ctrl+C" stopJalv

startJalv preset "--preset=$uri:preset:narrow-half-width"
e2e_step "screenshot" shot preset
knobPicture preset
e2e_step "jalv.gtk3 stops on Ctrl+C" stopJalv

startJalv jalv -c width=0.5
e2e_step "screenshot" shot start
e2e_step "jalv embeds the plug-in's editor" editorEmbedded
knobPicture start
e2e_step "width 0.5 from jalv's command line moves the knob" otherPicture "$shots/default-knob.png" "$shots/start-knob.png"
e2e_step "width 0.5 from jalv's preset looks as width 0.5 from its command line" \
    samePicture "$shots/preset-knob.png" "$shots/start-knob.png"

# The knob from the middle of its range downwards, as a user drags it.
dragKnobDown()
{
    local x=${widthKnob[0]} y=${widthKnob[1]} step
    xdotool mousemove --window "$E2E_WINDOW" "$x" "$y" mousedown 1
    for step in 5 15 25 45 65 85; do
        xdotool mousemove --window "$E2E_WINDOW" "$x" $((y + step))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}
dragKnobDown
e2e_step "screenshot" shot dragged
knobPicture dragged
e2e_step "the dragged knob shows another value" otherPicture "$shots/start-knob.png" "$shots/dragged-knob.png"

# jalv writes a preset from the values its own ports hold. Menus open at their own pace on a
# busy machine: each step is retried a few times.
openSaveDialog()
{
    local attempt
    for attempt in 1 2 3; do
        xdotool mousemove --window "$E2E_WINDOW" 70 12 click 1
        sleep 1
        xdotool mousemove --window "$E2E_WINDOW" 110 37 click 1
        dialog=$(timeout 5 xdotool search --sync --onlyvisible --name '^Save Preset$' | head -n 1) && return 0
        xdotool key Escape
    done
    return 1
}
savePreset()
{
    local name=$1 attempt
    openSaveDialog || return 1
    for attempt in 1 2 3; do
        # Without a window manager, a click into the name field is what gives it the keys.
        xdotool windowfocus --sync "$dialog"
        xdotool mousemove --window "$dialog" 300 27 click 1
        sleep 0.5
        xdotool key ctrl+a BackSpace
        xdotool type --delay 20 "$name"
        sleep 0.5
        xdotool key Return
        e2e_wait_for 5 presetSaved "$name" && return 0
    done
    return 1
}
presetSaved() { [[ -n $(find "$HOME" -name "$1.ttl" -size +1k) ]]; }
# savedValue PRESET SYMBOL: the port value jalv saved.
savedValue()
{
    local file
    file=$(find "$HOME" -name "$1.ttl" | head -n 1)
    grep -A1 "lv2:symbol \"$2\"" "$file" | sed -n 's/.*pset:value \([-0-9.eE]*\).*/\1/p'
}
e2e_step "jalv saves a preset of its ports" savePreset knob
savedWidth=$(savedValue knob width)
e2e_log "jalv's Width port after the drag: $savedWidth"
e2e_step "the knob's new value reached jalv's port (0.5 before, $savedWidth after)" \
    awk -v w="$savedWidth" 'BEGIN { exit !(w != "" && w < 0.45 && w >= 0) }'

e2e_step "jalv.gtk3 closes the window and exits cleanly on Ctrl+C" stopJalv

# A state saved by the earlier LV2 build holds no port values: the window tells jalv the values
# the state restored (Ardour saved it with Width 0 and Output Gain 0.5).
startJalv restored -l "$here/narrow-state"
e2e_step "jalv saves a preset of the restored state's ports" savePreset restored
for expected in "width 0" "output 0.5" "midvol 1" "scheme 1"; do
    read -r symbol value <<< "$expected"
    e2e_step "jalv holds the restored $symbol = $value ($(savedValue restored "$symbol"))" \
        awk -v a="$(savedValue restored "$symbol")" -v b="$value" 'BEGIN { exit !(a != "" && a - b < 1e-6 && b - a < 1e-6) }'
done
e2e_step "jalv.gtk3 exits cleanly on Ctrl+C" stopJalv
e2e_log "passed"
