#!/usr/bin/env bash
# Runs the LV2 plug-in in the console jalv on a private dummy JACK server, a few seconds with
# Width set on the command line by its port symbol; jalv lists its controls and is stopped the
# way a user does (Ctrl+C): the plug-in must load with all 50 controls under their symbols, each
# at its value (Width as set, the rest at their defaults), and let jalv exit cleanly.
# Usage: jalv-host.sh ARTEFACTS_DIR WORK_DIR
set -uo pipefail

# shellcheck source=lv2-console.sh
source "$(dirname "$0")/lv2-console.sh"
lv2_console_setup "$1" "$2"
server="calvetra-jalv-$$"
export JACK_DEFAULT_SERVER=$server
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
stdbuf -oL jalv -c width=0 "$uri" < "$work/commands" > "$work/jalv.log" 2>&1 &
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
# The controls command lists each control as "symbol = value".
listedAllControls() { [[ $(grep -cE '^(> )?[a-z][a-z0-9]* = ' "$work/jalv.log") -ge 50 ]]; }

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
check "jalv exited cleanly (exit $code)" test "$code" -eq 0
check "jalv loaded Calvetra" grep -q "Calvetra" "$work/jalv.log"
value() { sed -n "s/^\(> \)\?$1 = \([-0-9.]*\).*/\2/p" "$work/jalv.log" | tail -n 1; }
check "jalv holds Width at 0 as set (read $(value width))" test "$(value width)" = "0.000000"
controls=$(grep -oE '^(> )?[a-z][a-z0-9]* = ' "$work/jalv.log" | sed 's/^> //' | sort -u | wc -l)
check "jalv lists all 50 controls by their symbols ($controls)" test "$controls" -eq 50
# Every other control at the default the bundle declares for it: jalv shows the real values.
while read -r symbol default; do
    [[ $symbol == width ]] && continue
    check "jalv lists $symbol = $default ($(value "$symbol"))" \
        awk -v a="$(value "$symbol")" -v b="$default" 'BEGIN { exit !(a != "" && a - b < 1e-4 && b - a < 1e-4) }'
done < <(tr -d '\n' < "$LV2_PATH/Calvetra.lv2/dsp.ttl" | grep -oE 'lv2:symbol "[a-z]+" ;[[:space:]]*lv2:name "[^"]*" ;[[:space:]]*lv2:default [-0-9.eE]+' \
             | sed -E 's/lv2:symbol "([a-z]+)".*lv2:default ([-0-9.eE]+)/\1 \2/')

exit "$failures"
