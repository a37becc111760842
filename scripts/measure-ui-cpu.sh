#!/usr/bin/env bash
# CPU share of one core taken by the stand-alone app, window open, as a user leaves it running:
# a live scope (the built-in demo clip, restarted through the logo whenever it ends), silence
# after the fade, and the pointer resting on a knob (status line shown), at two window sizes,
# then at 800 logical pixels on a display of scale 2 (1600 x 1600 device pixels).
# Starts its own Xvfb, its own Xorg with the dummy video driver and xsettingsd for the scaled
# display (skipped when Xorg is missing) and its own JACK server (dummy driver, 48 kHz) in a
# private HOME with tests/e2e/lib.sh, and stops only those, by pid. The logo also opens the maker's site: a stand-in xdg-open that does nothing
# comes first on the app's PATH, so no browser starts.
#
#   scripts/measure-ui-cpu.sh [APP] [SECONDS_PER_STATE]
#   default APP: build/Calvetra_artefacts/Release/Standalone/Calvetra, default 20 s per state.
set -euo pipefail

# The private HOME, X and JACK servers, the settings file and the stopping of every process
# started here by its pid are the end-to-end tests' own.
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/lib.sh"

app=${1:-build/Calvetra_artefacts/Release/Standalone/Calvetra}
seconds=${2:-20}
sizes=(400 800)

[[ -x "$app" ]] || { echo "no app at $app (build the Calvetra_Standalone target)" >&2; exit 1; }
for tool in Xvfb jackd jack_lsp xdotool; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

e2e_setup
work=$E2E_DIR
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
e2e_start_xvfb > /dev/null
e2e_start_jack > /dev/null

# CPU time of a process in clock ticks (user + system).
ticks() { local f; read -r -a f <<< "$(sed 's/.*) //' "/proc/$1/stat")"; echo $((f[11] + f[12])); }

# Percent of one core over the given number of seconds.
cpu_share()
{
    local pid=$1 span=$2 hz before after
    hz=$(getconf CLK_TCK)
    before=$(ticks "$pid")
    sleep "$span"
    after=$(ticks "$pid")
    awk -v t=$((after - before)) -v hz="$hz" -v s="$span" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

results=()

# measure SIDE SCALE PARK_X PARK_Y: one run of the app with the editor stored at SIDE logical
# pixels on the current display, whose scale is SCALE; the pointer parks at PARK_X, PARK_Y.
measure()
{
    local side=$1 scale=$2 parkX=$3 parkY=$4
    e2e_write_settings JACK
    e2e_write_editor_size "$side"

    xdotool mousemove "$parkX" "$parkY"
    PATH="$work/bin:$PATH" "$app" > "$work/app-$side-$scale.log" 2>&1 < /dev/null &
    app_pid=$!
    E2E_PIDS+=("$app_pid")
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calvetra$' | head -n 1)
    e2e_wait_for 30 bash -c "jack_lsp | grep -q ':in_2$'" || { echo "the app did not open JACK" >&2; exit 1; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The editor fills the window below its title bar, inside equal borders (device pixels).
    local device=$((side * scale))
    local border=$(((WIDTH - device) / 2))
    local left=$border
    local top=$((HEIGHT - border - device))

    # Live: the clip plays from start-up; the logo restarts it each time it has ended, and
    # the pointer leaves at once so no status hint stays up.
    local hz before after start live silence resting
    hz=$(getconf CLK_TCK)
    before=$(ticks "$app_pid")
    start=$(date +%s.%N)
    for ((i = 0; i < (seconds + 4) / 5; ++i)); do
        sleep 5.1
        xdotool mousemove --window "$window" $((left + device * 1125 / 10000)) $((top + device * 825 / 10000)) click 1
        xdotool mousemove "$parkX" "$parkY"
    done
    after=$(ticks "$app_pid")
    live=$(awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$(date +%s.%N)" \
               'BEGIN { printf "%.1f", 100 * t / hz / (b - a) }')

    sleep 7
    silence=$(cpu_share "$app_pid" "$seconds")

    # The width knob sits at the middle of the editor, a quarter of the way down.
    xdotool mousemove --window "$window" $((left + device / 2)) $((top + device / 4))
    sleep 2
    resting=$(cpu_share "$app_pid" "$seconds")
    xdotool mousemove "$parkX" "$parkY"

    e2e_stop_pid "$app_pid"
    local label="${side} px"
    ((scale == 1)) || label="${side} px x$scale"
    results+=("$label|$live|$silence|$resting")
}

for side in "${sizes[@]}"; do
    measure "$side" 1 1270 1010
done

# The same app on a display of scale 2: JUCE reports a scale only on an X server whose RandR
# output has a CRTC, so this run needs the dummy-driver Xorg.
if command -v Xorg > /dev/null && command -v xsettingsd > /dev/null && command -v xprop > /dev/null; then
    e2e_start_xorg_dummy
    e2e_set_scale 2
    measure 800 2 $((E2E_SCREEN_WIDTH - 10)) $((E2E_SCREEN_HEIGHT - 10))
else
    echo "no Xorg, xsettingsd or xprop: the scale-2 run is skipped (scripts/install-deps.sh installs them)" >&2
fi

echo
echo "Stand-alone app, JACK dummy 48 kHz / 512, CPU % of one core over ${seconds} s each"
printf '%-12s %10s %10s %24s\n' "window" "live scope" "silence" "pointer resting on knob"
for row in "${results[@]}"; do
    IFS='|' read -r label live silence resting <<< "$row"
    printf '%-12s %10s %10s %24s\n' "$label" "$live" "$silence" "$resting"
done
