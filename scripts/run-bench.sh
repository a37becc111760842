#!/usr/bin/env bash
# Builds and runs the processing benchmark in the given build folder; extra arguments go
# to Google Benchmark (e.g. --benchmark_filter=every).
set -euo pipefail
build=${1:-build}
shift || true
cmake --build "$build" --target calvetra-bench --parallel "$(nproc)"
"$build/tools/bench/calvetra-bench" "$@"

# One preset step in a folder of 5000 presets (the folder is scanned afresh on every step).
echo
cmake --build "$build" --target calvetra-preset-bench --parallel "$(nproc)"
"$build/tools/preset-bench/calvetra-preset-bench" "$@"
