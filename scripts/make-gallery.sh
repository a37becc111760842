#!/usr/bin/env bash
# Redraws docs/controls.png, the picture of every knob kind and toggle in all eight colour schemes.
# Usage: scripts/make-gallery.sh [build-dir]   (default: build)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
cd "$here"

[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target lookandfeel_tests -j2

run=()
[[ -n "${DISPLAY:-}" ]] || run=(xvfb-run -a)
CALVETRA_GALLERY_OUT="$here/docs/controls.png" "${run[@]}" "$build/tests/lookandfeel_tests" --gtest_filter='Gallery.*'
echo "wrote docs/controls.png"
