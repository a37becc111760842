#!/usr/bin/env bash
# The Windows build proven under Wine (`make test-windows`, after `make windows`):
#  - the Windows VST3 in the framework's own VST3 host, a Windows console program: its parameters
#    against the layout's table, renders of a table of settings against calvetra-render on Linux,
#    a state saved by itself and one saved by the Linux VST3, the factory .vstpreset files, and its
#    latency at 4x against the Linux VST3's;
#  - the product's preset reader on the files a platform could read differently (CR LF, NUL,
#    sizes, names, devices), the same table natively and under Wine;
#  - the stand-alone Calvetra.exe under Wine on a private X server: its window, with the editor.
# The reference side (the same check program built natively, against the Linux VST3) runs first,
# then the Windows side. Figures (differences, cost per frame of both VST3s) are printed beside
# the checks; the last line counts them: "N passed, N failed".
# Usage: run-windows-tests.sh [LINUX_BUILD] [WINDOWS_BUILD]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$(realpath -m "${1:-$root/build}")
windows_build=$(realpath -m "${2:-$root/build-windows}")
config=Release

# The check program's two builds and the screenshots, kept beside the Windows build for people to
# look at after a run.
checks_build=$windows_build-tests
shots=$checks_build/screenshots

linux_artefacts=$linux_build/Calvetra_artefacts/$config
windows_artefacts=$windows_build/Calvetra_artefacts/$config
linux_vst3=$linux_artefacts/VST3/Calvetra.vst3
# The framework's Windows host is handed the DLL inside the bundle, not the bundle.
windows_vst3=$windows_artefacts/VST3/Calvetra.vst3/Contents/x86_64-win/Calvetra.vst3
windows_vst_presets="$windows_artefacts/VST3 Presets"
windows_app=$windows_artefacts/Standalone/Calvetra.exe
render_tool=$linux_build/tools/render/calvetra-render

# Wine, a private X server and what looks at its pictures; the MinGW compilers come with `make windows`.
packages=(wine wine64 xvfb xauth xdotool imagemagick x11-utils)
missing=()
for p in "${packages[@]}"; do
    [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo -E "$@"; fi; }
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for needed in "$linux_vst3" "$render_tool" "$windows_vst3" "$windows_app" "$windows_vst_presets"; do
    [[ -e $needed ]] || { echo "missing: $needed (run make build and make windows first)" >&2; exit 1; }
done

# The checks built twice from one source: natively, and with the Windows build's own toolchain
# and third-party libraries.
third_party=$(sed -n 's/^CALVETRA_WINDOWS_THIRD_PARTY:[A-Z]*=//p' "$windows_build/CMakeCache.txt" 2>/dev/null || true)
third_party=${third_party:-$windows_build/third-party/prefix}
jobs=$(nproc)
echo "Building the checks (native and Windows)"
cmake -S "$root/tests/windows" -B "$checks_build/linux" -DCMAKE_BUILD_TYPE=$config > /dev/null
cmake --build "$checks_build/linux" --parallel "$jobs" > "$checks_build/linux-build.log" 2>&1 \
    || { tail -30 "$checks_build/linux-build.log"; exit 1; }
cmake -S "$root/tests/windows" -B "$checks_build/windows" -DCMAKE_BUILD_TYPE=$config \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/mingw-w64-x86_64.cmake" \
    -DCALVETRA_WINDOWS_THIRD_PARTY="$third_party" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 > /dev/null
cmake --build "$checks_build/windows" --parallel "$jobs" > "$checks_build/windows-build.log" 2>&1 \
    || { tail -30 "$checks_build/windows-build.log"; exit 1; }
linux_check=$checks_build/linux/calvetra-windows-check
windows_check=$checks_build/windows/calvetra-windows-check.exe

# Everything this run makes, its Wine prefix included, in one folder of its own.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-windows-tests.XXXXXX")
export WINEPREFIX=$scratch/wine
export WINEDEBUG=-all
# No Mono or Gecko installer at the prefix's first start: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=

