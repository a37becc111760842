#!/usr/bin/env bash
# Usage: scripts/windows/build.sh BUILD_DIR [JOBS]   (what `make windows` runs)
#
# The Windows x64 build from a fresh clone: installs what is missing, builds the static
# third-party libraries once (cached in BUILD_DIR/third-party), cross-builds the VST3 and the
# stand-alone app with MinGW-w64 (the .vstpreset files are written through Wine after the VST3
# links), and packs the zip and the installer into BUILD_DIR/package. Each stage's time is shown.
set -euo pipefail

# Called from make, the inner build would otherwise announce every folder it enters.
unset MAKEFLAGS MFLAGS MAKELEVEL

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: build.sh BUILD_DIR [JOBS]}
jobs=${2:-2}
config=Release
juce_dir=${JUCE_DIR:-/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5}

stage()
{
    local name=$1 started=$SECONDS
    shift
    "$@"
    echo "windows: $name took $((SECONDS - started)) s"
}

stage "installing packages" "$source_dir/scripts/windows/install-deps.sh"

mkdir -p "$build"
build=$(realpath "$build")

stage "third-party libraries" env JOBS="$jobs" "$source_dir/scripts/windows/build-third-party.sh" "$build/third-party"

configure()
{
    cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=$config \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/windows/mingw-w64-x86_64.cmake" \
        -DCALVETRA_WINDOWS_THIRD_PARTY="$build/third-party/prefix" \
        -DJUCE_DIR="$juce_dir" > /dev/null
}

stage "configuring" configure

stage "building" cmake --build "$build" --target Calvetra_VST3 Calvetra_Standalone --parallel "$jobs"

stage "packing" "$source_dir/scripts/windows/package.sh" "$build"
