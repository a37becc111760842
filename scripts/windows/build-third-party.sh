#!/usr/bin/env bash
# Usage: scripts/windows/build-third-party.sh THIRD_PARTY_DIR   (prefix is THIRD_PARTY_DIR/prefix; pass it as -DCALVETRA_WINDOWS_THIRD_PARTY)
#
# Static MinGW-w64 builds of the libraries Debian's JUCE takes from the system instead of its own
# copies (libpng, libjpeg-turbo, flac, libogg, libvorbis; zlib comes as libz-mingw-w64-dev), made
# from Debian's own source packages with the Windows toolchain. Each library is built once: a
# stamp per library, tied to this script's contents, lets later builds skip it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain="$root/cmake/windows/mingw-w64-x86_64.cmake"

[[ $# -eq 1 ]] || { echo "usage: $0 THIRD_PARTY_DIR" >&2; exit 2; }
mkdir -p "$1"
top=$(cd "$1" && pwd)
prefix="$top/prefix"
jobs=${JOBS:-2}
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)

libraries=(libogg libvorbis flac libpng1.6 libjpeg-turbo)

is_built() { [[ -f "$prefix/.stamps/$1" && "$(cat "$prefix/.stamps/$1")" == "$recipe" ]]; }

todo=()
for lib in "${libraries[@]}"; do
    is_built "$lib" || todo+=("$lib")
done

if [[ ${#todo[@]} -eq 0 ]]; then
    echo "Windows third-party libraries: cached in $prefix"
    exit 0
fi

# apt-get source needs deb-src lines; they live in a private configuration and state beside the
# sources, made from the machine's Debian entries, so the machine's own apt setup stays untouched.
apt_dir="$top/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
: > "$apt_dir/sources.list"
rm -f "$apt_dir/sources.list.d/"*

if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -F debian | sed -E 's/^deb([[:space:]])/deb-src\1/' >> "$apt_dir/sources.list" || true
fi

for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # Only files naming Debian's archive alone: other vendors' repositories have no sources to give.
    grep -E '^URIs:' "$f" | grep -qvF debian && continue
    grep -qE '^URIs:' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done

for f in /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    grep -E '^deb[[:space:]]' "$f" | grep -F debian | sed -E 's/^deb([[:space:]])/deb-src\1/' >> "$apt_dir/sources.list" || true
done

cat > "$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State "$apt_dir/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir/cache";
CONF
# Run as root, apt downloads as its _apt user, which may not write into this tree.
[[ $(id -u) -eq 0 ]] && echo 'APT::Sandbox::User "root";' >> "$apt_dir/apt.conf"

export APT_CONFIG="$apt_dir/apt.conf"

if [[ ! -f "$apt_dir/updated" ]]; then
    apt-get update -qq
    touch "$apt_dir/updated"
fi

src_dir="$top/src"
mkdir -p "$src_dir" "$prefix/.stamps"


fetch() {
    # The newest version the archive still serves: a mirror's index can name a security update
    # whose files it does not have yet, so older versions are tried in turn.
    local pkg=$1 version
    if [[ ! -f "$src_dir/$pkg/.fetched" ]]; then
        for version in $(apt-cache showsrc "$pkg" | awk '/^Version:/ { print $2 }' | sort -V -r -u); do
            rm -rf "$src_dir/$pkg"
            mkdir -p "$src_dir/$pkg"
            if (cd "$src_dir/$pkg" && apt-get source -qq "$pkg=$version" > /dev/null 2>&1); then
                echo "$version" > "$src_dir/$pkg/.fetched"
                break
            fi
            echo "  $pkg $version: not served, trying an older version" >&2
        done
        [[ -f "$src_dir/$pkg/.fetched" ]] || { echo "Could not fetch the source of $pkg" >&2; exit 1; }
    fi
    find "$src_dir/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1
}

cmake_build() {
    local name=$1 source=$2
    shift 2
    local build="$top/build/$name"
    rm -rf "$build"
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCALVETRA_WINDOWS_THIRD_PARTY="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" > "$top/build/$name.log"
    cmake --build "$build" --parallel "$jobs" >> "$top/build/$name.log"
    cmake --install "$build" >> "$top/build/$name.log"
}

mark() { echo "$recipe" > "$prefix/.stamps/$1"; }

mkdir -p "$top/build"

for lib in "${libraries[@]}"; do
    is_built "$lib" && continue
    echo "Building $lib for Windows (static)"
    fetch "$lib" > /dev/null
    source=$(fetch "$lib")

    case "$lib" in
        libogg)
            cmake_build libogg "$source" -DINSTALL_DOCS=OFF
            ;;
        libvorbis)
            cmake_build libvorbis "$source"
            ;;
        flac)
            cmake_build flac "$source" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
                -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF
            ;;
        libpng1.6)
            cmake_build libpng "$source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON
            ;;
        libjpeg-turbo)
            # Without SIMD: no assembler needed, and the app only decodes the odd small picture.
            cmake_build libjpeg-turbo "$source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
                -DWITH_SIMD=OFF -DWITH_CRT_DLL=ON
            # The framework reads the library's internals (it defines JPEG_INTERNALS), and declares
            # the library inside a namespace of its own, where Windows' rpcndr.h `boolean` is not seen:
            # jconfig.h's own typedef must not hide behind rpcndr.h's guard.
            cp "$source/jpegint.h" "$prefix/include/"
            sed -i -E '/#ifndef __RPCNDR_H__/{N;N;s/#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)\n#endif/\1/}' "$prefix/include/jconfig.h"
            grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" \
                || { echo "jconfig.h: no unconditional boolean typedef" >&2; exit 1; }
            ;;
    esac

    mark "$lib"
done

echo "Windows third-party libraries: built in $prefix"
