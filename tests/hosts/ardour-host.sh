#!/usr/bin/env bash
# Runs the built plug-in in Ardour 7 without a display or a sound card, for each format given:
# records a stereo signal, inserts Calvetra, exports at defaults and after setting Width 0 and
# Output Gain 0.5 through the host, then saves, reloads and exports again; then it checks the
# host's preset list, loads a factory preset through the host and exports, changes a value and
# saves the preset through the host, loads another and then the host's own preset, and exports.
# Ardour 7.3 itself sometimes crashes or hangs in an export on this hardware, so every Ardour
# process runs under a timeout and each step gets up to three tries; the test fails only when
# every try of a step failed, and names that step. A preset load that does not return within
# $loadSeconds fails the test at once: that hang is a fault of the plug-in's, not Ardour's.
# Usage: ardour-host.sh ARTEFACTS_DIR WORK_DIR FORMAT...   (FORMAT: LV2 or VST3)
set -uo pipefail

artefacts=$(realpath "$1")
work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
lv2Uri=$(sed -n 's/^<\(http[^>]*\)>$/\1/p' "$artefacts/LV2/Calvetra.lv2/manifest.ttl" | head -n 1)
tries=3
timeoutSeconds=60
loadSeconds=10
presetId=5c0e3d52-4b8e-4f51-9a51-6b3c0a1e7f21

rm -rf "$work"
mkdir -p "$work/home/.config/ardour7/export" "$work/logs" "$work/home/.vst3"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Ardour's AVX-512 code corrupts its heap in export clean-up on some CPUs; these flags turn it off.
export ARDOUR_FPU_FLAGS=95
export LV2_PATH="$artefacts/LV2"
export VST3_PATH="$HOME/.vst3"
export CALVETRA_PRESET=$presetId
# No display, and not an unset one: the framework would then try :0, which can be another
# test's X server.
export DISPLAY=none

# Exports as 32-bit float WAV so the checks see exactly what the plug-in produced.
cat > "$HOME/.config/ardour7/export/calvetra-float.preset" <<PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$presetId" name="Float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
PRESET

# try STEP_NAME COMMAND...: up to $tries runs, each logged; a try passes when it prints "STEP OK".
try() {
    local step=$1 attempt start code
    shift
    for ((attempt = 1; attempt <= tries; attempt++)); do
        local log="$work/logs/$step.$attempt.log"
        start=$SECONDS
        "$@" > "$log" 2>&1
        code=$?
        if [[ $code -eq 0 ]] && grep -q '^STEP OK$' "$log"; then
            echo "step $step: try $attempt passed in $((SECONDS - start)) s"
            grep -E '^(value|load_preset|Ardour saved) ' "$log" | sed 's/^/    /'
            return 0
        fi
        echo "step $step: try $attempt failed (exit $code after $((SECONDS - start)) s$([[ $code -eq 124 ]] && echo ', timed out'))"
        { grep -E '^(FAIL|Error)' "$log" || tail -n 3 "$log"; } | sed 's/^/    /'
        if [[ $code -eq $hungCode ]]; then
            echo "FAILED: step '$step' hung in a preset load; log: $log"
            exit 1
        fi
    done
    echo "FAILED: every try of step '$step' failed; last log ($log):"
    tail -n 30 "$log"
    exit 1
}

hungCode=3

