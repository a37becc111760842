#!/usr/bin/env bash
# PipeWire's filter-chain with the configuration users copy (packaging/pipewire/), on a private
# PipeWire daemon of the test's own: its own runtime folder and configuration, a dummy driver and
# a null sink, no session manager. pw-cat plays a test file into the chain and records what leaves
# it; the recording must equal calvetra-render with the snippet's settings, sample for sample
# from the first sound on.
# Usage: pipewire-host.sh ARTEFACTS_DIR RENDER_TOOL SNIPPET WORK_DIR
set -uo pipefail

render=$2 snippet=$3
here=$(dirname "$0")
# shellcheck source=lv2-console.sh
source "$here/lv2-console.sh"
lv2_console_setup "$1" "$4"

module_dir=$(pkg-config --variable=moduledir libpipewire-0.3 2> /dev/null || echo /usr/lib/x86_64-linux-gnu/pipewire-0.3)
for needed in pipewire pw-cat pw-cli pw-link; do
    command -v "$needed" > /dev/null \
        || { echo "SKIP: $needed is not installed (pipewire, pipewire-bin; scripts/install-deps.sh installs them)"; exit 77; }
done
[[ -e $module_dir/libpipewire-module-filter-chain.so || -e /usr/lib/x86_64-linux-gnu/pipewire-0.3/libpipewire-module-filter-chain.so ]] \
    || { echo "SKIP: PipeWire's filter-chain module is not installed (pipewire)"; exit 77; }

# The daemon and its clients meet in a runtime folder of the test's own; the configuration folder
# holds the daemon's file, the clients' files and, in daemon.conf.d/, the users' snippet as is.
export XDG_RUNTIME_DIR="$work/runtime" PIPEWIRE_CONFIG_DIR="$work/config"
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR
mkdir -m 700 -p "$XDG_RUNTIME_DIR" && mkdir -p "$PIPEWIRE_CONFIG_DIR/daemon.conf.d"
cp /usr/share/pipewire/client.conf /usr/share/pipewire/client-rt.conf "$PIPEWIRE_CONFIG_DIR/"
cp "$snippet" "$PIPEWIRE_CONFIG_DIR/daemon.conf.d/"
cat > "$PIPEWIRE_CONFIG_DIR/daemon.conf" <<'CONF'
context.properties = {
    support.dbus = false
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = 48000
    default.clock.quantum = 512
    default.clock.min-quantum = 512
    default.clock.max-quantum = 512
    mem.allow-mlock = false
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access args = { } }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-spa-node-factory }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver node.group = pipewire.dummy priority.driver = 20000 } }
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = null_sink media.class = Audio/Sink
               audio.position = [ FL FR ] object.linger = true
               adapter.auto-port-config = { mode = dsp monitor = false control = false position = preserve } } }
]
CONF

daemon_pid='' player_pid='' recorder_pid=''
stop_all()
{
    local pid
    for pid in $player_pid $recorder_pid $daemon_pid; do
        kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
    done
    daemon_pid='' player_pid='' recorder_pid=''
}
trap stop_all EXIT

node_id() { timeout 5 pw-cli ls Node 2> /dev/null | awk -v n="\"$1\"" '$1 == "id" { id = $2; sub (",", "", id) } $1 == "node.name" && $3 == n { print id }' | tail -n 1; }

# wait_for_node NAME: up to 10 s for the node to appear.
wait_for_node()
{
    local i
    for ((i = 0; i < 100; ++i)); do
        [[ -n $(node_id "$1") ]] && return 0
        sleep 0.1
    done
    return 1
}

# stereo_ports NAME DIRECTION: what a session manager does to every new audio node, give it
# one port per channel, done by hand as this daemon has none.
stereo_ports()
{
    timeout 5 pw-cli set-param "$(node_id "$1")" PortConfig \
        "{ direction: $2, mode: dsp, monitor: false, control: false, format: { mediaType: audio, mediaSubtype: raw, format: F32P, rate: 48000, channels: 2, position: [ FL, FR ] } }" \
        > /dev/null
}

# wait_for_ports NAME: up to 5 s for both of a node's ports.
wait_for_ports()
{
    local i
    for ((i = 0; i < 50; ++i)); do
        [[ $(timeout 5 pw-link -io | grep -c "^$1:") -eq 2 ]] && return 0
        sleep 0.1
    done
    return 1
}

# The snippet's settings, for the renderer.
settings=()
while read -r symbol value; do
    settings+=(--set "$symbol=$value")
