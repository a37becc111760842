#!/usr/bin/env bash
# Builds the threading stress test under a sanitizer and runs it; any sanitizer report or
# test failure makes the run fail.
# Usage: run-sanitized.sh thread|address BUILD_DIR JOBS [all|build|run]
set -euo pipefail

kind=${1:-thread}
build=${2:-build-tsan}
jobs=${3:-2}
phase=${4:-all}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(scope_stress_test)

if [[ $phase != run ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALVETRA_SANITIZE="$kind" > /dev/null
    cmake --build "$build" --target "${targets[@]}" --parallel "$jobs"
fi
[[ $phase == build ]] && exit 0

home=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-sanitized-home.XXXXXX")
trap 'rm -rf "$home"' EXIT

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/stress/tsan.supp"
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

# The tests need no window, but JUCE's GUI start-up is happier with a display to talk to.
wrapper=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    wrapper=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

# Newer kernels randomise mmap more than ThreadSanitizer's fixed layout allows.
if [ "$kind" = thread ] && command -v setarch > /dev/null && setarch "$(uname -m)" -R true 2> /dev/null; then
    wrapper+=(setarch "$(uname -m)" -R)
fi

for target in "${targets[@]}"; do
    binary=$(find "$build/tests" -type f -name "$target" -perm -u+x | head -n 1)
    echo "== $target under $kind sanitizer"
    HOME="$home" "${wrapper[@]}" "$binary"
done
