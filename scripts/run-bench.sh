#!/usr/bin/env bash
# Builds and runs the processing benchmark in the given build folder; extra arguments go
# to Google Benchmark (e.g. --benchmark_filter=every).
set -euo pipefail
build=${1:-build}
shift || true
cmake --build "$build" --target calvetra-bench --parallel "$(nproc)"
"$build/tools/bench/calvetra-bench" "$@"
