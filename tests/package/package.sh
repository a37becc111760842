#!/usr/bin/env bash
# Builds the Debian package and the portable archive with scripts/make-package.sh (lintian
# included) into a folder of its own, then checks them as a user's system would see them:
# the package's fields and layout unpacked with dpkg-deb -x, desktop-file-validate, appstreamcli,
# the manual pages, the copyright file, the icons, both programs' --version, the unpacked
# bundles and presets in our host test, the unpacked app's window finding the factory presets,
# and the archive's install.sh in a private HOME.
# Usage: package.sh BUILD_DIR ARTEFACTS_DIR HOST_TESTS
set -uo pipefail

build=$(realpath "$1") artefacts=$(realpath "$2") hostTests=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=/dev/null
source "$build/package.env"
version=$CALVETRA_VERSION

work=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-package-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

check()
{
    local text=$1
    shift
    if "$@"; then echo "ok   $text"; else echo "FAIL $text"; failures=$((failures + 1)); fi
}

started=$SECONDS
if ! "$source_dir/scripts/make-package.sh" "$build" "$artefacts" "$work/out" --lintian > "$work/make-package.log" 2>&1; then
    cat "$work/make-package.log"
    echo "FAIL make-package.sh"
    exit 1
fi
echo "ok   make-package.sh built both files and lintian passed in $((SECONDS - started)) s"
sed -n 's/^/     lintian: /p' < <(grep -E '^[WIEPX]: ' "$work/make-package.log")
check "lintian finds every binary hardened (no hardening-* tag)" eval '! grep -qE "^[WIEPX]: .*hardening-" "$work/make-package.log"'

deb="$work/out/calvetra_${version}_amd64.deb"
archive="$work/out/calvetra-$version-linux-x86_64.tar.gz"
check "the package is named calvetra_${version}_amd64.deb" test -f "$deb"
check "the archive is named calvetra-$version-linux-x86_64.tar.gz" test -f "$archive"
[[ -f "$deb" && -f "$archive" ]] || exit 1

# ---- Fields -----------------------------------------------------------------------------
fieldIs() { [[ "$(dpkg-deb -f "$deb" "$1")" == "$2" ]]; }
check "Package: calvetra" fieldIs Package calvetra
check "Version: $version (the CMake project version)" fieldIs Version "$version"
check "Architecture: amd64" fieldIs Architecture amd64
depends=$(dpkg-deb -f "$deb" Depends)
echo "     Depends: $depends"
# dpkg-shlibdeps writes versioned alternatives from the libraries' symbols files.
check "Depends comes from dpkg-shlibdeps (libc6 and ALSA with versions)" \
    eval '[[ "$depends" == *"libc6 (>= "* && "$depends" == *"libasound2 (>= "* ]]'

