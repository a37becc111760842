#!/usr/bin/env bash
# Installs the plug-ins into a private HOME with the project's install script, then checks the
# installed LV2 bundle's metadata: lv2_validate against the installed LV2 schemas, absolute URIs in
# the manifest, no empty homepage or mailbox, a name on every exported preset, and lilv's own
# tools (lv2ls, lv2info) finding the plug-in with "Default" and every factory preset.
# Usage: lv2-metadata.sh INSTALL_SCRIPT ARTEFACTS_DIR WORK_DIR LV2_URI FACTORY_PRESETS_DIR
set -uo pipefail

install=$1 artefacts=$2 work=$3 uri=$4 factory=$5
rm -rf "$work" && mkdir -p "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
bundle="$HOME/.lv2/Calvetra.lv2"
failures=0

check() {
    local text=$1
    shift
    if "$@"; then echo "ok   $text"; else echo "FAIL $text"; failures=$((failures + 1)); fi
}

"$install" "$artefacts" > "$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL install"; exit 1; }

validated() {
    # sord_validate prints each error and warning on a line of its own, then a count.
    lv2_validate "$bundle"/*.ttl > "$work/validate.log" 2>&1
    local code=$?
    grep -A4 -E '^(error|warning)' "$work/validate.log" | head -n 40
    [[ $code -eq 0 ]] && grep -q '^Found 0 errors' "$work/validate.log" \
        && ! grep -qE '^(error|warning)' "$work/validate.log"
}
check "lv2_validate passes on the installed bundle" validated

relativeUris() { grep -oE '<[^>]*>' "$bundle/manifest.ttl" | grep -vE '^<(https?://|[^/:]+\.(so|ttl)>)' | grep -v "^<$uri"; }
check "the manifest names the plug-in by its absolute URI" grep -q "^<$uri>" "$bundle/manifest.ttl"
check "the manifest holds no other relative URI than its own files" eval '! relativeUris'
check "no empty foaf:homepage or foaf:mbox" eval '! grep -hE "foaf:(homepage|mbox) <>" "$bundle"/*.ttl'
check "every foaf:mbox is a mailto: URI" eval '! grep -hE "foaf:mbox <" "$bundle"/*.ttl | grep -v "<mailto:"'
check "the manifest exports at least one preset" grep -q 'a pset:Preset' "$bundle/manifest.ttl"
check "every exported preset has a name" eval '! grep -A3 "a pset:Preset" "$bundle/manifest.ttl" | grep -q "rdfs:label \"\""'
# Hosts that only know control ports take a preset's values from its port list.
for file in "$bundle"/preset-*.ttl; do
    check "$(basename "$file") sets all 50 control ports" test "$(grep -c 'lv2:symbol "' "$file")" -eq 50
done

export LV2_PATH="$HOME/.lv2"
check "lv2ls lists the plug-in" eval 'lv2ls | grep -qxF "$uri"'
lv2info "$uri" > "$work/lv2info.log" 2>&1
# lv2info prints the presets' labels, one a line, after "Presets:" and up to an empty line.
presetLabels() { sed -n '/^[[:space:]]*Presets:/,/^[[:space:]]*$/p' "$work/lv2info.log" | sed '1d;s/^[[:space:]]*//' | grep -v '^$'; }
presetCount=$(ls "$factory"/*.varnokST | wc -l)
check "lv2info lists $((presetCount + 1)) presets (Default and $presetCount factory presets)" eval '[[ $(presetLabels | wc -l) -eq $((presetCount + 1)) ]]'
check "lv2info lists Default" eval 'presetLabels | grep -qxF Default'
for preset in "$factory"/*.varnokST; do
    name=$(basename "$preset" .varnokST)
    check "lv2info lists \"$name\"" eval 'presetLabels | grep -qxF "$name"'
done

[[ $failures -eq 0 ]] && echo "LV2 metadata checks passed" || echo "$failures LV2 metadata check(s) failed"
exit "$failures"
