#!/usr/bin/env bash
# Builds and runs the benchmarks in the given build folder: the processor and the editor's
# painting in-process (under a private X server, since the status-hint case rests a pointer on
# a knob), then our LV2 bundle against external plug-ins through the same hosting classes (Calf Stereo Tools from
# Debian's calf-plugins unless --plugin names others). Extra arguments go to Google Benchmark
# (e.g. --benchmark_filter=every); --plugin PATH_OR_URI goes to the comparison only.
set -euo pipefail
build=${1:-build}
shift || true

bench_args=()
compare_args=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --plugin) compare_args+=("$1" "${2:?--plugin needs a path or a URI}"); shift 2 ;;
        --plugin=*) compare_args+=("$1"); shift ;;
        *) bench_args+=("$1"); compare_args+=("$1"); shift ;;
    esac
done

# The default plug-in to compare against; only the benchmark needs it, so `make deps` does not.
if [[ "$(dpkg-query -W -f='${Status}' calf-plugins 2>/dev/null || true)" != "install ok installed" ]]; then
    echo "Installing calf-plugins for the comparison"
    as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo -E "$@"; fi; }
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y -qq --no-install-recommends calf-plugins \
        || { as_root apt-get update -qq && as_root apt-get install -y -qq --no-install-recommends calf-plugins; } \
        || echo "calf-plugins could not be installed; the comparison times Calvetra only"
fi

cmake --build "$build" --target calvetra-bench calvetra-bench-compare --parallel "$(nproc)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/bench/calvetra-bench" ${bench_args[@]+"${bench_args[@]}"}
echo
"$build/tools/bench-compare/calvetra-bench-compare" ${compare_args[@]+"${compare_args[@]}"}

# Our own two plug-in formats run the same processor: the LV2 against the VST3 of this build,
# setting for setting, should read 1.00x.
echo
echo "Calvetra's LV2 against its VST3:"
"$build/tools/bench-compare/calvetra-bench-compare" --formats --plugin "$build/Calvetra_artefacts/Release/VST3/Calvetra.vst3" \
    ${bench_args[@]+"${bench_args[@]}"}

# One preset step in a folder of 5000 presets (the folder is scanned afresh on every step).
echo
cmake --build "$build" --target calvetra-preset-bench --parallel "$(nproc)"
"$build/tools/preset-bench/calvetra-preset-bench" ${bench_args[@]+"${bench_args[@]}"}

# The stand-alone app's CPU share with its window open: live scope, silence, pointer on a knob.
echo
cmake --build "$build" --target Calvetra_Standalone --parallel "$(nproc)"
"$(dirname "$0")/measure-ui-cpu.sh" "$build/Calvetra_artefacts/Release/Standalone/Calvetra"
