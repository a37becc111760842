#!/usr/bin/env bash
# Builds the Debian package and the portable archive from a finished build, without network:
#   OUT/calvetra_VERSION_amd64.deb and OUT/calvetra-VERSION-linux-x86_64.tar.gz
# Everything in them comes from the build and from committed sources: the version and names from
# BUILD/package.env (written by CMake), the texts by scripts/package-texts.py, the icon by
# scripts/make-icon.py, the manual pages by help2man from the programs' --help.
# With --lintian, lintian checks the package afterwards and fails on any error or warning.
# Usage: make-package.sh BUILD_DIR ARTEFACTS_DIR OUT_DIR [--lintian]
set -euo pipefail

build=$(realpath "${1:?usage: make-package.sh BUILD_DIR ARTEFACTS_DIR OUT_DIR [--lintian]}")
artefacts=$(realpath "${2:?artefacts folder missing}")
out=${3:?output folder missing}
runLintian=${4:-}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# shellcheck source=/dev/null
source "$build/package.env"
version=$CALVETRA_VERSION
package=calvetra
desktop_id="$CALVETRA_APPSTREAM_ID.desktop"

app="$artefacts/Standalone/Calvetra"
lv2="$artefacts/LV2/Calvetra.lv2"
vst3="$artefacts/VST3/Calvetra.vst3"
vst3_presets="$artefacts/VST3 Presets"
render=$CALVETRA_RENDER
for item in "$app" "$lv2" "$vst3" "$vst3_presets" "$render"; do
    [[ -e "$item" ]] || { echo "make-package: $item is missing; build first." >&2; exit 1; }
done

for tool in dpkg-deb dpkg-shlibdeps help2man rsvg-convert python3 strip; do
    command -v "$tool" > /dev/null || { echo "make-package: $tool is missing (make deps)." >&2; exit 1; }
done

mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Shared pieces: icon, manual pages, texts.
python3 "$source_dir/scripts/make-icon.py" "$work/calvetra.svg"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$work/calvetra.svg" -o "$work/calvetra-$size.png"
done

# help2man names the page after the program's file, so it runs the programs under their
# installed names.
mkdir "$work/bin"
cp "$app" "$work/bin/calvetra"
cp "$render" "$work/bin/calvetra-render"
manual()
{
    local name=$1 description=$2
    help2man --no-info --section=1 --source="Calvetra $version" --name="$description" \
             --version-string="$version" "$work/bin/$name" > "$work/$name.1"
    gzip -9n < "$work/$name.1" > "$work/$name.1.gz"
}
manual calvetra "stereo imaging and mid/side effect with an X/Y vector scope"
manual calvetra-render "render and analyse audio files through the Calvetra effect offline"

python3 "$source_dir/scripts/package-texts.py" copyright "$source_dir/Resources/fonts" "$CALVETRA_HOMEPAGE" > "$work/copyright"
python3 "$source_dir/scripts/package-texts.py" changelog "$source_dir/CHANGELOG.md" "$package" \
    "$CALVETRA_PACKAGE_MAINTAINER" > "$work/changelog"
gzip -9n < "$work/changelog" > "$work/changelog.gz"
python3 "$source_dir/scripts/package-texts.py" metainfo "$source_dir/packaging/metainfo.xml.in" \
    "$source_dir/CHANGELOG.md" "APPSTREAM_ID=$CALVETRA_APPSTREAM_ID" "DESKTOP_ID=$desktop_id" \
    "HOMEPAGE=$CALVETRA_HOMEPAGE" > "$work/metainfo.xml"