# lua STEP SESSION EXPORTS: one step in ardour7-lua, its output on stdout. The step announces each
# preset load in a marks file before it starts and after it returns; a load still open after
# $loadSeconds ends the run with $hungCode.
lua() {
    local marks pid code=0 openSince=""
    marks=$(mktemp "$work/logs/load-marks.XXXXXX")
    CALVETRA_STEP=$1 CALVETRA_SESSION=$2 CALVETRA_EXPORTS=$3 CALVETRA_LOAD_MARKS=$marks \
        timeout -k 5 "$timeoutSeconds" ardour7-lua "$here/ardour-step.lua" &
    pid=$!
    while kill -0 "$pid" 2> /dev/null; do
        if (( $(grep -c '^started ' "$marks") > $(grep -c '^returned ' "$marks") )); then
            openSince=${openSince:-$SECONDS}
            if (( SECONDS - openSince >= loadSeconds )); then
                echo "FAIL: load_preset of '$(grep '^started ' "$marks" | tail -n 1 | cut -d' ' -f2-)' did not return within $loadSeconds s"
                kill -TERM "$pid"
                wait "$pid"
                rm -f "$marks"
                return "$hungCode"
            fi
        else
            openSince=""
        fi
        sleep 0.2
    done
    wait "$pid" || code=$?
    rm -f "$marks"
    return "$code"
}

recordStep() {
    rm -rf "$work/recorded" "$work/input-export" && mkdir -p "$work/input-export"
    lua record "$work/recorded" "$work/input-export"
}

# Each try starts from a fresh copy, so a try that crashed after saving leaves nothing behind.
insertStep() {
    local format=$1
    rm -rf "$work/$format" && mkdir -p "$work/$format/exports"
    cp -a "$work/recorded" "$work/$format/session"
    cp "$work/input-export/input.wav" "$work/$format/exports/"
    CALVETRA_FORMAT=$format lua insert "$work/$format/session" "$work/$format/exports"
}

# Ardour lists the factory presets; "Side Solo" (mid gain 0) is loaded and exported, saved by
# Ardour with Output Gain 0.5, "Mono Check" (width 0) loaded, then Ardour's own preset, exported.
presetStep() {
    local format=$1 names
    rm -f "$work/$format/exports/preset.wav" "$work/$format/exports/saved.wav"
    names=$(cd "$here/../../presets" && for f in *.varnokST; do printf '%s|' "${f%.varnokST}"; done)
    CALVETRA_FORMAT=$format CALVETRA_PRESET_NAMES=$names CALVETRA_LOAD_PRESET="Side Solo" \
        CALVETRA_OTHER_PRESET="Mono Check" CALVETRA_SAVED_PRESET="Side Solo Quiet $format" \
        lua preset "$work/$format/session" "$work/$format/exports"
}

reloadStep() {
    local format=$1
    rm -f "$work/$format/exports/reloaded.wav"
    CALVETRA_FORMAT=$format lua reload "$work/$format/session" "$work/$format/exports"
}

scanVst3() {
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 "$timeoutSeconds" \
        /usr/lib/ardour7/ardour-vst3-scanner -q "$HOME/.vst3/Calvetra.vst3" && echo "STEP OK"
}

started=$SECONDS
# The first start of Ardour in a new home drops any earlier plug-in scan: record first, scan after.
try record recordStep

for format in "$@"; do
    case $format in
        LV2)  export CALVETRA_PLUGIN=$lv2Uri ;;
        VST3) export CALVETRA_PLUGIN=Calvetra
              cp -a "$artefacts/VST3/Calvetra.vst3" "$HOME/.vst3/"
              # Where the installers put the factory presets for VST3 hosts.
              mkdir -p "$HOME/.vst3/presets/Ostrelind/Calvetra"
              cp "$artefacts/VST3 Presets"/*.vstpreset "$HOME/.vst3/presets/Ostrelind/Calvetra/"
              try vst3-scan scanVst3 ;;
        *)    echo "unknown format $format"; exit 2 ;;
    esac
    try "$format-insert-and-export" insertStep "$format"
    try "$format-reload-and-export" reloadStep "$format"
    try "$format-preset-and-export" presetStep "$format"
    echo "checks of the $format exports:"
    python3 "$here/check-exports.py" "$work/$format/exports" > "$work/logs/$format-checks.log" 2>&1
    code=$?
    sed 's/^/    /' "$work/logs/$format-checks.log"
    [[ $code -eq 0 ]] || { echo "FAILED: step '$format-checks'"; exit 1; }
done
echo "Ardour host test passed for $* in $((SECONDS - started)) s"