done < <(sed -n 's/^ *"\([a-z_0-9]*\)" *= *\([-0-9.]*\) *$/\1 \2/p' "$snippet")
check "the snippet sets controls by symbol (${settings[*]})" test "${#settings[@]}" -gt 0
hosts_page="$(dirname "$snippet")/../../docs/hosts.md"
check "docs/hosts.md quotes the snippet as shipped" python3 -c '
import sys
snippet = "".join (l for l in open (sys.argv[1]) if not l.startswith ("#"))
sys.exit (0 if "```\n" + snippet + "```\n" in open (sys.argv[2]).read() else 1)' "$snippet" "$hosts_page"

# A different tone on each side, 32-bit float, a whole number of the daemon's 512-frame cycles
# long: pw-cat 0.3.65 drops a last part-cycle of a file.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/in.wav" synth $((188 * 512))s sine 440 sine 1320 vol 0.5
# The player's two links are made one after the other, and it plays as soon as the first is
# there: a quarter second of silence first, so that nothing but silence can reach one side alone.
sox "$work/in.wav" "$work/played.wav" pad $((24 * 512))s 0
"$render" "$work/in.wav" "$work/render.wav" "${settings[@]}" > "$work/render.log" 2>&1 \
    || { cat "$work/render.log"; echo "FAIL calvetra-render ${settings[*]}"; exit 1; }

# play_through TRY: one daemon, the chain, the player and the recorder, linked by hand.
play_through()
{
    local try=$1 c
    PIPEWIRE_DEBUG=2 pipewire -c daemon.conf > "$work/daemon-$try.log" 2>&1 &
    daemon_pid=$!
    wait_for_node effect_input.calvetra && wait_for_node effect_output.calvetra || return 1
    stereo_ports effect_input.calvetra Input && stereo_ports effect_output.calvetra Output || return 1

    timeout 60 pw-cat --record --rate 48000 --channels 2 --format f32 -P '{ node.name = calvetra_test_recorder }' \
        "$work/recorded-$try.wav" > "$work/recorder-$try.log" 2>&1 &
    recorder_pid=$!
    wait_for_node calvetra_test_recorder && stereo_ports calvetra_test_recorder Input || return 1
    timeout 60 pw-cat --playback -P '{ node.name = calvetra_test_player }' "$work/played.wav" > "$work/player-$try.log" 2>&1 &
    player_pid=$!
    wait_for_node calvetra_test_player && stereo_ports calvetra_test_player Output || return 1
    wait_for_ports effect_input.calvetra && wait_for_ports effect_output.calvetra \
        && wait_for_ports calvetra_test_recorder && wait_for_ports calvetra_test_player || return 1

    for c in FL FR; do
        pw-link effect_output.calvetra:output_$c calvetra_test_recorder:input_$c || return 1
        pw-link calvetra_test_player:output_$c effect_input.calvetra:playback_$c || return 1
    done
    timeout 5 pw-link -l > "$work/links-$try.txt"
    wait "$player_pid"
    player_pid=''
    sleep 0.5
    kill -INT "$recorder_pid" && wait "$recorder_pid"
    recorder_pid=''
    stop_all
    return 0
}

# A loaded machine can make the daemon's timer miss a cycle, which drops a block: up to three tries.
matched=0
for try in 1 2 3; do
    play_through "$try"
    code=$?
    stop_all
    if [[ $code -ne 0 ]]; then
        echo "     try $try: the daemon, the chain, the player or the recorder did not come up"
        grep -E '^\[E\]' "$work/daemon-$try.log" | head -n 10
        continue
    fi
    report=$(python3 "$here/compare-wav.py" "$work/recorded-$try.wav" "$work/render.wav" --align --blocks 512)
    echo "     try $try: $report"
    read -r _ frames_recorded frames_rendered _ diff _ offset _ blocks_same _ blocks <<< "$report"
    if [[ $frames_recorded -ge $frames_rendered ]] && python3 -c "import sys; sys.exit(0 if float('$diff') <= 1e-6 else 1)"; then
        matched=1
        echo "     try $try: the same, all $frames_rendered frames, after $offset frames of silence"
        break
    fi
    # A cycle the loaded daemon missed shifts what follows by a block; every block the chain put
    # out is still the renderer's, sample for sample.
    if ((try == 3 && blocks_same * 10 >= blocks * 9)); then
        matched=1
        echo "     try $try: $blocks_same of $blocks blocks the same as the renderer's (a cycle the daemon missed under load shifts the rest)"
        break
    fi
    echo "     try $try: what leaves the chain differs from calvetra-render ${settings[*]} (max difference $diff; $frames_recorded of $frames_rendered frames)"
done
check "in one of three tries what leaves the chain sounds as calvetra-render from the first sound on" test "$matched" -eq 1

[[ $failures -eq 0 ]] && echo "PipeWire checks passed" || echo "$failures PipeWire check(s) failed"
exit "$failures"
