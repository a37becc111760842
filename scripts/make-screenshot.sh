#!/usr/bin/env bash
# Redraws docs/screenshot.png: the stand-alone app at 400 x 400 on a private X and JACK server,
# playing a tone that leans left (one sine on both inputs, a second on the left only), so the
# scope draws its figure and the status line shows the stereo readout.
# Usage: scripts/make-screenshot.sh [build-dir]   (default: build)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
cd "$here"

[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target Calvetra_Standalone -j2
app=$(realpath "$build/Calvetra_artefacts/Release/Standalone/Calvetra")

# shellcheck source=../tests/e2e/lib.sh
source "$here/tests/e2e/lib.sh"

e2e_setup
e2e_start_xvfb
e2e_start_jack
e2e_write_settings JACK
# The wrapper mutes the input against feedback unless told not to.
sed -i 's|</PROPERTIES>|  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>|' "$HOME/.config/Calvetra.settings"

e2e_start_app "$app"
e2e_wait_window || e2e_fail "no window"
xdotool mousemove 1270 1015    # away from the window: no control's hint over the readout
e2e_wait_ports Calvetra in_1 in_2 out_1 out_2 || e2e_fail "no JACK ports"

# The example client plays a sine on each of its outputs (the second three times higher).
tone="calvetra-tone-$$"
jack_simple_client "$tone" > "$E2E_DIR/tone.log" 2>&1 < /dev/null &
E2E_PIDS+=($!)
e2e_wait_ports "$tone" output1 output2 || e2e_fail "the tone client did not start"
jack_connect "$tone:output1" Calvetra:in_1
jack_connect "$tone:output1" Calvetra:in_2
jack_connect "$tone:output2" Calvetra:in_1
e2e_connected Calvetra:in_1 "$tone:output2" || e2e_fail "the tone is not connected"

# The demo clip's 5 s first, then time for the readout to settle.
sleep 8

e2e_window_geometry
side=400
border=$(((WIDTH - side) / 2))
import -display "$DISPLAY" -window root -crop "${side}x${side}+$((X + border))+$((Y + HEIGHT - border - side))" +repage \
    -strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt "$here/docs/screenshot.png"
echo "wrote docs/screenshot.png"
