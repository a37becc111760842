#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own tree and runs each for a bounded
# number of executions on a copy of its seed corpus. Exits non-zero on any finding.
# Usage: run-fuzz.sh [BUILD_DIR] [JOBS] [RUNS] [all|build|run]
set -euo pipefail

build=${1:-build-fuzz}
jobs=${2:-2}
runs=${3:-100000}
phase=${4:-all}
max_len=65536
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang++ > /dev/null || ! command -v clang > /dev/null; then
    echo "run-fuzz: clang is missing (run 'make deps')" >&2
    exit 1
fi

mkdir -p "$build"
build=$(cd "$build" && pwd)

fuzzers=(state_fuzz audio_read_fuzz)
corpora=(tests/fuzz/corpus tests/fuzz/corpus-audio)

build_fuzzers() {
    # The tree must be a clang fuzzer configuration; a cache from any other set-up cannot be
    # switched over, so it is dropped (this directory belongs to the fuzz build alone).
    local cache="$build/CMakeCache.txt"
    if [[ -f "$cache" ]] && ! { grep -q '^CALVETRA_SANITIZE:STRING=fuzzer$' "$cache" \
                                && grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$cache"; }; then
        rm -rf "$cache" "$build/CMakeFiles"
    fi

    # Configuring every time is quick once the tree exists and picks up new source files.
    if ! CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCALVETRA_SANITIZE=fuzzer > "$build/configure.log" 2>&1; then
        cat "$build/configure.log" >&2
        echo "run-fuzz: configuring $build failed" >&2
        exit 1
    fi

    if ! cmake --build "$build" --target "${fuzzers[@]}" --parallel "$jobs" > "$build/build.log" 2>&1; then
        tail -n 60 "$build/build.log" >&2
        echo "run-fuzz: building ${fuzzers[*]} failed" >&2
        exit 1
    fi
}

[[ $phase == run ]] || build_fuzzers
[[ $phase == build ]] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

# One single-threaded process per target, all at once: there are as few targets as cores.
pids=()
for i in "${!fuzzers[@]}"; do
    name=${fuzzers[$i]}
    corpus="$work/$name-corpus"
    mkdir -p "$corpus"
    cp "${corpora[$i]}"/* "$corpus/"
    "$build/tests/fuzz/$name" -runs="$runs" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=64 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
        "$corpus" > "$build/$name.log" 2>&1 < /dev/null &
    pids[$i]=$!
done

status=0
for i in "${!fuzzers[@]}"; do
    name=${fuzzers[$i]}
    log="$build/$name.log"
    result=0
    wait "${pids[$i]}" || result=$?

    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)

    if [[ $result -ne 0 ]]; then
        tail -n 60 "$log" >&2
        echo "$name: FINDING after ${executions:-?} executions (exit $result); inputs kept in $findings"
        status=1
    else
        echo "$name: ${executions:-?} executions, ${speed:-?} exec/s, no findings"
    fi
done

if [[ $status -eq 0 ]]; then
    echo "run-fuzz: passed"
else
    echo "run-fuzz: FAILED"
fi
exit $status