# Plug-in and program binaries lose their symbols, as Debian ships them.
strip_elf()
{
    local file
    while IFS= read -r -d '' file; do
        if [[ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" == '177ELF' ]]; then
            strip --strip-unneeded --remove-section=.comment --remove-section=.note "$file"
        fi
    done < <(find "$1" -type f -print0)
}

# ---- The Debian package -------------------------------------------------------------------
root="$work/deb"
install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/lib/lv2" "$root/usr/lib/vst3" \
           "$root/usr/share/applications" "$root/usr/share/metainfo" "$root/usr/share/man/man1" \
           "$root/usr/share/doc/$package" "$root/usr/share/vst3/presets/Ostrelind/Calvetra" \
           "$root/usr/share/$package/presets" "$root/usr/share/icons/hicolor/scalable/apps"
cp -R "$lv2" "$root/usr/lib/lv2/"
cp -R "$vst3" "$root/usr/lib/vst3/"
install -m 755 "$app" "$root/usr/bin/calvetra"
install -m 755 "$render" "$root/usr/bin/calvetra-render"
install -m 644 "$source_dir/packaging/calvetra.desktop" "$root/usr/share/applications/$desktop_id"
install -m 644 "$work/metainfo.xml" "$root/usr/share/metainfo/$CALVETRA_APPSTREAM_ID.metainfo.xml"
install -m 644 "$work/calvetra.1.gz" "$work/calvetra-render.1.gz" "$root/usr/share/man/man1/"
install -m 644 "$work/copyright" "$root/usr/share/doc/$package/copyright"
install -m 644 "$work/changelog.gz" "$root/usr/share/doc/$package/changelog.gz"
install -m 644 "$source_dir/packaging/pipewire/calvetra-widener.conf" "$root/usr/share/doc/$package/"
install -m 644 "$vst3_presets"/*.vstpreset "$root/usr/share/vst3/presets/Ostrelind/Calvetra/"
install -m 644 "$source_dir/presets"/*.varnokST "$root/usr/share/$package/presets/"
install -m 644 "$work/calvetra.svg" "$root/usr/share/icons/hicolor/scalable/apps/calvetra.svg"
for size in 16 22 24 32 48 64 128 256; do
    install -D -m 644 "$work/calvetra-$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/calvetra.png"
done
strip_elf "$root/usr"
# Plug-in libraries are loaded, never run: no execute bits.
find "$root/usr/lib" -type f -exec chmod 644 {} +
find "$root" -type d -exec chmod 755 {} +

# Dependencies as dpkg-shlibdeps finds them in the binaries.
mkdir -p "$work/shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: amd64\n' "$package" "$package" > "$work/shlibs/debian/control"
mapfile -d '' elves < <(find "$root/usr/bin" "$root/usr/lib" -type f \( -name '*.so' -o -perm -u+x \) -print0)
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${elves[@]}" 2> "$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p') \
    || { cat "$work/shlibdeps.log" >&2; exit 1; }
[[ -n "$depends" ]] || { echo "make-package: dpkg-shlibdeps found no dependencies" >&2; cat "$work/shlibdeps.log" >&2; exit 1; }

installed_size=$(du -sk --apparent-size "$root/usr" | cut -f1)
cat > "$root/DEBIAN/control" << CONTROL
Package: $package
Version: $version
Architecture: amd64
Maintainer: $CALVETRA_PACKAGE_MAINTAINER
Installed-Size: $installed_size
Depends: $depends
Section: sound
Priority: optional
Homepage: $CALVETRA_HOMEPAGE
Description: stereo imaging and mid/side effect with a vector scope
 Calvetra widens, narrows and shapes the stereo image of a signal: input and
 output gain, per-channel filters and delays, mid and side gains, stereo width,
 six saturation curves, left/right or mid/side routing and an output balance.
 Its whole window is an X/Y vector scope with level meters.
 .
 This package holds the LV2 and VST3 plug-ins with ten factory presets for the
 hosts' preset menus, the stand-alone application (JACK or ALSA) and
 calvetra-render, which renders and analyses audio files offline.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/${package}_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$work/package.deb" > /dev/null
mv "$work/package.deb" "$deb"
echo "built $deb"

# ---- The portable archive -----------------------------------------------------------------
# The layout install-user.sh reads (the same script as `make install`, copied as install.sh).
name="$package-$version-linux-x86_64"
tree="$work/archive/$name"
install -d "$tree/LV2" "$tree/VST3" "$tree/Standalone" "$tree/VST3 Presets" "$tree/presets" \
           "$tree/share/man/man1" "$tree/share/icons/hicolor/scalable/apps" "$tree/licences"
cp -R "$root/usr/lib/lv2/Calvetra.lv2" "$tree/LV2/"
cp -R "$root/usr/lib/vst3/Calvetra.vst3" "$tree/VST3/"
install -m 755 "$root/usr/bin/calvetra" "$tree/Standalone/Calvetra"
install -m 755 "$root/usr/bin/calvetra-render" "$tree/calvetra-render"
install -m 644 "$vst3_presets"/*.vstpreset "$tree/VST3 Presets/"
install -m 644 "$source_dir/presets"/*.varnokST "$tree/presets/"
install -m 644 "$work/calvetra.1.gz" "$work/calvetra-render.1.gz" "$tree/share/man/man1/"
install -m 644 "$work/calvetra.svg" "$tree/share/icons/hicolor/scalable/apps/calvetra.svg"
for size in 16 22 24 32 48 64 128 256; do
    install -D -m 644 "$work/calvetra-$size.png" "$tree/share/icons/hicolor/${size}x${size}/apps/calvetra.png"
done
install -m 644 "$source_dir/README.md" "$source_dir/CHANGELOG.md" "$tree/"
# The manuals the README links to.
install -d "$tree/docs"
install -m 644 "$source_dir/docs"/*.md "$source_dir/docs"/*.png "$tree/docs/"
install -m 644 "$source_dir/packaging/pipewire/calvetra-widener.conf" "$tree/docs/"
install -m 644 "$work/copyright" "$tree/licences/copyright"
install -m 644 "$source_dir/Resources/fonts"/LICENSE-*.txt "$tree/licences/"
if [[ -f /usr/share/common-licenses/GPL-3 ]]; then
    install -m 644 /usr/share/common-licenses/GPL-3 "$tree/licences/GPL-3"
fi
install -m 755 "$source_dir/scripts/install-user.sh" "$tree/install.sh"

archive="$out/$name.tar.gz"
tar -C "$work/archive" --owner=0 --group=0 --numeric-owner --sort=name -czf "$work/archive.tar.gz" "$name"
mv "$work/archive.tar.gz" "$archive"
echo "built $archive"

if [[ "$runLintian" == --lintian ]]; then
    # Errors and warnings fail the build; the info level is shown too, and the package test
    # requires it to name no hardening flag.
    lintian --fail-on error,warning --display-info "$deb"
    echo "lintian: no errors or warnings"
fi
