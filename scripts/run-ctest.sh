#!/usr/bin/env bash
# Runs CTest under a private X server with a private HOME, so no user's settings are touched.
set -euo pipefail
build=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-test-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
cd "$build"
HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 -j "$(nproc)"
