#!/usr/bin/env bash
# The unpacked package's stand-alone app in a private HOME, as a user who installed the package
# meets it: before the first step the window's preset folder does not exist; ">" then finds the
# factory presets (copied from the package's share/calvetra/presets, byte for byte) and steps
# through exactly as many different ones as the package holds (ten), the next step coming back
# round to the first.
# Usage: window-presets.sh PACKAGE_ROOT [FOLDER FOR THE SCREENSHOTS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/editor-lib.sh
source "$here/../e2e/editor-lib.sh"

root=$(realpath "$1")
shots=$(realpath -m "${2:-.}")
mkdir -p "$shots"
factory="$root/usr/share/calvetra/presets"
nextButton=(42 314)

e2e_setup
e2e_start_xvfb
e2e_start_jack
e2e_write_settings JACK
presetFolder="$HOME/Documents/VST3 Presets/Ostrelind/Calvetra"
factoryCount=$(find "$factory" -maxdepth 1 -name '*.varnokST' -type f | wc -l)

# The status band while the pointer rests on ">": its hint names the current preset.
name_shot()
{
    hover "${nextButton[@]}"
    sleep 0.6
    shot "name-$1"
}

step_next()
{
    hover "${nextButton[@]}"
    xdotool click 1
    name_shot "$1"
}

band_differs() { (($(changed_pixels "name-$1" "name-$2" "$(status_band_crop)") > 20)); }
band_same() { (($(changed_pixels "name-$1" "name-$2" "$(status_band_crop)") == 0)); }

folder_holds_the_factory_presets()
{
    local preset count=0
    for preset in "$factory"/*.varnokST; do
        cmp -s "$preset" "$presetFolder/$(basename "$preset")" || { e2e_log "not copied: $(basename "$preset")"; return 1; }
        count=$((count + 1))
    done
    e2e_log "$count presets in $presetFolder"
    ((count == factoryCount && count > 1))
}

all_names_differ()
{
    local i
    for i in $(seq 2 "$factoryCount"); do
        band_differs 1 "$i" || { e2e_log "step $i shows the name of step 1"; return 1; }
    done
    band_same 1 $((factoryCount + 1))
}

e2e_log "$factoryCount factory presets in the package"
e2e_start_app "$root/usr/bin/calvetra"
e2e_step "the window appears" e2e_wait_window
park_mouse
e2e_wait_ports Calvetra out_1 out_2 || e2e_fail "no JACK ports"
e2e_wait_for 20 editor_geometry || e2e_fail "the editor stored no size"
e2e_step "the status band comes to rest once the demo clip has played" e2e_wait_for 20 band_is_still
e2e_step "the preset folder does not exist before the window needs it" test ! -e "$presetFolder"
name_shot 0
for i in $(seq 1 $((factoryCount + 1))); do
    step_next "$i"
done
e2e_step "the first > fills the preset folder with the package's $factoryCount factory presets" folder_holds_the_factory_presets
e2e_step "the first > loads a preset (the name on > changes)" band_differs 0 1
e2e_step "> steps through $factoryCount different presets and the next step comes back round" all_names_differ
e2e_step "the close button quits the app" e2e_close_app
