#!/usr/bin/env bash
# Runs a command against a private PipeWire server whose only output is its
# dummy one: a session D-Bus, pipewire, wireplumber and pipewire-pulse in a
# runtime folder of their own, all gone again when the command ends. The
# command learns through VANTRELO_EXPECT_AUDIO_DEVICE that a device is there.
set -uo pipefail

# Polls up to 10 s for a condition (a function name).
wait_for() {
    for _ in $(seq 200); do
        "$1" && return 0
        sleep 0.05
    done
    return 1
}
pipewire_listens() { [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; }
output_exists() { pactl list short sinks 2>/dev/null | grep -q .; }
output_or_pulse_gone() { output_exists || ! kill -0 "$pulse_pid" 2>/dev/null; }

if [ "${1-}" != "--in-session" ]; then
    for tool in dbus-run-session pipewire wireplumber pipewire-pulse pactl; do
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
shift

servers=""
# The servers still running: children of this shell that have not ended (a
# number reused by another process since is not one of them).
running_servers() {
    local pid state parent
    for pid in $servers; do
        read -r state parent _ 2>/dev/null < <(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null) || continue
        [ "$state" != Z ] && [ "$parent" = $$ ] && echo "$pid"
    done
}
# A test may leave a server held (SIGSTOP) or stuck: each is woken, asked to
# end, and killed after 5 s, so that the run always ends.
stop_servers() {
    local running
    running=$(running_servers)
    [ -n "$running" ] && kill -CONT $running 2>/dev/null && kill $running 2>/dev/null
    for _ in $(seq 50); do
        running=$(running_servers)
        [ -z "$running" ] && break
        sleep 0.1
    done
    [ -n "$running" ] && kill -KILL $running 2>/dev/null
    wait $servers 2>/dev/null
}
give_up() {
    echo "$1" >&2
    tail -n 20 "$XDG_RUNTIME_DIR"/*.log >&2
    stop_servers
    exit 1
}

# Each waits for the one before it: pipewire-pulse gives up when the server
# is not there yet, and it is what creates the dummy output.
pipewire >"$XDG_RUNTIME_DIR/pipewire.log" 2>&1 &
servers=$!
pipewire_pid=$!
wait_for pipewire_listens || give_up "pipewire did not start within 10 s"
wireplumber >"$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 &
servers="$servers $!"
# Made beforehand: wireplumber and pipewire-pulse both create it, and the
# loser of that race gives up.
mkdir -p "$XDG_RUNTIME_DIR/pulse"
pulse_pid=""
for attempt in 1 2 3; do
    pipewire-pulse >>"$XDG_RUNTIME_DIR/pipewire-pulse.log" 2>&1 &
    pulse_pid=$!
    servers="$servers $pulse_pid"
    wait_for output_or_pulse_gone
    output_exists && break
    kill "$pulse_pid" 2>/dev/null
    [ "$attempt" = 3 ] && give_up "PipeWire offered no output within 10 s"
done
# A test may stop this server and start its own to see the output come back,
# or hold the graph's server a while to see a stall.
export VANTRELO_PIPEWIRE_PULSE_PID=$pulse_pid VANTRELO_PIPEWIRE_PID=$pipewire_pid

"$@"
status=$?
stop_servers
exit $status
