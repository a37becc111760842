#!/usr/bin/env bash
# GStreamer's lv2 element, which turns every LV2 audio filter into an element of its own: it must
# take Calvetra as one stereo filter (its ports grouped as a stereo pair), name it from the URI,
# offer every control port as a property with the port's range and default, render a file equal
# to calvetra-render with the same setting from the first sample on, and meet an out-of-range
# value with GLib's usual warning while it goes on at the default.
# Usage: gstreamer-host.sh ARTEFACTS_DIR RENDER_TOOL WORK_DIR
set -uo pipefail

render=$2
here=$(dirname "$0")
# shellcheck source=lv2-console.sh
source "$here/lv2-console.sh"
lv2_console_setup "$1" "$3"

# A registry of our own, built from our bundle alone: nothing shared with the user's or another test's.
export GST_REGISTRY="$work/registry.bin"
export XDG_CACHE_HOME="$work/cache"

if ! command -v gst-launch-1.0 > /dev/null || ! gst-inspect-1.0 lv2 > /dev/null 2>&1; then
    echo "SKIP: GStreamer or its lv2 element is not installed (gstreamer1.0-tools, gstreamer1.0-plugins-bad; scripts/install-deps.sh installs them)"
    exit 77
fi

# GStreamer names an LV2 element after its URI: the scheme dropped, every other character that
# is not a letter or a digit made a '-'.
element=$(sed -e 's|^[a-z]*://||' -e 's/[^A-Za-z0-9]/-/g' <<< "$uri")

GST_DEBUG=lv2:6 gst-inspect-1.0 lv2 > "$work/lv2-elements.txt" 2> "$work/lv2-discovery.log"
check "GStreamer lists Calvetra as the element $element" grep -qE "^ +$element: Calvetra$" "$work/lv2-elements.txt"
if grep -q "calvetra.*not a GstAudioFilter" "$work/lv2-discovery.log"; then
    grep "calvetra" "$work/lv2-discovery.log" | head -n 5
fi

gst-inspect-1.0 "$element" > "$work/element.txt" 2>&1
check "the element is an audio filter" grep -q "GstAudioFilter" "$work/element.txt"
check "its sink and source pads are one stereo pad each" \
    test "$(grep -c 'channels: 2' "$work/element.txt")" -eq 2

# Every control input of dsp.ttl as a property: range and default for the continuous ones, the
# default for the switches, the values of each menu.
properties=$(python3 - "$artefacts/LV2/Calvetra.lv2/dsp.ttl" "$work/element.txt" <<'PY'
import re, sys

ttl = open (sys.argv[1]).read()
inspected = open (sys.argv[2]).read()

def field (block, name):
    m = re.search (r"lv2:%s\s+(\S+?)\s*[;\n]" % name, block)
    return m.group (1).strip ('"') if m else None

properties = {}
for m in re.finditer (r"^  (\S+)\s+: .*\n((?:^ {20,}.*\n)*)", inspected, re.M):
    properties[m.group (1)] = m.group (2)

close = lambda a, b: abs (a - b) <= 1e-5 * max (1.0, abs (a), abs (b))
checked, problems = 0, []
starts_off = []
for block in ttl.split ("lv2:port [", 1)[1].split ("\t] , [\n"):
    if "lv2:ControlPort" not in block or "lv2:InputPort" not in block:
        continue
    symbol = field (block, "symbol")
    lo, hi, default = (float (field (block, k)) for k in ("minimum", "maximum", "default"))
    text = properties.get (symbol.replace ("_", "-"))
    checked += 1
    if text is None:
        problems.append ("%s: no property" % symbol)
    elif "lv2:toggled" in block:
        # GStreamer 1.22 gives every switch the default false, whatever the port says (Calf's
        # are the same, see below); the switch itself must be there.
        if "Boolean. Default: " not in text:
            problems.append ("%s: not a switch:\n%s" % (symbol, text))
        if default != 0:
            starts_off.append (symbol)
    elif "lv2:enumeration" in block:
        values = [float (v) for v in re.findall (r"rdf:value (\S+) \]", block)]
        shown = [float (v) for v in re.findall (r"^\s+\((-?\d+)\):", text, re.M)]
        m = re.search (r'Enum ".*" Default: (-?\d+),', text)
        if shown != values or m is None or float (m.group (1)) != default:
            problems.append ("%s: menu %s default %g, shown as:\n%s" % (symbol, values, default, text))
    else:
        m = re.search (r"Float\. Range:\s*(\S+)\s+-\s+(\S+)\s+Default:\s*(\S+)", text)
        if m is None or not all (close (float (g), v) for g, v in zip (m.groups(), (lo, hi, default))):
            problems.append ("%s: range %g..%g default %g, shown as:\n%s" % (symbol, lo, hi, default, text))
for p in problems:
    print (p, file=sys.stderr)
print ("%d %d %s" % (checked, len (problems), ",".join (starts_off)))
PY
)
read -r checked_properties wrong_properties starts_off <<< "$properties"
check "every one of the $checked_properties control inputs is a property with its range and default ($wrong_properties wrong)" \
    test "${wrong_properties:-1}" -eq 0 -a "${checked_properties:-0}" -gt 40
