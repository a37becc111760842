#!/usr/bin/env bash
# The stand-alone app for real: with JACK selected in its settings it opens its ports on a private
# JACK server, shows its window on a private X server, and quits cleanly from its close button.
# Usage: standalone.sh APP [FOLDER FOR THE SCREENSHOT]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

app=$(realpath "$1")
shots=$(realpath -m "${2:-.}")

wired_to_system_ports()
{
    e2e_connected Calvetra:in_1 system:capture_1 && e2e_connected Calvetra:in_2 system:capture_2 \
        && e2e_connected Calvetra:out_1 system:playback_1 && e2e_connected Calvetra:out_2 system:playback_2
}

e2e_setup
e2e_start_xvfb
e2e_start_jack
e2e_write_settings JACK
e2e_start_app "$app"

e2e_step "the window appears" e2e_wait_window
e2e_step "the app has its JACK ports" e2e_wait_ports Calvetra in_1 in_2 out_1 out_2
e2e_step "the app is wired to the system ports" e2e_wait_for "$E2E_TIMEOUT" wired_to_system_ports
e2e_step "the screen shows the window" e2e_screenshot "$shots/standalone.png"
e2e_step "the close button quits the app with status 0" e2e_close_app
e2e_step "the app saved its state on the way out" e2e_settings_hold_state
