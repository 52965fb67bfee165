#!/usr/bin/env bash
# Runs a command against a private PipeWire server whose only output is its
# dummy one: a session D-Bus, pipewire, wireplumber and pipewire-pulse in a
# runtime folder of their own, all gone again when the command ends. The
# command learns through VANTRELO_EXPECT_AUDIO_DEVICE that a device is there.
#
# The command may end the whole server and start it again, as a restart of
# the desktop's sound does, through VANTRELO_AUDIO_SERVERS (this script):
#   bash "$VANTRELO_AUDIO_SERVERS" --servers stop [SIGNAL]   ends all three (TERM by default)
#   bash "$VANTRELO_AUDIO_SERVERS" --servers start           starts them, back once the output is the default
# The first ones' numbers are in VANTRELO_PIPEWIRE_PID and
# VANTRELO_PIPEWIRE_PULSE_PID (a test may stop or hold one alone).
set -uo pipefail

# The tests' time factor stretches every wait here.
factor=${VANTRELO_TEST_TIME_FACTOR:-1}

# Polls up to 10 s (times the factor) for a condition (a function name).
wait_for() {
    for _ in $(seq $((200 * factor))); do
        "$1" && return 0
        sleep 0.05
    done
    return 1
}
pipewire_listens() { [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; }
output_exists() { pactl list short sinks 2>/dev/null | grep -q .; }
output_or_pulse_gone() { output_exists || ! kill -0 "$pulse_pid" 2>/dev/null; }
# The output is the default one, both for the session manager (which links
# new streams to it) and for pipewire-pulse: a sink may be listed before
# either says so, and a stream opened then may find no device at all.
default_output_set() {
    local sink
    sink=$(pactl get-default-sink 2>/dev/null) && [ -n "$sink" ] \
        && timeout 5 pw-metadata 0 default.audio.sink 2>/dev/null | grep -qF "value:'{\"name\":\"$sink\"}'"
}

if [ "${1-}" != "--in-session" ] && [ "${1-}" != "--servers" ]; then
    for tool in dbus-run-session pipewire wireplumber pipewire-pulse pactl pw-metadata; do
        if ! command -v "$tool" >/dev/null; then
            echo "$tool is missing: scripts/install-deps.sh installs it" >&2
            exit 1
        fi
    done
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    export XDG_RUNTIME_DIR="$runtime" XDG_STATE_HOME="$runtime/state" XDG_CONFIG_HOME="$runtime/config"
    unset PULSE_SERVER PIPEWIRE_REMOTE
    export VANTRELO_EXPECT_AUDIO_DEVICE=1
    dbus-run-session -- bash "$0" --in-session "$@"
    exit $?
fi
mode=$1
shift

# Every server process started in this runtime folder, one number a line.
pid_file="$XDG_RUNTIME_DIR/servers.pids"
# The servers still running: those numbers that are still a server of this
# runtime folder (a number reused by another process since is not one).
running_servers() {
    local pid state
    [ -f "$pid_file" ] || return 0
    while read -r pid; do
        state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1) || continue
        [ -n "$state" ] && [ "$state" != Z ] || continue
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$pid"
    done <"$pid_file"
}
# A test may leave a server held (SIGSTOP) or stuck: each is woken, asked to
# end (or sent the signal given), and killed after 5 s (times the factor), so
# that it always ends.
stop_servers() {
    local running signal=${1:-TERM}
    running=$(running_servers)
    [ -n "$running" ] && kill -CONT $running 2>/dev/null && kill "-$signal" $running 2>/dev/null
    for _ in $(seq $((50 * factor))); do
        running=$(running_servers)
        [ -z "$running" ] && break
        sleep 0.1
    done
    [ -n "$running" ] && kill -KILL $running 2>/dev/null
    for _ in $(seq $((50 * factor))); do
        [ -z "$(running_servers)" ] && break
        sleep 0.1
    done
    # Children of this shell (the first start) are reaped here.
    wait 2>/dev/null
    : >"$pid_file"
}
give_up() {
    echo "$1" >&2
    tail -n 20 "$XDG_RUNTIME_DIR"/*.log >&2
    stop_servers
    exit 1
}

# Each waits for the one before it: pipewire-pulse gives up when the server
# is not there yet, and it is what creates the dummy output.
start_servers() {
    pipewire </dev/null >>"$XDG_RUNTIME_DIR/pipewire.log" 2>&1 &
    pipewire_pid=$!
    echo "$pipewire_pid" >>"$pid_file"
    wait_for pipewire_listens || give_up "pipewire did not start within 10 s"
    wireplumber </dev/null >>"$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 &
    echo "$!" >>"$pid_file"
    # Made beforehand: wireplumber and pipewire-pulse both create it, and the
    # loser of that race gives up.
    mkdir -p "$XDG_RUNTIME_DIR/pulse"
    pulse_pid=""
    for attempt in 1 2 3; do
        pipewire-pulse </dev/null >>"$XDG_RUNTIME_DIR/pipewire-pulse.log" 2>&1 &
        pulse_pid=$!
        echo "$pulse_pid" >>"$pid_file"
        wait_for output_or_pulse_gone
        if output_exists; then
            wait_for default_output_set || give_up "PipeWire named no default output within 10 s"
            return 0
        fi
        kill "$pulse_pid" 2>/dev/null
    done
    give_up "PipeWire offered no output within 10 s"
}

if [ "$mode" = --servers ]; then
    case "${1-}" in
    start) start_servers ;;
    stop) stop_servers "${2:-TERM}" ;;
    *) echo "usage: $0 --servers start|stop [SIGNAL]" >&2; exit 2 ;;
    esac
    exit 0
fi

start_servers
export VANTRELO_PIPEWIRE_PULSE_PID=$pulse_pid VANTRELO_PIPEWIRE_PID=$pipewire_pid
export VANTRELO_AUDIO_SERVERS="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

"$@"
status=$?
stop_servers
exit $status