cleanup()
{
    [[ -d $WINEPREFIX ]] && wineserver -k 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

log=$scratch/log
touch "$log"
pass() { echo "PASS $*" | tee -a "$log"; }
fail() { echo "FAIL $*" | tee -a "$log"; }

# An X server of this run's own (the first free display, chosen by the server) for everything:
# the stand-alone app's window, and whatever window-system connection the hosts and the plug-ins
# open, so nothing here touches another display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $scratch/display ]] && break
    sleep 0.1
done
display=$(head -1 "$scratch/display")
export DISPLAY=:$display

# A Windows path for a file of this machine, through Wine's drive for the root folder.
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

# part NAME COMMAND...: runs one of the programs; its lines count, and a crash or a hang (ten
# minutes) is a failure.
part()
{
    local name=$1
    shift
    echo
    echo "== $name"
    local status=0
    # (A Windows program's text output ends its lines with CR LF.)
    timeout 600 "$@" 2>"$scratch/stderr" | tr -d '\r' > "$scratch/part.out" || status=$?
    sed "s/^\(PASS\|FAIL\) /\1 [$name] /" "$scratch/part.out" | tee -a "$log"
    if ! tail -1 "$scratch/part.out" | grep -q ": [0-9]* passed, [0-9]* failed$"; then
        fail "[$name] ended without its summary (exit status $status): $(tail -c 600 "$scratch/stderr" | tr '\n' ' ')"
    fi
}

echo
echo "== Wine prefix"
if timeout 180 wineboot --init > /dev/null 2>&1; then
    pass "[wine] a private prefix ($(wine --version))"
else
    fail "[wine] wineboot --init failed"
fi

mkdir -p "$scratch/reference" "$scratch/renders" "$scratch/home" "$scratch/presets-linux" "$scratch/presets-windows" "$shots"
# The Linux programs keep their settings under a HOME of this run's own.
native=(env HOME="$scratch/home")

part "reference: Linux VST3" "${native[@]}" "$linux_check" reference --vst3 "$linux_vst3" --reference "$scratch/reference"

echo
echo "== calvetra-render on Linux"
"$render_tool" --list-parameters > "$scratch/parameters.txt"
"${native[@]}" "$linux_check" signal "$scratch/renders/in.wav"
rendered=0
failed_renders=()
while IFS='|' read -r name options; do
    # shellcheck disable=SC2086  # the options are words of the table
    if "${native[@]}" "$render_tool" "$scratch/renders/in.wav" "$scratch/renders/$name.wav" $options 2>>"$scratch/stderr"; then
        rendered=$((rendered + 1))
    else
        failed_renders+=("$name")
    fi
done < <("${native[@]}" "$linux_check" cases)
for preset in "$root"/presets/*.varnokST; do
    name=$(basename "$preset" .varnokST)
    if "${native[@]}" "$render_tool" "$scratch/renders/in.wav" "$scratch/renders/preset-$name.wav" --preset "$preset" 2>>"$scratch/stderr"; then
        rendered=$((rendered + 1))
    else
        failed_renders+=("preset $name")
    fi
done
if ((${#failed_renders[@]} == 0)); then
    pass "[calvetra-render] $rendered renders of the table and the factory presets"
else
    fail "[calvetra-render] could not render: ${failed_renders[*]}"
fi

plugin_args=(--reference "$scratch/reference" --parameter-list "$scratch/parameters.txt" --renders "$scratch/renders"
             --factory-presets "$root/presets")

# The harness against the Linux build first: what it finds there is what the comparison can show.
part "Linux VST3" "${native[@]}" "$linux_check" plugin --vst3 "$linux_vst3" "${plugin_args[@]}" \
    --vst-presets "$linux_artefacts/VST3 Presets"
part "Linux preset reader" "${native[@]}" "$linux_check" presets --scratch "$scratch/presets-linux"

windows_args=()
for ((i = 0; i < ${#plugin_args[@]}; i += 2)); do
    windows_args+=("${plugin_args[i]}" "$(winpath "${plugin_args[i + 1]}")")
done
part "Windows VST3 under Wine" wine "$windows_check" plugin --vst3 "$(winpath "$windows_vst3")" "${windows_args[@]}" \
    --vst-presets "$(winpath "$windows_vst_presets")"
# Written by the preset writer through Wine in the Windows build: the same bytes as the Linux
# build's files would show that nothing platform-dependent entered them (a figure; the checks
# above are what counts).
same=0 total=0
for file in "$windows_vst_presets"/*.vstpreset; do
    total=$((total + 1))
    cmp -s "$file" "$linux_artefacts/VST3 Presets/$(basename "$file")" && same=$((same + 1))
done
echo "     $same of $total .vstpreset files of the Windows build are byte for byte the Linux build's"
part "Windows preset reader under Wine" wine "$windows_check" presets --scratch "$(winpath "$scratch/presets-windows")"

# The stand-alone app, on the run's X server.
echo
echo "== Calvetra.exe under Wine"
"$root/tests/windows/standalone-shot.sh" "$DISPLAY" "$windows_app" "$root/Resources/images/title.png" "$shots" "$scratch" \
    | tee -a "$log"
wineserver -k 2>/dev/null || true

# The cost per frame of both VST3s through the same host code, on this machine, one after the other.
echo
echo "== Cost per frame (figures, not checks)"
"${native[@]}" "$linux_check" bench --vst3 "$linux_vst3" | sed -u 's/^/Linux VST3:   /' | tee -a "$log"
wine "$windows_check" bench --vst3 "$(winpath "$windows_vst3")" 2>/dev/null | tr -d '\r' | sed -u 's/^/Windows VST3: /' | tee -a "$log"
# Other work on the machine slows single runs: the fastest of a program's runs is the least
# disturbed, the median the more typical.
for setting in defaults every-stage; do
    read -r linux_median linux_fastest < <(sed -n "s/^Linux VST3: *BENCH $setting //p" "$log")
    read -r windows_median windows_fastest < <(sed -n "s/^Windows VST3: *BENCH $setting //p" "$log")
    [[ -n ${linux_fastest:-} && -n ${windows_fastest:-} ]] && awk -v s="$setting" \
        -v lm="$linux_median" -v lf="$linux_fastest" -v wm="$windows_median" -v wf="$windows_fastest" \
        'BEGIN { printf "%s: Windows VST3 under Wine %.1f ns per frame (median %.1f), Linux VST3 %.1f (median %.1f): %.2fx (medians %.2fx)\n", s, wf, wm, lf, lm, wf / lf, wm / lm }'
done

passed=$(grep -c '^PASS ' "$log" || true)
failed=$(grep -c '^FAIL ' "$log" || true)
echo
if ((failed > 0)); then
    echo "Failed:"
    grep '^FAIL ' "$log"
fi
echo "$passed passed, $failed failed"
((failed == 0))
