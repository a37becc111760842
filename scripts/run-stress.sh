#!/usr/bin/env bash
# Hunts for flaky tests: the unit suite (everything but the tests labelled host, e2e, package and slow) five
# times over with two jobs, stopping at the first failure, then once with four jobs, more processes
# than cores, so order and timing dependencies between tests show. A private X server and HOME,
# as in run-ctest.sh.
set -euo pipefail
build=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-stress-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
cd "$build"

run() {
    local started=$SECONDS
    echo "stress: ctest $*"
    ctest --output-on-failure --timeout 600 -LE 'host|e2e|package|slow' "$@"
    echo "stress: ctest $* passed in $((SECONDS - started)) s"
}

export -f run
HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c 'set -e; run -j2 --repeat until-fail:5; run -j4'
