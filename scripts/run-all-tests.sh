#!/usr/bin/env bash
# Every test of `make test`: CTest in the Release tree, then the bounded fuzz run and the
# ThreadSanitizer stress test. Most of CTest's time is spent waiting on X servers, JACK and hosts,
# so the two checked trees compile meanwhile at the lowest priority: they take the cores the tests
# leave idle and never the ones the tests are using.
# Usage: run-all-tests.sh BUILD TSAN_BUILD FUZZ_BUILD JOBS FUZZ_RUNS
set -euo pipefail

build=$1
tsan_build=$2
fuzz_build=$3
jobs=$4
fuzz_runs=$5
root=$(cd "$(dirname "$0")/.." && pwd)

started=$SECONDS
stage() { echo "make test: $1 after $((SECONDS - started)) s"; }

mkdir -p "$tsan_build"
checked_log="$tsan_build/checked-builds.log"
fuzz_ready="$tsan_build/.fuzz-built-for-make-test"
rm -f "$fuzz_ready"

# Its own process group, so that stopping it stops every compiler it started; not its own
# session, since the kernel shares the processor fairly between sessions whatever their nice
# value (autogroups), and the builder must only take what the tests and the fuzz run leave. The
# fuzz tree comes first: of the two fuzz targets one ends well before the other, and the
# ThreadSanitizer tree, still compiling, takes the core it leaves.
set -m
nice -n 19 bash -c '
    set -e
    "$1/scripts/run-fuzz.sh" "$3" "$4" 0 build
    touch "$5"
    "$1/scripts/run-sanitized.sh" thread "$2" "$4" build
' checked-builds "$root" "$tsan_build" "$fuzz_build" "$jobs" "$fuzz_ready" > "$checked_log" 2>&1 < /dev/null &
builder=$!
set +m
stop_builder() { kill -TERM -- "-$builder" 2> /dev/null || true; }
trap stop_builder EXIT

builder_failed() {
    tail -n 80 "$checked_log" >&2
    echo "make test: building the fuzz and ThreadSanitizer trees failed (log: $checked_log)" >&2
    exit 1
}

if ! "$root/scripts/run-ctest.sh" "$build"; then
    stage "unit tests FAILED"
    exit 1
fi
stage "unit tests passed"

while [[ ! -e $fuzz_ready ]]; do
    if ! kill -0 "$builder" 2> /dev/null; then
        wait "$builder" || builder_failed
        [[ -e $fuzz_ready ]] || builder_failed
    fi
    sleep 2
done
stage "fuzz tree built"

"$root/scripts/run-fuzz.sh" "$fuzz_build" "$jobs" "$fuzz_runs" run
stage "fuzz run passed"

wait "$builder" || builder_failed
trap - EXIT
stage "ThreadSanitizer tree built"

"$root/scripts/run-sanitized.sh" thread "$tsan_build" "$jobs" run
stage "ThreadSanitizer run passed"
