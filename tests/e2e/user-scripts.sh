#!/usr/bin/env bash
# The scripts behind `make install` and `make run`, run against the real build in a private HOME.
# Usage: user-scripts.sh ARTEFACTS RENDER-TOOL
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scripts="$here/../../scripts"
# shellcheck source=lib.sh
source "$here/lib.sh"

artefacts=$(realpath "$1")
render_tool=$(realpath "$2")

e2e_setup
# A HOME with a space in it: every path the scripts write must survive quoting.
export HOME="$E2E_DIR/home of user"
export XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"

installs_everything()
{
    "$scripts/install-user.sh" "$artefacts" "$render_tool" > "$E2E_DIR/install.log" 2>&1 || return 1
    [[ -f "$HOME/.vst3/Calvetra.vst3/Contents/$(uname -m)-linux/Calvetra.so" ]] || return 1
    grep -q "lv2:Plugin" "$HOME/.lv2/Calvetra.lv2/manifest.ttl" || return 1
    [[ -x "$HOME/.local/bin/calvetra" ]] || return 1
    cmp -s "$HOME/.local/bin/calvetra" "$artefacts/Standalone/Calvetra" || return 1
    cmp -s "$HOME/.local/bin/calvetra-render" "$render_tool" || return 1
    # The host presets, where VST3 hosts look for them.
    [[ $(find "$HOME/.vst3/presets/Ostrelind/Calvetra" -name '*.vstpreset' | wc -l) -eq \
       $(find "$here/../../presets" -name '*.varnokST' | wc -l) ]] || return 1
    # No half-copied bundles left beside the real ones.
    [[ -z "$(find "$HOME" -name '.*.new')" ]]
}

desktop_entry_starts_the_installed_app()
{
    local entry="$XDG_DATA_HOME/applications/calvetra.desktop"
    grep -qx "Exec=\"$HOME/.local/bin/calvetra\"" "$entry" || return 1
    grep -qx "Name=Calvetra" "$entry" || return 1
    grep -qx "Type=Application" "$entry"
}

reinstall_replaces_stale_files()
{
    touch "$HOME/.lv2/Calvetra.lv2/stale.ttl"
    "$scripts/install-user.sh" "$artefacts" > "$E2E_DIR/install.log" 2>&1 || return 1
    [[ ! -e "$HOME/.lv2/Calvetra.lv2/stale.ttl" ]] && installs_everything
}

missing_artefacts_are_refused()
{
    local empty="$E2E_DIR/empty"
    mkdir -p "$empty"
    ! "$scripts/install-user.sh" "$empty" > "$E2E_DIR/refused.log" 2>&1
}

factory_presets_land_beside_the_users_own()
{
    local folder="$HOME/Documents/VST3 Presets/Ostrelind/Calvetra" source="$here/../../presets" preset name
    rm -rf "$HOME/Documents" "$HOME/.config/user-dirs.dirs"
    mkdir -p "$folder"
    printf 'my own\n' > "$folder/Wide Master.varnokST"
    "$scripts/install-user.sh" "$artefacts" > "$E2E_DIR/install.log" 2>&1 || return 1
    # The user's file of the same name is left as it was; every other factory preset is there, byte for byte.
    [[ "$(cat "$folder/Wide Master.varnokST")" == "my own" ]] || return 1
    for preset in "$source"/*.varnokST; do
        name=$(basename "$preset")
        [[ "$name" == "Wide Master.varnokST" ]] || cmp -s "$preset" "$folder/$name" || return 1
    done
    [[ $(find "$folder" -name '*.varnokST' | wc -l) -eq $(find "$source" -name '*.varnokST' | wc -l) ]] || return 1
    [[ -z "$(find "$folder" -name '.*')" ]]
}

factory_presets_follow_a_moved_documents_folder()
{
    # As the plug-in finds it: the XDG_DOCUMENTS_DIR line of user-dirs.dirs, when that folder exists.
    local documents="$HOME/My Files"
    mkdir -p "$documents" "$HOME/.config"
    printf '# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR="$HOME/My Files"\n' > "$HOME/.config/user-dirs.dirs"
    "$scripts/install-user.sh" "$artefacts" > "$E2E_DIR/install.log" 2>&1 || return 1
    rm -f "$HOME/.config/user-dirs.dirs"
    [[ -f "$documents/VST3 Presets/Ostrelind/Calvetra/Mono Check.varnokST" ]]
}

run_without_display_renders_the_demo()
{
    # A folder with a space in it, that does not exist yet.
    local outdir="$E2E_DIR/headless run" out
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$scripts/run-app.sh" "$artefacts/Standalone/Calvetra" \
              "$render_tool" "$outdir" 2>&1) || return 1
    echo "$out"
    [[ -s "$outdir/demo.wav" && -s "$outdir/demo.png" && -s "$outdir/demo-analysis.png" ]] || return 1
    grep -qF "$outdir/demo.wav" <<< "$out" && grep -qF "$outdir/demo.png" <<< "$out" \
        && grep -qF "$outdir/demo-analysis.png" <<< "$out" || return 1
    # The report itself, on the rendered sound.
    grep -qF "IN  $outdir/demo.wav" <<< "$out" && grep -q '^integrated loudness (LUFS) ' <<< "$out"
}

e2e_step "install puts the VST3, LV2, app, renderer, VST3 presets and menu entry in place" installs_everything
e2e_step "the menu entry starts the installed app" desktop_entry_starts_the_installed_app
e2e_step "installing again replaces the old bundles" reinstall_replaces_stale_files
e2e_step "install refuses a folder without a build" missing_artefacts_are_refused
e2e_step "install adds the factory presets and keeps a user's preset of the same name" factory_presets_land_beside_the_users_own
e2e_step "factory presets go to the documents folder the plug-in reads" factory_presets_follow_a_moved_documents_folder
e2e_step "make run without a display renders the demo, prints its report and says where the files are" run_without_display_renders_the_demo
