#!/usr/bin/env bash
# Runs the include check on small trees: each must pass or fail as its name says.
set -uo pipefail
check=${1:?path of check-includes.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME EXPECTED_STATUS "file:include" ...
tree()
{
    local name=$1 expected=$2
    shift 2
    local root="$work/$name/Source"
    mkdir -p "$root/engine/dsp" "$root/editor" "$root/presets" "$root/components" "$root/lookandfeel"
    touch "$root/engine/PluginProcessor.h" "$root/engine/dsp/Chain.h" "$root/editor/PluginEditor.h" \
          "$root/presets/Store.h" "$root/components/Scope.h" "$root/lookandfeel/Look.h"

    for pair in "$@"; do
        echo "#include \"${pair#*:}\"" >> "$root/${pair%%:*}"
    done

    "$check" "$root" > "$work/$name.out"
    local status=$?

    if [[ $status -ne $expected ]]; then
        echo "FAIL $name: status $status, expected $expected"; cat "$work/$name.out"
        failures=$((failures + 1))
    fi
}

layered=("engine/PluginProcessor.h:engine/dsp/Chain.h" "editor/PluginEditor.h:engine/PluginProcessor.h"
         "presets/Store.h:engine/PluginProcessor.h" "editor/PluginEditor.h:components/Scope.h")

tree clean 0 "${layered[@]}"
tree create-editor-include 0 "${layered[@]}" "engine/PluginProcessor.cpp:editor/PluginEditor.h"
tree engine-to-presets 1 "${layered[@]}" "engine/PluginProcessor.cpp:presets/Store.h"
tree engine-to-components 1 "${layered[@]}" "engine/dsp/Chain.h:components/Scope.h"
tree editor-header-in-engine-header 1 "${layered[@]}" "engine/PluginProcessor.h:editor/PluginEditor.h"
tree cycle-elsewhere 1 "${layered[@]}" "components/Scope.h:lookandfeel/Look.h" "lookandfeel/Look.h:components/Scope.h"
tree cycle-within-engine 1 "${layered[@]}" "engine/dsp/Chain.h:engine/PluginProcessor.h"

[[ $failures -eq 0 ]] && echo "every tree judged as expected"
exit $((failures > 0))
