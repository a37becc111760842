#!/usr/bin/env bash
# Makes docs/rendering.md's pictures of `calvetra-render --analyze --plot --bands`: the report of the
# demo clip before and after the "Wide Master" factory preset, its image by frequency, and the
# density pictures of the same clip as a mono mix, as a wide mix and with a polarity problem, side
# by side.
# Needs sox and ImageMagick.
# Usage: make-analysis-pictures.sh RENDER-TOOL [FOLDER]   (FOLDER defaults to docs/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=$(realpath "${1:?usage: make-analysis-pictures.sh RENDER-TOOL [FOLDER]}")
out=$(realpath "${2:-$root/docs}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Short names in the report: the files are made in the scratch folder.
cd "$work"
"$tool" --analyze --demo wide.wav --preset "$root/presets/Wide Master.varnokST" \
        --plot "$out/analysis-demo.png" --bands "$out/analysis-bands.png" > "$out/analysis-demo.txt"

# The clip folded to mono; and narrowed to a mostly mono mix whose right channel has its
# polarity inverted, the classic fault of a miswired microphone or a flipped cable.
"$tool" --demo demo.wav
sox -V1 -D demo.wav mono.wav remix 1v0.5,2v0.5 1v0.5,2v0.5
sox -V1 -D demo.wav polarity.wav remix 1v0.65,2v0.35 1v-0.35,2v-0.65

# The density picture is the square at the top left of each plot (20 px in, below the 30 px title).
for kind in mono wide polarity; do
    "$tool" --analyze "$kind.wav" --plot "$kind.png" > /dev/null
    convert "$kind.png" -crop 400x400+20+30 +repage -bordercolor '#202020' -border 6 "$kind-density.png"
done

convert mono-density.png wide-density.png polarity-density.png +append -define png:exclude-chunks=date,time \
        "$out/analysis-mono-wide-polarity.png"
echo "wrote $out/analysis-demo.png, $out/analysis-demo.txt and $out/analysis-mono-wide-polarity.png"
