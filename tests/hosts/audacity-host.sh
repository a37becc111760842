#!/usr/bin/env bash
# Audacity 3.2 through its script pipe (mod-script-pipe), in a HOME, a /tmp (the pipe's fixed
# names live there), an X server and an empty working folder of the test's own: Audacity must
# list Calvetra by name, apply it with a factory preset, and the exported result must equal
# calvetra-render with the same preset file, sample for sample from the first sample on.
# The plug-in's own window cannot appear in Debian's Audacity 3.2.4 (see docs/hosts.md); the
# generic dialog it opens instead is not driven here.
# Usage: audacity-host.sh ARTEFACTS_DIR RENDER_TOOL PRESETS_DIR WORK_DIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [[ ${CALVETRA_AUDACITY_INSIDE:-} != 1 ]]; then
    artefacts=$(realpath "$1") render=$(realpath "$2") presets=$(realpath "$3") work=$4
    command -v audacity > /dev/null && [[ -e /usr/lib/audacity/modules/mod-script-pipe.so ]] \
        || { echo "SKIP: Audacity or its mod-script-pipe module is not installed (audacity; scripts/install-deps.sh installs it)"; exit 77; }
    rm -rf "$work" && mkdir -p "$work" && work=$(realpath "$work")
    # The X server stays outside the private /tmp below, where its lock file keeps its display
    # number from every other test's; Audacity reaches it through the abstract socket.
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for ((i = 0; i < 100; ++i)); do [[ -s $work/display ]] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
    # The pipe's names are fixed in /tmp: a /tmp of its own, in a mount namespace of its own
    # (as root), or else CTest's lock on the pipe keeps Audacity tests apart.
    if unshare -m true 2> /dev/null; then
        CALVETRA_AUDACITY_INSIDE=1 unshare -m "$0" "$artefacts" "$render" "$presets" "$work"
    else
        CALVETRA_AUDACITY_INSIDE=1 "$0" "$artefacts" "$render" "$presets" "$work"
    fi
    code=$?
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    exit "$code"
fi

artefacts=$1 render=$2 presets=$3 work=$4
failures=0
check()
{
    local text=$1
    shift
    if "$@"; then echo "ok   $text"; else echo "FAIL $text"; failures=$((failures + 1)); fi
}

if [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o mode=1777 tmpfs /tmp 2> /dev/null; then
    # Nor any other LV2 on the machine: the scan stays short and shows no notice about them.
    mkdir -p "$work/no-lv2"
    for system in /usr/lib/lv2 /usr/local/lib/lv2; do
        [[ -d $system ]] && mount --bind "$work/no-lv2" "$system"
    done
fi

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state"
export LV2_PATH="$artefacts/LV2"
mkdir -p "$XDG_CONFIG_HOME/audacity" "$work/empty" "$work/audacity-temp" "$work/out"
module=/usr/lib/audacity/modules/mod-script-pipe.so
cat > "$XDG_CONFIG_HOME/audacity/audacity.cfg" <<CFG
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/audacity-temp
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
CFG

audacity_pid=''
stop_audacity()
{
    [[ -n $audacity_pid ]] || return 0
    kill "$audacity_pid" 2> /dev/null
    for ((i = 0; i < 50; ++i)); do kill -0 "$audacity_pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$audacity_pid" 2> /dev/null
    wait "$audacity_pid" 2> /dev/null
    audacity_pid=''
}
trap stop_audacity EXIT

# start_audacity NAME: from an empty folder (Debian's build also searches a relative "lv2").
start_audacity()
{
    rm -f /tmp/audacity_script_pipe.*
    (cd "$work/empty" && exec audacity) > "$work/$1.log" 2>&1 &
    audacity_pid=$!
}

# pipe COMMAND...: each command's answer, to standard output; fails after 60 s without one.
pipe()
{
    timeout "${pipe_timeout:-60}" python3 "$here/audacity-pipe.py" "$@"
}

# Audacity answers its pipe only from its second start in a new HOME: the first one scans.
start_audacity scan
for ((i = 0; i < 600; ++i)); do
    grep -q "Calvetra" "$XDG_CONFIG_HOME/audacity/pluginregistry.cfg" 2> /dev/null && break
    sleep 0.1
done
sleep 2
stop_audacity
# What it left of its empty project would bring up the crash recovery dialog next time.
rm -rf "$work/audacity-temp" && mkdir "$work/audacity-temp"
check "Audacity's first start in a new HOME finds Calvetra" grep -q "Name=Calvetra" "$XDG_CONFIG_HOME/audacity/pluginregistry.cfg"

start_audacity run
for ((i = 0; i < 300; ++i)); do [[ -p /tmp/audacity_script_pipe.to.$(id -u) ]] && break; sleep 0.1; done
# The pipe is there a moment before Audacity reads it.
sleep 3
pipe "GetInfo: Type=Commands Format=Brief" > "$work/commands.txt"
check "Audacity lists Calvetra as a command named Calvetra" grep -q '"Calvetra" "Calvetra"' "$work/commands.txt"

# A different tone on each side, 32-bit float (and exported so: WAV_10000=6 above is libsndfile's
# float encoding for WAV), imported, then the preset applied and exported.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/in.wav" synth 2 sine 440 sine 1320 vol 0.5
preset="Narrow Half Width"
pipe "Import2: Filename=$work/in.wav" "SelectAll:" "Calvetra: Use_Preset=\"Factory Preset:$preset\"" \
     "Export2: Filename=$work/out/audacity.wav NumChannels=2" > "$work/apply.txt"
cat "$work/apply.txt"
import -window root "$work/after-apply.png" 2> /dev/null
"$render" "$work/in.wav" "$work/render.wav" --preset "$presets/$preset.varnokST" > "$work/render.log" 2>&1
report=$(python3 "$here/compare-wav.py" "$work/out/audacity.wav" "$work/render.wav" 2>&1)
echo "     $report"
read -r _ frames_a frames_b _ diff _ <<< "$report"
check "Audacity's export keeps the file's length ($frames_a frames)" test "$frames_a" = "$frames_b"
check "Calvetra applied by Audacity with \"$preset\" sounds as calvetra-render --preset (max difference $diff)" \
    python3 -c "import sys; sys.exit(0 if float('$diff') <= 1e-6 else 1)"

stop_audacity
[[ $failures -eq 0 ]] && echo "Audacity checks passed" || echo "$failures Audacity check(s) failed"
exit "$failures"