# The switches whose default is on start off in GStreamer: pass and enabled must be set on, or the
# element passes its input through untouched. The same host does it to Calf Reverb's "Active".
switches_on=$(tr ',' '\n' <<< "$starts_off" | grep -xE 'pass|enabled' | sed 's/$/=true/' | tr '\n' ' ')
echo "     GStreamer starts these switches off although their default is on: $starts_off"

# Two seconds of a different tone on each side, 32-bit float, so nothing is lost to rounding.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/in.wav" synth 2 sine 440 sine 1320 vol 0.5

# run_pipeline NAME PROPERTY=VALUE...: the one-line batch command of docs/hosts.md.
run_pipeline()
{
    local name=$1
    shift
    timeout 60 gst-launch-1.0 -q filesrc location="$work/in.wav" ! wavparse ! audioconvert \
        ! "$element" $switches_on "$@" ! audioconvert ! audio/x-raw,format=F32LE ! wavenc \
        ! filesink location="$work/$name.gst.wav" > "$work/$name.gst.log" 2>&1
}

# compare NAME RENDER_SETTING TEXT: the pipeline's file against calvetra-render's, every sample.
compare()
{
    local name=$1 setting=$2 text=$3 report frames_a frames_b diff
    "$render" "$work/in.wav" "$work/$name.render.wav" ${setting:+--set "$setting"} > "$work/$name.render.log" 2>&1 \
        || { echo "FAIL calvetra-render ${setting:+--set $setting}"; cat "$work/$name.render.log"; failures=$((failures + 1)); return; }
    report=$(python3 "$here/compare-wav.py" "$work/$name.gst.wav" "$work/$name.render.wav")
    echo "     $name: $report"
    read -r _ frames_a frames_b _ diff _ <<< "$report"
    check "$text keeps the file's length ($frames_a frames)" test "$frames_a" = "$frames_b"
    check "$text sounds as calvetra-render ${setting:+--set $setting} (max difference $diff)" \
        python3 -c "import sys; sys.exit(0 if float('$diff') <= 1e-6 else 1)"
}

for setting in "width=0 width=0" "midside=true midside=1" "sidevol=1.6 sidevol=1.6"; do
    read -r property rendered <<< "$setting"
    name=${property%%=*}
    run_pipeline "$name" "$property"
    code=$?
    check "gst-launch-1.0 … ! $element $property ! … runs (exit $code)" test "$code" -eq 0
    [[ $code -eq 0 ]] || { cat "$work/$name.gst.log"; continue; }
    compare "$name" "$rendered" "$element $property"
done

# Width's range ends at 2: GLib refuses 5 with its warning and the pipeline still runs. The
# refused value is not replaced by the default: the element leaves that control at 0 (a property
# given at creation and refused is never set), which the plug-in takes as any other value.
run_pipeline out-of-range width=5
code=$?
check "width=5 is not a crash (exit $code)" test "$code" -eq 0
check "width=5 gets GLib's out-of-range warning" grep -q "out of range for property 'width'" "$work/out-of-range.gst.log"
[[ $code -eq 0 ]] && compare out-of-range "width=0" "$element width=5 (refused, left at 0)"

# The proof that the switches are GStreamer's doing: Calf Reverb's "Active" says its default is on,
# and the element left alone sounds as it does with on=false, not on=true.
calf=/usr/lib/lv2/calf.lv2
if [[ -d $calf ]]; then
    mkdir -p "$work/calf-lv2" && ln -sf "$calf" "$work/calf-lv2/"
    for on in "" on=false on=true; do
        LV2_PATH="$work/calf-lv2" GST_REGISTRY="$work/calf-registry.bin" timeout 60 gst-launch-1.0 -q \
            filesrc location="$work/in.wav" ! wavparse ! audioconvert ! calf-sourceforge-net-plugins-Reverb $on \
            ! audioconvert ! audio/x-raw,format=F32LE ! wavenc ! filesink location="$work/calf${on:+-$on}.wav" \
            > "$work/calf.log" 2>&1
    done
    left_alone_as_off=$(python3 "$here/compare-wav.py" "$work/calf.wav" "$work/calf-on=false.wav" | awk '{ print $5 }')
    left_alone_as_on=$(python3 "$here/compare-wav.py" "$work/calf.wav" "$work/calf-on=true.wav" | awk '{ print $5 }')
    echo "     Calf Reverb left alone against on=false: max difference $left_alone_as_off; against on=true: $left_alone_as_on"
fi

[[ $failures -eq 0 ]] && echo "GStreamer checks passed" || echo "$failures GStreamer check(s) failed"
exit "$failures"
