#!/usr/bin/env bash
# Makes the README's pictures of `calvetra-render --analyze --plot`: the report of the demo clip
# before and after the "Wide Master" factory preset, and the density pictures of the same clip as
# a mono mix, as a wide mix and with a polarity problem, side by side.
# Usage: make-analysis-pictures.sh RENDER-TOOL [FOLDER]   (FOLDER defaults to docs/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=$(realpath "${1:?usage: make-analysis-pictures.sh RENDER-TOOL [FOLDER]}")
out=$(realpath "${2:-$root/docs}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" --analyze --demo "$work/wide.wav" --preset "$root/presets/Wide Master.varnokST" \
        --plot "$out/analysis-demo.png" > "$out/analysis-demo.txt"

# The same clip folded to mono, and with the right channel's polarity inverted.
sox "$work/wide.wav" "$work/mono.wav" remix 1v0.5,2v0.5 1v0.5,2v0.5
sox "$work/wide.wav" "$work/polarity.wav" remix 1 2v-1

# The density picture is the square at the top left of each plot (20 px in, below the 30 px title).
for kind in mono wide polarity; do
    "$tool" --analyze "$work/$kind.wav" --plot "$work/$kind.png" > /dev/null
    convert "$work/$kind.png" -crop 400x400+20+30 +repage -bordercolor '#202020' -border 6 "$work/$kind-density.png"
done

convert "$work/mono-density.png" "$work/wide-density.png" "$work/polarity-density.png" +append \
        "$out/analysis-mono-wide-polarity.png"
echo "wrote $out/analysis-demo.png, $out/analysis-demo.txt and $out/analysis-mono-wide-polarity.png"
