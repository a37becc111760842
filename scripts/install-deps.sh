#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need; quick when all are present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang libclang-rt-14-dev patch
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libgtk-3-dev libwebkit2gtk-4.0-dev libcurl4-openssl-dev
    libgtest-dev libbenchmark-dev libfftw3-dev
    jackd2 xvfb xauth xdotool imagemagick zenity lilv-utils jalv valgrind
    xserver-xorg-core xserver-xorg-video-dummy xsettingsd x11-xserver-utils
    ardour lv2-dev sordi procps calf-plugins
    gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    pipewire pipewire-bin libspa-0.2-modules
    audacity
    python3 sox libebur128-dev clang-format git ccache
    python3-fonttools fonts-dseg fonts-opendin fonts-dotgothic16 fonts-misaki
    dpkg-dev lintian appstream desktop-file-utils help2man librsvg2-bin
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
# jackd2 asks about real-time priority; answer it up front so the install never waits.
echo "jackd2 jackd/tweak_rt_limits boolean false" | as_root debconf-set-selections
# A fresh desktop often runs its own updates at first boot; wait for them rather than fail at once.
lock_wait=${CALVETRA_APT_LOCK_TIMEOUT:-600}
apt_get() { as_root apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"; }
echo "If another package manager holds the lock (a desktop's own updates), this waits up to ${lock_wait} s for it."
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
