#!/usr/bin/env bash
# Usage: scripts/windows/package.sh BUILD_DIR   (a configured and built Windows tree)
#
# Packs the Windows build into BUILD_DIR/package: calvetra-VERSION-windows-x64.zip (the VST3
# bundle, the app, the presets, the licences and a README with Windows line ends) and the NSIS
# installer calvetra-VERSION-windows-x64-setup.exe made from the same files. The version is the
# CMake project's, as on Linux.
set -euo pipefail

build=$(realpath "${1:?usage: package.sh BUILD_DIR}")
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
third_party="$build/third-party"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || { echo "package.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }
config=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
artefacts="$build/Calvetra_artefacts/${config:-Release}"

vst3="$artefacts/VST3/Calvetra.vst3"
app="$artefacts/Standalone/Calvetra.exe"
vst3_presets="$artefacts/VST3 Presets"

for item in "$vst3/Contents/x86_64-win/Calvetra.vst3" "$app" "$vst3_presets"; do
    [[ -e "$item" ]] || { echo "package.sh: $item is missing; build first." >&2; exit 1; }
done

for tool in zip makensis x86_64-w64-mingw32-strip; do
    command -v "$tool" > /dev/null || { echo "package.sh: $tool is missing (scripts/windows/install-deps.sh)." >&2; exit 1; }
done

name="calvetra-$version-windows-x64"
out="$build/package"
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-windows-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/$name"
mkdir -p "$stage/licences/third-party" "$stage/share/calvetra/presets" "$stage/VST3 Presets"

# Symbols stay in the build tree; what ships is stripped, as the Debian package's binaries.
cp -r "$vst3" "$stage/"
x86_64-w64-mingw32-strip --strip-unneeded "$stage/Calvetra.vst3/Contents/x86_64-win/Calvetra.vst3"
cp "$app" "$stage/Calvetra.exe"
x86_64-w64-mingw32-strip --strip-unneeded "$stage/Calvetra.exe"

cp "$source_dir"/presets/*.varnokST "$stage/share/calvetra/presets/"
cp "$vst3_presets"/*.vstpreset "$stage/VST3 Presets/"

# Text files get Windows line ends, so Notepad of any age shows them as meant.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" > "$2"; }

crlf /usr/share/common-licenses/GPL-3 "$stage/licences/GPL-3.txt"
for licence in "$source_dir"/Resources/fonts/LICENSE-*.txt; do
    crlf "$licence" "$stage/licences/fonts-$(basename "$licence")"
done

# The libraries linked into the binaries, each with the copyright and licence Debian ships.
crlf /usr/share/doc/juce-modules-source/copyright "$stage/licences/third-party/JUCE.txt"
crlf /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/third-party/zlib.txt"
for lib in libpng1.6 libjpeg-turbo flac libogg libvorbis; do
    copyright=$(find "$third_party/src/$lib" -mindepth 3 -maxdepth 3 -path '*/debian/copyright' | head -n1)
    [[ -f "$copyright" ]] || { echo "package.sh: no copyright file for $lib in $third_party/src" >&2; exit 1; }
    crlf "$copyright" "$stage/licences/third-party/$lib.txt"
done

cat > "$work/README" <<TEXT
Calvetra $version for Windows (64-bit)
======================================

A stereo imaging and mid/side effect with an X/Y vector scope, as a VST3 plug-in and as a
stand-alone app. The installer ($name-setup.exe) puts everything below in place; from this
archive, copy the parts by hand:

Calvetra.vst3        The VST3 plug-in (a folder). Copy the whole folder into
                     C:\\Program Files\\Common Files\\VST3, then let your host scan for plug-ins.

Calvetra.exe         The stand-alone app: audio from the sound card through the effect and back
                     out. Run it from anywhere; its Options button chooses the audio device
                     (Windows Audio or DirectSound), sample rate and buffer size. The audio input
                     starts muted, against feedback. "Calvetra.exe --help" lists its options.

share\\calvetra\\presets
                     The factory presets (.varnokST) the window's preset menu lists. Keep this
                     folder beside Calvetra.exe: the first time the window's preset buttons are
                     used, the app copies them into Documents\\VST3 Presets\\Ostrelind\\Calvetra
                     (if that folder does not exist yet), the folder the window (app and plug-in
                     alike) loads and saves presets in. Plug-in users without the app copy the
                     files into that folder themselves.

VST3 Presets         The same presets as .vstpreset files, for your host's own preset menu.
                     Copy them into C:\\ProgramData\\VST3 Presets\\Ostrelind\\Calvetra (every
                     user) or Documents\\VST3 Presets\\Ostrelind\\Calvetra (only you).

licences             Calvetra is free software under the GNU General Public License version 3
                     (GPL-3.txt). The fonts inside it come with their own licences
                     (fonts-*.txt), and third-party holds those of the libraries built in.

The app keeps its settings in %APPDATA%\\Calvetra and %APPDATA%\\Varnok\\Calvetra.
TEXT
crlf "$work/README" "$stage/README.txt"

rm -f "$out/$name.zip"
(cd "$work" && zip -q -r -9 -X "$out/$name.zip" "$name")

# The uninstaller removes the factory .vstpreset files by name, and nothing else a host saved there.
for preset in "$stage/VST3 Presets"/*.vstpreset; do
    printf '    Delete "$APPDATA\\${PRESET_SUBFOLDER}\\%s"\n' "$(basename "$preset")"
done > "$work/factory-vstpresets.nsh"

makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DPRESET_LIST="$work/factory-vstpresets.nsh" \
         -DOUTFILE="$out/$name-setup.exe" "$source_dir/packaging/windows/calvetra.nsi"

echo "Windows packages in $out:"
(cd "$out" && ls -l "$name.zip" "$name-setup.exe" | awk '{ printf "  %s  %d bytes\n", $9, $5 }')
