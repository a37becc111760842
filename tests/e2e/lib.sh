# shellcheck shell=bash
# Shared steps for end-to-end tests of the stand-alone app. Each test gets a private HOME, its own
# X server and its own JACK server; every process started here is stopped by its own pid when the
# script exits, whichever way it exits. Meant to be sourced by a script running under `set -euo pipefail`.

E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_PIDS=()
E2E_APP_PID=""
E2E_WINDOW=""
E2E_FAILED=0

e2e_log() { echo "[e2e] $*"; }

e2e_fail()
{
    echo "[e2e] FAIL: $*" >&2
    E2E_FAILED=1
    exit 1
}

# Runs one named step; a failing step ends the test.
e2e_step()
{
    local name=$1
    shift
    if "$@"; then
        e2e_log "ok: $name"
    else
        e2e_fail "$name"
    fi
}

# Polls a command until it succeeds or the timeout (seconds) runs out.
e2e_wait_for()
{
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" > /dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# Alive means running and still ours: a child that has exited stays a zombie until it is
# waited for, and once reaped its pid may go to an unrelated process.
e2e_alive()
{
    local stat
    stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 1
    local fields
    read -r -a fields <<< "${stat##*) }"
    [[ ${fields[0]} != Z && ${fields[1]} == "$$" ]]
}

e2e_stop_pid()
{
    local pid=$1
    if e2e_alive "$pid"; then
        kill -TERM "$pid" 2> /dev/null || true
        local i
        for i in $(seq 50); do
            e2e_alive "$pid" || break
            sleep 0.1
        done
        if e2e_alive "$pid"; then
            kill -KILL "$pid" 2> /dev/null || true
        fi
    fi
    wait "$pid" 2> /dev/null || true
}

e2e_cleanup()
{
    local status=$?
    set +e
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; --i)); do
        e2e_stop_pid "${E2E_PIDS[i]}"
    done

    if ((status != 0 || E2E_FAILED)); then
        local f
        for f in "$E2E_DIR"/*.log; do
            [[ -s "$f" ]] || continue
            echo "----- $(basename "$f") (last lines) -----" >&2
            tail -n 30 "$f" >&2
        done
    fi

    rm -rf "$E2E_DIR"
    exit "$status"
}

# A private work folder and HOME, so no user's settings are read or written.
e2e_setup()
{
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/calvetra-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    export HOME="$E2E_DIR/home"
    mkdir -p "$HOME/.config"
    unset WAYLAND_DISPLAY
    # Neither the app nor the JACK tools may fall back on a default server of the machine.
    export JACK_NO_START_SERVER=1
}

e2e_start_xvfb()
{
    # The server picks a free display itself and reports it once it accepts connections.
    local fdfile="$E2E_DIR/display"
    : > "$fdfile"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3> "$fdfile" > "$E2E_DIR/xvfb.log" 2>&1 < /dev/null &
    E2E_PIDS+=($!)
    e2e_wait_for 15 test -s "$fdfile" || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(tr -d '[:space:]' < "$fdfile")"
    e2e_log "X server on $DISPLAY"
}

# A private Xorg with the dummy video driver, 3840 x 2400 at 60 Hz: unlike Xvfb's, its RandR
# output has a CRTC, which is where JUCE takes a display's scale (and refresh rate, which paces
# its repaints) from. With _NET_WORKAREA set (a window manager's job) JUCE reports that display
# at the scale XSETTINGS gives (e2e_set_scale). DacSpeed lifts the driver's 300 MHz limit on
# the mode's pixel clock; the mode uses reduced blanking to keep that clock down.
E2E_SCREEN_WIDTH=3840
E2E_SCREEN_HEIGHT=2400

e2e_start_xorg_dummy()
{
    command -v Xorg > /dev/null || e2e_fail "no Xorg (scripts/install-deps.sh installs it)"
    cat > "$E2E_DIR/xorg.conf" << CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection

Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
    DacSpeed 1000
EndSection

Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Option "ReducedBlanking"
    Modeline "3840x2400_60.00" 592.80 3840 3888 3920 4000 2400 2403 2409 2470 +hsync -vsync
EndSection

Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual $E2E_SCREEN_WIDTH $E2E_SCREEN_HEIGHT
        Modes "3840x2400_60.00"
    EndSubSection
EndSection
CONF
    # The server picks a free display itself and reports it once it accepts connections.
    local fdfile="$E2E_DIR/display"
    : > "$fdfile"
    Xorg -displayfd 3 -config "$E2E_DIR/xorg.conf" -noreset -nolisten tcp -novtswitch -sharevts \
        -logfile "$E2E_DIR/xorg.log" 3> "$fdfile" > "$E2E_DIR/xorg-out.log" 2>&1 < /dev/null &
    E2E_PIDS+=($!)
    e2e_wait_for 30 test -s "$fdfile" || e2e_fail "Xorg did not start"
    export DISPLAY=":$(tr -d '[:space:]' < "$fdfile")"
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $E2E_SCREEN_WIDTH, $E2E_SCREEN_HEIGHT" \
        || e2e_fail "cannot set _NET_WORKAREA"
    e2e_log "Xorg (dummy driver, ${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}) on $DISPLAY"
}

# e2e_set_scale N: a private xsettingsd publishing Gdk/WindowScalingFactor N, replacing the one
# started before; apps started afterwards open at that scale.
E2E_XSETTINGS_PID=""

e2e_set_scale()
{
    local scale=$1
    [[ -z $E2E_XSETTINGS_PID ]] || e2e_stop_pid "$E2E_XSETTINGS_PID"
    printf 'Gdk/WindowScalingFactor %s\n' "$scale" > "$E2E_DIR/xsettingsd-$scale.conf"
    xsettingsd -c "$E2E_DIR/xsettingsd-$scale.conf" > "$E2E_DIR/xsettingsd-$scale.log" 2>&1 < /dev/null &
    E2E_XSETTINGS_PID=$!
    E2E_PIDS+=("$E2E_XSETTINGS_PID")
    e2e_wait_for 15 e2e_xsettings_published "$scale" || e2e_fail "xsettingsd did not publish scale $scale"
    e2e_log "display scale $scale"
}

# xsettingsd says so once it owns the screen's XSETTINGS selection.
e2e_xsettings_published() { grep -q "Took ownership of selection" "$E2E_DIR/xsettingsd-$1.log"; }

e2e_start_jack()
{
    export JACK_DEFAULT_SERVER="calvetra-e2e-$$-$RANDOM"
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 \
        > "$E2E_DIR/jackd.log" 2>&1 < /dev/null &
    E2E_PIDS+=($!)
    e2e_wait_for 15 jack_lsp || e2e_fail "jackd did not start"
    e2e_log "JACK server $JACK_DEFAULT_SERVER"
}

# The stand-alone wrapper's own settings file; an audio set-up naming a device type makes it
# open that device at start-up.
e2e_write_settings()
{
    local deviceType=$1
    cat > "$HOME/.config/Calvetra.settings" << EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="$deviceType" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
EOF
}

# e2e_write_editor_size SIDE: the editor's own settings file, holding the side the window opens at.
e2e_write_editor_size()
{
    mkdir -p "$HOME/Varnok/Calvetra"
    cat > "$HOME/Varnok/Calvetra/Calvetra.settings" << EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="gui/width" val="$1"/>
  <VALUE name="gui/height" val="$1"/>
</PROPERTIES>
EOF
}

e2e_start_app()
{
    local app=$1
    [[ -x "$app" ]] || e2e_fail "no app at $app"
    "$app" > "$E2E_DIR/app.log" 2>&1 < /dev/null &
    E2E_APP_PID=$!
    E2E_PIDS+=("$E2E_APP_PID")
    e2e_log "app started, pid $E2E_APP_PID"
}

e2e_app_exited() { ! e2e_alive "$E2E_APP_PID"; }

# e2e_wait_window [NAME_PATTERN]: the first visible window so named (the app's by default).
e2e_wait_window()
{
    local ids
    ids=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name "${1:-^Calvetra\$}" 2> /dev/null) || return 1
    E2E_WINDOW=$(head -n 1 <<< "$ids")
    [[ -n "$E2E_WINDOW" ]]
}

# e2e_wait_ports CLIENT PORT...: each CLIENT:PORT is registered with the JACK server.
e2e_wait_ports()
{
    local client=$1
    shift
    local port
    for port in "$@"; do
        e2e_wait_for "$E2E_TIMEOUT" e2e_has_port "$client:$port" || return 1
    done
}

e2e_has_port() { jack_lsp | grep -qxF "$1"; }

# e2e_connected PORT OTHER: the JACK server lists OTHER among PORT's connections.
e2e_connected() { jack_lsp -c "$1" | grep -qx "[[:space:]]*$2"; }

# The wrapper writes the plug-in state into its settings file only on an orderly quit.
e2e_settings_hold_state() { grep -q '<VALUE name="filterState"' "$HOME/.config/Calvetra.settings"; }

# The screen must show more than one colour, or nothing was drawn.
e2e_screenshot()
{
    local file=$1
    mkdir -p "$(dirname "$file")"
    import -display "$DISPLAY" -window root "$file" || return 1
    local colours
    colours=$(identify -format '%k' "$file") || return 1
    e2e_log "screenshot $file ($colours colours)"
    ((colours > 1))
}

# Geometry of the window as X, Y, WIDTH, HEIGHT variables.
e2e_window_geometry()
{
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
}

# A click at a point given relative to the window's top-left corner.
e2e_click()
{
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click 1
}

# Closes the window the way a user does, with its own close button at the right of the title
# bar, and requires the app to quit by itself with status 0. e2e_close_app [DISPLAY SCALE]
e2e_close_app()
{
    e2e_window_geometry
    local titleBar=$((26 * ${1:-1}))
    local button=$((titleBar - titleBar / 8))
    e2e_click $((WIDTH - button / 4 - button / 2)) $((titleBar / 2))

    e2e_wait_for "$E2E_TIMEOUT" e2e_app_exited || return 1
    local status=0
    wait "$E2E_APP_PID" || status=$?
    e2e_log "app exited with status $status"
    ((status == 0))
}
