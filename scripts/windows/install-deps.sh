#!/usr/bin/env bash
# Usage: scripts/windows/install-deps.sh   (quick when all are present)
#
# The Debian packages the Windows cross build needs on top of nothing: Debian's JUCE (its CMake
# files and juceaide), MinGW-w64 with posix threads and its zlib, dpkg-dev and xz for
# `apt-get source`, Wine to run the build's own Windows programs, zip and NSIS to pack.
set -euo pipefail

packages=(
    build-essential cmake juce-modules-source ccache
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    dpkg-dev xz-utils
    wine wine64
    zip nsis base-files
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo -E "$@"; fi; }
export DEBIAN_FRONTEND=noninteractive
# A fresh desktop often runs its own updates at first boot; wait for them rather than fail at once.
lock_wait=${CALVETRA_APT_LOCK_TIMEOUT:-600}
apt_get() { as_root apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"; }
echo "If another package manager holds the lock (a desktop's own updates), this waits up to ${lock_wait} s for it."
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
