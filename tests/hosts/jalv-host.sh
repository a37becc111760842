#!/usr/bin/env bash
# Runs the LV2 plug-in in jalv on a private dummy JACK server. The console jalv runs it a few
# seconds with Width set on the command line, lists its controls and is stopped the way a user
# does (Ctrl+C): the plug-in must load with all its controls under the names docs/hosts.md gives,
# take the value from the command line, and let jalv exit cleanly. Then jalv with its window
# must hear every value from the plug-in, after loading it and after restoring a state.
# Usage: jalv-host.sh ARTEFACTS_DIR WORK_DIR
set -uo pipefail

artefacts=$(realpath "$1")
work=$2
rm -rf "$work" && mkdir -p "$work/home"
export HOME="$work/home"
export LV2_PATH="$artefacts/LV2"
# The console jalv gets no display; jalv with a window uses the test's X server, or its own.
# Not unset: the framework then tries display :0, which on a test machine can be another test's
# X server, and the plug-in's host dies with it. No server answers to this name.
display=${DISPLAY:-}
export DISPLAY=none
uri=$(sed -n 's/^<\(http[^>]*\)>$/\1/p' "$LV2_PATH/Calvetra.lv2/manifest.ttl" | head -n 1)
server="calvetra-jalv-$$"
export JACK_DEFAULT_SERVER=$server
failures=0
# A jalv that died early must not take this script with it through a write to its pipe.
trap '' PIPE

jackd -n "$server" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jackPid=$!
jalvPid=
cleanup() {
    [[ -n $jalvPid ]] && kill "$jalvPid" 2> /dev/null
    kill "$jackPid" 2> /dev/null
    wait "$jackPid" 2> /dev/null
}
trap cleanup EXIT

for _ in $(seq 50); do
    jack_lsp > /dev/null 2>&1 && break
    sleep 0.1
done

# jalv reads commands from its standard input; a pipe that stays open keeps it running.
mkfifo "$work/commands"
stdbuf -oL jalv -c calvetra_width=0 "$uri" < "$work/commands" > "$work/jalv.log" 2>&1 &
jalvPid=$!
exec 3> "$work/commands"
# Waits up to 20 s (a loaded machine starts jalv slowly) until COMMAND succeeds.
waitFor() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
listedAllControls() { [[ $(grep -cE '^(> )?calvetra_[a-z]+ = ' "$work/jalv.log") -ge 42 ]]; }

waitFor grep -q '^Block length' "$work/jalv.log"
sleep 2
echo "controls" >&3
waitFor listedAllControls
kill -INT "$jalvPid"
for _ in $(seq 50); do kill -0 "$jalvPid" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$jalvPid" 2> /dev/null; then
    echo "FAIL jalv did not exit within 5 s of Ctrl+C"
    failures=$((failures + 1))
fi
wait "$jalvPid"
code=$?
jalvPid=
exec 3>&-

cat "$work/jalv.log"
echo "----"
check() {
    local text=$1
    shift
    if "$@"; then echo "ok   $text"; else echo "FAIL $text"; failures=$((failures + 1)); fi
}
check "jalv exited cleanly (exit $code)" test "$code" -eq 0
check "jalv loaded Calvetra" grep -q "Calvetra" "$work/jalv.log"
value() { sed -n "s/^$1 = \([-0-9.]*\).*/\1/p" "$work/jalv.log" | tail -n 1; }
check "jalv holds Width at 0 as set (read $(value calvetra_width))" test "$(value calvetra_width)" = "0.000000"
controls=$(grep -oE '^(> )?calvetra_[a-z]+ = ' "$work/jalv.log" | sed 's/^> //' | sort -u | wc -l)
check "jalv lists all 42 controls as calvetra_<id> ($controls)" test "$controls" -eq 42

# jalv with its generic window listens on the plug-in's notify port. The plug-in must tell it
# every value after instantiation (the one from the command line and the defaults) and after a
# state restore (a state Ardour saved with Width 0 and Output Gain 0.5).
# Line-buffered, so Ctrl+C loses none of the dump.
listen() {
    local name=$1
    shift
    if [[ -n $display ]]; then
        DISPLAY=$display stdbuf -oL jalv.gtk3 -d "$@" > "$work/$name.log" 2>&1 &
    else
        xvfb-run -a -s "-screen 0 1024x768x24" stdbuf -oL jalv.gtk3 -d "$@" > "$work/$name.log" 2>&1 &
    fi
    local runner=$!
    heardAll() { [[ $(grep -c '^## Plugin => UI' "$work/$name.log") -ge 42 ]]; }
    waitFor heardAll
    sleep 0.5
    # Ctrl+C to jalv itself: the process started here, or its child under xvfb-run.
    for pid in "$runner" $(pgrep -P "$runner" -x jalv.gtk3); do
        [[ $(cat "/proc/$pid/comm" 2> /dev/null) == jalv.gtk3 ]] && kill -INT "$pid"
    done
    for _ in $(seq 50); do kill -0 "$runner" 2> /dev/null || break; sleep 0.1; done
    kill "$runner" 2> /dev/null
    wait "$runner" 2> /dev/null
    # The last value the plug-in sent for each property, as "id value".
    awk '/^## Plugin => UI/ { fromPlugin = 1 } /^## UI => Plugin/ { fromPlugin = 0 }
         fromPlugin && /patch:property/ { sub (/.*calvetra:/, ""); sub (/>.*/, ""); property = $0 }
         fromPlugin && /patch:value/ && property != "" { split ($0, v, "\""); last[property] = v[2]; property = "" }
         END { for (p in last) print p, last[p] }' "$work/$name.log" | sort > "$work/$name.values"
}
heard() { sed -n "s/^$2 //p" "$work/$1.values"; }
expectHeard() {
    local run=$1 id=$2 value=$3
    check "$run: jalv heard $id = $value ($(heard "$run" "$id"))" test "$(heard "$run" "$id")" = "$value"
}

listen instantiated -c calvetra_width=0 "$uri"
check "instantiated: the plug-in told jalv all 42 values ($(wc -l < "$work/instantiated.values"))" \
    test "$(wc -l < "$work/instantiated.values")" -eq 42
expectHeard instantiated width 0.0
expectHeard instantiated output 1.0
expectHeard instantiated scheme 1.0
expectHeard instantiated leftphase 20000.0

listen restored -l "$(dirname "$0")/narrow-state"
check "restored: the plug-in told jalv all 42 values ($(wc -l < "$work/restored.values"))" \
    test "$(wc -l < "$work/restored.values")" -eq 42
expectHeard restored width 0.0
expectHeard restored output 0.5
expectHeard restored scheme 1.0
exit "$failures"
