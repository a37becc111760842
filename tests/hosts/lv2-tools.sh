#!/usr/bin/env bash
# lilv's own command-line tools, which only speak control ports: lv2apply renders a test file
# with one setting by its port symbol, and the result must equal calvetra-render with the same
# setting from the first sample on (the plug-in starts at what the host set, with no glide);
# lv2bench must load and run the plug-in.
# Usage: lv2-tools.sh ARTEFACTS_DIR RENDER_TOOL WORK_DIR
set -uo pipefail

render=$2
# shellcheck source=lv2-console.sh
source "$(dirname "$0")/lv2-console.sh"
lv2_console_setup "$1" "$3"

# Two seconds of a different tone on each side, 32-bit float, so nothing is lost to rounding.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/in.wav" synth 2 sine 440 sine 1320 vol 0.5

for setting in "width 0.5" "midside 1" "sidevol 1.6"; do
    read -r symbol value <<< "$setting"
    name="$symbol-$value"
    timeout 120 lv2apply -i "$work/in.wav" -o "$work/$name.lv2.wav" -c "$symbol" "$value" "$uri" \
        > "$work/$name.lv2apply.log" 2>&1
    code=$?
    check "lv2apply runs Calvetra with -c $symbol $value (exit $code)" test "$code" -eq 0
    "$render" "$work/in.wav" "$work/$name.render.wav" --set "$symbol=$value" > "$work/$name.render.log" 2>&1 \
        || { echo "FAIL calvetra-render --set $symbol=$value"; cat "$work/$name.render.log"; failures=$((failures + 1)); continue; }
    # Every sample: nothing may glide in from the defaults at the start.
    report=$(python3 "$(dirname "$0")/compare-wav.py" "$work/$name.lv2.wav" "$work/$name.render.wav")
    echo "     $setting: $report"
    read -r _ framesA framesB _ diff _ <<< "$report"
    check "lv2apply keeps the file's length ($framesA frames)" test "$framesA" = "$framesB"
    check "lv2apply -c $symbol $value sounds as calvetra-render --set $symbol=$value (max difference $diff)" \
        python3 -c "import sys; sys.exit(0 if float('$diff') <= 1e-6 else 1)"
done

timeout 120 lv2bench -n 48000 "$uri" > "$work/lv2bench.log" 2>&1
code=$?
cat "$work/lv2bench.log"
check "lv2bench runs Calvetra (exit $code)" test "$code" -eq 0
check "lv2bench reports a time for Calvetra" grep -qF "$uri" "$work/lv2bench.log"

[[ $failures -eq 0 ]] && echo "lilv tool checks passed" || echo "$failures lilv tool check(s) failed"
exit "$failures"
