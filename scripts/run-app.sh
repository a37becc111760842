#!/usr/bin/env bash
# Starts the stand-alone app; without a display there is nothing to show it on.
set -euo pipefail
app=$1
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "make run: no display found (DISPLAY is not set); the stand-alone app needs one." >&2
    exit 1
fi
exec "$app"
