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

e2e_wait_window()
{
    local ids
    ids=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^Calvetra$' 2> /dev/null) || return 1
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
# bar, and requires the app to quit by itself with status 0.
e2e_close_app()
{
    e2e_window_geometry
    local titleBar=26
    local button=$((titleBar - titleBar / 8))
    e2e_click $((WIDTH - button / 4 - button / 2)) $((titleBar / 2))

    e2e_wait_for "$E2E_TIMEOUT" e2e_app_exited || return 1
    local status=0
    wait "$E2E_APP_PID" || status=$?
    e2e_log "app exited with status $status"
    ((status == 0))
}
