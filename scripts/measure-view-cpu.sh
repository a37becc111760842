#!/usr/bin/env bash
# CPU share of one core taken by the stand-alone app while the scope area shows the stereo image
# by frequency of a live signal, against the vector scope on the same signal: a JACK client plays
# two tones into the app's input (not muted), the window is left alone at 800 logical pixels.
# Starts its own Xvfb and JACK server (dummy driver, 48 kHz) in a private HOME with
# tests/e2e/lib.sh, and stops only those, by pid.
#
#   scripts/measure-view-cpu.sh [APP] [SECONDS]
#   default APP: build/Calvetra_artefacts/Release/Standalone/Calvetra, default 20 s per view.
set -euo pipefail
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/lib.sh"
app=${1:-build/Calvetra_artefacts/Release/Standalone/Calvetra}
seconds=${2:-20}
side=800

[[ -x "$app" ]] || { echo "no app at $app (build the Calvetra_Standalone target)" >&2; exit 1; }
for tool in Xvfb jackd jack_lsp jack_connect jack_simple_client xdotool; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

e2e_setup
e2e_start_xvfb > /dev/null
e2e_start_jack > /dev/null

ticks() { local f; read -r -a f <<< "$(sed 's/.*) //' "/proc/$1/stat")"; echo $((f[11] + f[12])); }

# measure VIEW: one run of the app showing that view ("vectorScope" or "byFrequency").
measure()
{
    local view=$1
    e2e_write_settings JACK
    # The wrapper mutes its input unless told not to: the view needs the tones.
    sed -i 's|</PROPERTIES>|  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>|' "$HOME/.config/Calvetra.settings"
    e2e_write_editor_size "$side"
    sed -i "s|</PROPERTIES>|  <VALUE name=\"gui/scopeView\" val=\"$view\"/>\n</PROPERTIES>|" "$HOME/Varnok/Calvetra/Calvetra.settings"

    xdotool mousemove 1270 1010
    "$app" > "$E2E_DIR/app-$view.log" 2>&1 < /dev/null &
    local app_pid=$!
    E2E_PIDS+=("$app_pid")
    timeout 30 xdotool search --sync --onlyvisible --name '^Calvetra$' > /dev/null
    e2e_wait_for 30 bash -c "jack_lsp | grep -q ':in_2$'" || { echo "the app did not open JACK" >&2; exit 1; }

    jack_simple_client tones > /dev/null 2>&1 &
    local tones_pid=$!
    E2E_PIDS+=("$tones_pid")
    e2e_wait_for 10 bash -c "jack_lsp | grep -q '^tones:output2$'"
    local app_port
    app_port=$(jack_lsp | grep ':in_1$' | head -n 1 | sed 's/:in_1$//')
    jack_connect tones:output1 "$app_port:in_1"
    jack_connect tones:output2 "$app_port:in_2"
    sleep 2

    local hz before after
    hz=$(getconf CLK_TCK)
    before=$(ticks "$app_pid")
    sleep "$seconds"
    after=$(ticks "$app_pid")
    awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v v="$view" \
        'BEGIN { printf "%-14s %5.1f %%\n", v, 100 * t / hz / s }'

    e2e_stop_pid "$tones_pid"
    e2e_stop_pid "$app_pid"
}

echo "Stand-alone app at $side px, two tones in from JACK (dummy, 48 kHz / 512), CPU % of one core over $seconds s"
measure vectorScope
measure byFrequency
