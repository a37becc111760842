#!/usr/bin/env bash
# Rebuilds the embedded faces under Resources/fonts/ from their Debian packages: the segment face
# as packaged, the DIN face with the signs it lacks added, and the two pixel faces cut down.
# The packaged files carry thousands of Japanese glyphs (DotGothic16 is 4.4 MB); the program
# only ever draws printable ASCII, so that is all we embed.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/Resources/fonts"
# Debian's fontTools lives in the system Python, which a pyenv shim may hide.
python=/usr/bin/python3

subset()
{
    local source="$1" target="$2"
    [[ -f "$source" ]] || { echo "missing $source (install its Debian package)" >&2; exit 1; }
    "$python" -m fontTools.subset "$source" \
        --unicodes="U+0020-007E" \
        --layout-features="" \
        --no-hinting \
        --desubroutinize \
        --name-IDs="*" \
        --output-file="$out/$target"
}

subset /usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf DotGothic16-Ascii.ttf
subset /usr/share/fonts/truetype/misaki/misaki_gothic_2nd.ttf MisakiGothic2nd-Ascii.ttf

cp /usr/share/fonts/truetype/dseg/DSEG14Classic-Bold.ttf "$out/"
"$python" "$here/scripts/add-din-glyphs.py" /usr/share/fonts/truetype/opendin/OSP-DIN.ttf "$out/OSP-DIN.ttf"
cp /usr/share/doc/fonts-dseg/copyright "$out/LICENSE-DSEG.txt"
cp /usr/share/doc/fonts-dotgothic16/copyright "$out/LICENSE-DotGothic16.txt"
cp /usr/share/doc/fonts-misaki/copyright "$out/LICENSE-Misaki.txt"
