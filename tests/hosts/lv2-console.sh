# shellcheck shell=bash
# Shared by the host scripts that run the LV2 without a window: a private HOME, the built bundle
# on LV2_PATH, no display, the plug-in's URI, and checks that count their failures.

# lv2_console_setup ARTEFACTS_DIR WORK_DIR: sets artefacts, work, HOME, LV2_PATH, DISPLAY, uri
# and failures.
lv2_console_setup()
{
    artefacts=$(realpath "$1")
    work=$2
    rm -rf "$work" && mkdir -p "$work/home"
    export HOME="$work/home"
    export LV2_PATH="$artefacts/LV2"
    # No display, and not an unset one: the framework would then try :0, which on a test machine
    # can be another test's X server, and the plug-in's host dies with it.
    export DISPLAY=none
    uri=$(sed -n 's/^<\(http[^>]*\)>$/\1/p' "$LV2_PATH/Calvetra.lv2/manifest.ttl" | head -n 1)
    failures=0
}

# check TEXT COMMAND...: one line, "ok" or "FAIL", and the failure counted.
check()
{
    local text=$1
    shift
    if "$@"; then echo "ok   $text"; else echo "FAIL $text"; failures=$((failures + 1)); fi
}
