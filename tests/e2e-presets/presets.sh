#!/usr/bin/env bash
# Presets and the status line for real, in the stand-alone app: hovering a knob draws its hint
# at the bottom of the editor; two presets saved through the native dialog land in the preset
# folder of the private HOME; ">" and "<" step between them and the colours follow; the load
# dialog opens in the preset folder.
# Usage: presets.sh APP [FOLDER FOR THE SCREENSHOTS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/editor-lib.sh
source "$here/../e2e/editor-lib.sh"

app=$(realpath "$1")
shots=$(realpath -m "${2:-.}")
mkdir -p "$shots"

# Control centres in the coordinates of a 400-pixel editor (the layout scales with the side).
widthKnob=(200 100)
colKnob=(258 367)
saveButton=(17 333)
loadButton=(42 333)
nextButton=(42 314)
prevButton=(17 314)

e2e_setup
e2e_start_xvfb
e2e_start_jack
e2e_write_settings JACK

# The documents folder resolves through the XDG user dirs, which a fresh HOME does not have,
# so the framework falls back on ~/Documents.
presetFolder="$HOME/Documents/VST3 Presets/Ostrelind/Calvetra"

# There is no session bus here: GTK in the dialog keeps its settings in memory instead of
# trying to launch a bus for them, and looks for no accessibility bus.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

# The colour most pixels of a shot have: the background of the current scheme.
dominant_colour()
{
    convert "$shots/$1.png" -format %c histogram:info: | sort -rn | head -n 1 \
        | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

# hint_appears X Y NAME: with the pointer on the control the band differs from a shot with the
# pointer away, and goes back when the pointer leaves.
hint_appears()
{
    park_mouse
    sleep 0.4
    shot "$3-away"
    hover "$1" "$2"
    sleep 0.6
    shot "$3-hover"
    park_mouse
    sleep 0.6
    shot "$3-left"
    local crop shown gone
    crop=$(status_band_crop)
    shown=$(changed_pixels "$3-away" "$3-hover" "$crop")
    gone=$(changed_pixels "$3-away" "$3-left" "$crop")
    e2e_log "status band of $3: $shown pixels change on hover, $gone after leaving"
    ((shown > 20 && gone == 0))
}

# dialog_window TITLE: the native dialog of that title, if one is on screen.
dialog_window() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1; }
no_dialog() { [[ -z $(dialog_window "$1") ]]; }

# Closes a dialog left open by a failed step, so the app is not stuck in its modal loop.
dismiss_dialog()
{
    local w
    w=$(dialog_window "$1")
    [[ -n $w ]] || return 0
    xdotool windowfocus "$w" key Escape 2> /dev/null || true
}

# answer_dialog TITLE KEY TEXT: KEY readies the name field (ctrl+a over the name a save dialog
# offers; ctrl+l opens the location field of an open dialog, where typing would start a
# search), then TEXT is typed and Return pressed.
answer_dialog()
{
    local w
    w=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1) || true
    [[ -n $w ]] || { e2e_log "no dialog titled $1"; return 1; }
    # The dialog maps before GTK has finished setting up its name field.
    sleep 0.7
    timeout 5 xdotool windowfocus --sync "$w" || true
    xdotool key --clearmodifiers "$2"
    xdotool type --delay 20 "$3"
    # Lets the field's completion settle before Return.
    sleep 0.5
    # What the dialog showed when answered: the evidence of the folder it opened in.
    import -display "$DISPLAY" -window root "$shots/dialog-${1// /-}.png" || true
    xdotool key Return
}

# save_preset NAME: the save button, then NAME typed into the dialog.
save_preset()
{
    hover "${saveButton[@]}"
    xdotool click 1
    park_mouse
    answer_dialog "Save Preset" ctrl+a "$1" || return 1

    local file="$presetFolder/$1"
    if ! e2e_wait_for 10 test -s "$file"; then
        e2e_log "not in the preset folder: $file; files under HOME now:"
        find "$HOME" -name '*.varnokST*' >&2
        dismiss_dialog "Save Preset"
        return 1
    fi
    e2e_wait_for 10 no_dialog "Save Preset" || return 1
    e2e_log "saved $file"
    # Kept beside the screenshots, since the private HOME goes when the test ends.
    cp "$file" "$shots/"
}

