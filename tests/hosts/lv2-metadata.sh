#!/usr/bin/env bash
# Installs the plug-ins into a private HOME with the project's install script, then checks the
# installed LV2 bundle's metadata: lv2_validate against the installed LV2 schemas, absolute URIs in
# the manifest, no empty homepage or mailbox, and a name on every exported preset.
# Usage: lv2-metadata.sh INSTALL_SCRIPT ARTEFACTS_DIR WORK_DIR LV2_URI
set -uo pipefail

install=$1 artefacts=$2 work=$3 uri=$4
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

[[ $failures -eq 0 ]] && echo "LV2 metadata checks passed" || echo "$failures LV2 metadata check(s) failed"
exit "$failures"
