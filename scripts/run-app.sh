#!/usr/bin/env bash
# Starts the stand-alone app. Without a display there is nothing to show it on, so the demo clip
# is rendered offline instead: the processed sound, its scope picture, and the stereo and
# loudness report of the sound with its picture.
# Usage: run-app.sh APP RENDER-TOOL OUT-FOLDER
set -euo pipefail
app=$1
render=${2:-}
outdir=${3:-}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$app"
fi
if [[ ! -x "$render" || -z "$outdir" ]]; then
    echo "make run: no display found, and no built calvetra-render to render the demo with." >&2
    exit 1
fi
mkdir -p "$outdir"
wav="$(realpath "$outdir")/demo.wav"
png="$(realpath "$outdir")/demo.png"
plot="$(realpath "$outdir")/demo-analysis.png"
"$render" --demo "$wav" --scope "$png"
"$render" --analyze --plot "$plot" "$wav"
echo
echo "make run: no display found (DISPLAY is not set), so the demo clip was rendered offline:"
echo "  sound:  $wav"
echo "  scope:  $png"
echo "  report: above, and drawn in $plot"