# A bare name typed into the load dialog is looked up in the folder the dialog shows, so
# Amber loads only if the dialog opened in the preset folder.
load_amber()
{
    hover "${loadButton[@]}"
    xdotool click 1
    park_mouse
    answer_dialog "Load Preset" ctrl+l Amber.varnokST || return 1
    if ! e2e_wait_for 10 no_dialog "Load Preset"; then
        dismiss_dialog "Load Preset"
        return 1
    fi
    sleep 0.8
    shot loaded && other_look stepped-prev loaded && same_look amber-saved loaded
}

# preset_scheme NAME: the "scheme" value a saved preset holds.
preset_scheme()
{
    tr -d '\r\n' < "$presetFolder/$1" | tr -s ' ' | sed -n 's/.*<PARAM id="scheme" value="\([0-9.]*\)".*/\1/p'
}

save_amber() { save_preset Amber.varnokST && shot amber-saved; }

# A right click on the colour knob steps the scheme while the pointer stays on it.
next_scheme()
{
    hover "${colKnob[@]}"
    xdotool click 3
    sleep 0.6
    park_mouse
    sleep 0.6
    shot brass-scheme
    local before after
    before=$(dominant_colour amber-saved)
    after=$(dominant_colour brass-scheme)
    e2e_log "background $before, after the right click $after"
    [[ $before != "$after" ]]
}

save_brass()
{
    save_preset Brass.varnokST || return 1
    shot brass-saved
    local amber brass
    amber=$(preset_scheme Amber.varnokST)
    brass=$(preset_scheme Brass.varnokST)
    e2e_log "schemes in the files: Amber $amber, Brass $brass"
    [[ -n $amber && -n $brass && $amber != "$brass" ]]
}

# step BUTTON-X BUTTON-Y NAME: the step button's hint shows on hover, then a click.
step()
{
    hint_appears "$1" "$2" "$3" || return 1
    hover "$1" "$2"
    xdotool click 1
    park_mouse
    sleep 0.8
    shot "$3"
}

# same_look A B: the same background and (nearly) the same pixels; the scope's halo may pulse.
same_look()
{
    local n
    n=$(changed_pixels "$1" "$2")
    e2e_log "$1 against $2: backgrounds $(dominant_colour "$1") and $(dominant_colour "$2"), $n pixels differ"
    [[ $(dominant_colour "$1") == "$(dominant_colour "$2")" ]] && ((n < ES * ES / 100))
}

other_look()
{
    local n
    n=$(changed_pixels "$1" "$2")
    e2e_log "$1 against $2: backgrounds $(dominant_colour "$1") and $(dominant_colour "$2"), $n pixels differ"
    [[ $(dominant_colour "$1") != "$(dominant_colour "$2")" ]] && ((n > ES * ES / 4))
}

# From Brass, ">" wraps round to Amber and "<" comes back to Brass.
next_loads_amber() { step "${nextButton[@]}" stepped-next && other_look brass-saved stepped-next && same_look amber-saved stepped-next; }
prev_loads_brass() { step "${prevButton[@]}" stepped-prev && other_look stepped-next stepped-prev && same_look brass-saved stepped-prev; }

e2e_start_app "$app"
e2e_step "the window appears" e2e_wait_window
park_mouse
e2e_wait_ports Calvetra out_1 out_2 || e2e_fail "no JACK ports"
e2e_wait_for 20 editor_geometry || e2e_fail "the editor stored no size"
e2e_step "the status band comes to rest once the demo clip has played" e2e_wait_for 20 band_is_still
e2e_step "hovering the width knob draws its hint in the status band" hint_appears "${widthKnob[@]}" width
e2e_step "the save dialog writes Amber into the preset folder" save_amber
e2e_step "a right click on the colour knob changes the scheme" next_scheme
e2e_step "Brass is saved with the other scheme" save_brass
e2e_step "> loads Amber and its colours" next_loads_amber
e2e_step "< loads Brass and its colours again" prev_loads_brass
e2e_step "the load dialog opens in the preset folder and loads Amber" load_amber
e2e_step "the close button quits the app" e2e_close_app
