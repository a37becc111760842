#!/usr/bin/env bash
# Hunts for flaky tests: the unit suite (everything but the tests labelled host, e2e, package and slow) five
# times over with two jobs, stopping at the first failure, then once with four jobs, more processes
# than cores, so order and timing dependencies between tests show. A private X server and HOME,
# as in run-ctest.sh.
# Usage: run-stress.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")

if [[ ${2:-} != --under-x ]]; then
    home=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-stress-home.XXXXXX")
    trap 'rm -rf "$home"' EXIT
    HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" --under-x
    exit
fi

cd "$build"

for jobs in "-j2 --repeat until-fail:5" "-j4"; do
    started=$SECONDS
    echo "stress: ctest $jobs"
    # shellcheck disable=SC2086  # the job options are words on purpose
    ctest --output-on-failure --timeout 600 -LE 'host|e2e|package|slow' $jobs
    echo "stress: ctest $jobs passed in $((SECONDS - started)) s"
done