# ---- Layout -----------------------------------------------------------------------------
root="$work/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
expected=(
    usr/bin/calvetra
    usr/bin/calvetra-render
    usr/lib/lv2/Calvetra.lv2/manifest.ttl
    usr/lib/lv2/Calvetra.lv2/dsp.ttl
    usr/lib/lv2/Calvetra.lv2/libCalvetra.so
    usr/lib/vst3/Calvetra.vst3/Contents/x86_64-linux/Calvetra.so
    "usr/share/applications/$CALVETRA_APPSTREAM_ID.desktop"
    "usr/share/metainfo/$CALVETRA_APPSTREAM_ID.metainfo.xml"
    usr/share/icons/hicolor/scalable/apps/calvetra.svg
    usr/share/man/man1/calvetra.1.gz
    usr/share/man/man1/calvetra-render.1.gz
    usr/share/doc/calvetra/copyright
    usr/share/doc/calvetra/changelog.gz
    usr/share/doc/calvetra/calvetra-widener.conf
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/calvetra.png")
done
for preset in "$source_dir/presets"/*.varnokST; do
    name=$(basename "$preset" .varnokST)
    expected+=("usr/share/vst3/presets/Ostrelind/Calvetra/$name.vstpreset" "usr/share/calvetra/presets/$name.varnokST")
done
missing=()
for path in "${expected[@]}"; do
    [[ -e "$root/$path" ]] || missing+=("$path")
done
check "dpkg-deb -x gives the layout (${#expected[@]} paths)" eval '[[ ${#missing[@]} -eq 0 ]]'
for path in "${missing[@]}"; do echo "     missing: /$path"; done
strays=$(cd "$root" && find . -mindepth 1 -maxdepth 3 -type d | grep -vE '^\./usr(/(bin|lib|share)(/.*)?)?$' || true)
check "nothing outside /usr/bin, /usr/lib and /usr/share" test -z "$strays"

# ---- Validators -------------------------------------------------------------------------
check "desktop-file-validate passes" desktop-file-validate "$root/usr/share/applications/$CALVETRA_APPSTREAM_ID.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$CALVETRA_APPSTREAM_ID.metainfo.xml" > "$work/appstream.log" 2>&1
appstreamCode=$?
sed 's/^/     appstream: /' "$work/appstream.log"
check "appstreamcli validate --no-net passes" test "$appstreamCode" -eq 0
metainfo="$root/usr/share/metainfo/$CALVETRA_APPSTREAM_ID.metainfo.xml"
check "the metainfo names release $version and a screenshot" \
    eval 'grep -q "<release version=\"$version\"" "$metainfo" && grep -q "<screenshot type=\"default\">" "$metainfo"'

# ---- Manual pages, copyright, icons, programs --------------------------------------------
manText() { MANWIDTH=100 man -l "$root/usr/share/man/man1/$1.1.gz" 2> /dev/null; }
check "man calvetra-render shows the options of --help" eval 'manText calvetra-render | grep -q -- "--preset FILE"'
check "man calvetra shows the options of --help" eval 'manText calvetra | grep -q -- "--version"'
copyright="$root/usr/share/doc/calvetra/copyright"
check "copyright is machine-readable" eval 'head -n 1 "$copyright" | grep -qF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"'
check "copyright states our licence" grep -q '^License: GPL-3$' "$copyright"
for font in "$source_dir"/Resources/fonts/*.ttf; do
    check "copyright covers $(basename "$font")" grep -q "^Files: Resources/fonts/$(basename "$font")$" "$copyright"
done
pngSize() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }
for size in 16 22 24 32 48 64 128 256; do
    check "icon ${size}x${size} is a ${size}x${size} PNG" \
        eval '[[ $(pngSize "$root/usr/share/icons/hicolor/${size}x${size}/apps/calvetra.png") == ${size}x${size} ]]'
done
check "calvetra --version says $version" eval '[[ "$("$root/usr/bin/calvetra" --version)" == "calvetra $version" ]]'
check "calvetra-render --version says $version" eval '[[ "$("$root/usr/bin/calvetra-render" --version)" == "calvetra-render $version" ]]'

# ---- The unpacked bundles and presets in lilv's tools and our host --------------------------
lv2Uri=$(sed -n 's/^<\(http[^>]*\)>$/\1/p' "$root/usr/lib/lv2/Calvetra.lv2/manifest.ttl" | head -n 1)
HOME="$work" LV2_PATH="$root/usr/lib/lv2" lv2info "$lv2Uri" > "$work/lv2info.log" 2>&1
presetLabels() { sed -n '/^[[:space:]]*Presets:/,/^[[:space:]]*$/p' "$work/lv2info.log" | sed '1d;s/^[[:space:]]*//' | grep -v '^$'; }
for preset in "$source_dir/presets"/*.varnokST; do
    name=$(basename "$preset" .varnokST)
    check "lv2info lists \"$name\" in the unpacked bundle" eval 'presetLabels | grep -qxF "$name"'
done

CALVETRA_HOST_VST3_BUNDLE="$root/usr/lib/vst3/Calvetra.vst3" \
CALVETRA_HOST_LV2_BUNDLE="$root/usr/lib/lv2/Calvetra.lv2" \
CALVETRA_HOST_VST3_PRESETS="$root/usr/share/vst3/presets/Ostrelind/Calvetra" \
CALVETRA_HOST_RENDER_TOOL="$root/usr/bin/calvetra-render" \
    "$hostTests" --gtest_filter='Formats/HostedPluginTest.*:HostPresets.*:FactoryPresets/HostPresetRender.*' \
    > "$work/host.log" 2>&1
hostCode=$?
grep -E '^\[ +(OK|FAILED) +\]' "$work/host.log" | sed 's/^/     /'
check "the unpacked bundles and presets pass the host test" test "$hostCode" -eq 0
[[ $hostCode -eq 0 ]] || tail -n 40 "$work/host.log"

# ---- The unpacked app's window in a private HOME -------------------------------------------
windowShots="$build/tests/package/window-presets"
"$source_dir/tests/package/window-presets.sh" "$root" "$windowShots" > "$work/window.log" 2>&1
windowCode=$?
grep '^\[e2e\] ok: ' "$work/window.log" | sed 's/^\[e2e\] ok: /     /'
check "the window's > finds every factory preset of the package after the first start" test "$windowCode" -eq 0
[[ $windowCode -eq 0 ]] || tail -n 60 "$work/window.log"

# ---- The archive and its install.sh ---------------------------------------------------------
mkdir "$work/unpacked" "$work/home"
tar -C "$work/unpacked" -xzf "$archive"
tree="$work/unpacked/calvetra-$version-linux-x86_64"
check "the archive holds one folder named after it" test -x "$tree/install.sh"
check "install.sh is the install script of make install" cmp -s "$tree/install.sh" "$source_dir/scripts/install-user.sh"
for item in README.md CHANGELOG.md docs/hosts.md docs/screenshot.png docs/calvetra-widener.conf licences/copyright licences/GPL-3 LV2/Calvetra.lv2/manifest.ttl \
            VST3/Calvetra.vst3 Standalone/Calvetra calvetra-render; do
    check "the archive holds $item" test -e "$tree/$item"
done
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" PATH="/usr/bin:/bin" \
    "$tree/install.sh" > "$work/install.log" 2>&1
check "install.sh succeeds" test $? -eq 0
home=$work/home
presetCount=$(ls "$source_dir/presets"/*.varnokST | wc -l)
countOf() { find "$1" -maxdepth 1 -name "$2" -type f 2> /dev/null | wc -l; }
for item in .lv2/Calvetra.lv2/manifest.ttl .vst3/Calvetra.vst3 .local/bin/calvetra .local/bin/calvetra-render \
            .local/share/applications/calvetra.desktop .local/share/icons/hicolor/256x256/apps/calvetra.png \
            .local/share/man/man1/calvetra-render.1.gz; do
    check "install.sh puts ~/$item in place" test -e "$home/$item"
done
check "install.sh puts the $presetCount .vstpreset files in ~/.vst3/presets/Ostrelind/Calvetra" \
    eval '[[ $(countOf "$home/.vst3/presets/Ostrelind/Calvetra" "*.vstpreset") -eq $presetCount ]]'
check "install.sh puts the $presetCount factory presets in the window's preset folder" \
    eval '[[ $(countOf "$home/Documents/VST3 Presets/Ostrelind/Calvetra" "*.varnokST") -eq $presetCount ]]'
check "the installed menu entry names its icon and passes desktop-file-validate" \
    eval 'grep -qx "Icon=calvetra" "$home/.local/share/applications/calvetra.desktop" && desktop-file-validate "$home/.local/share/applications/calvetra.desktop"'

echo "package checks took $((SECONDS - started)) s"
[[ $failures -eq 0 ]] && echo "package checks passed" || echo "$failures package check(s) failed"
exit "$failures"
