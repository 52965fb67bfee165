#!/usr/bin/env bash
# Runs a command against a private PipeWire server whose only output is its
# dummy one: a session D-Bus, pipewire, wireplumber and pipewire-pulse in a
# runtime folder of their own, all gone again when the command ends. The
# command learns through VANTRELO_EXPECT_AUDIO_DEVICE that a device is there.
set -euo pipefail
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

status=0
dbus-run-session -- bash -c '
    pipewire >"$XDG_RUNTIME_DIR/pipewire.log" 2>&1 &
    servers=$!
    wireplumber >"$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 &
    servers="$servers $!"
    pipewire-pulse >"$XDG_RUNTIME_DIR/pipewire-pulse.log" 2>&1 &
    servers="$servers $!"
    stop_servers() { kill $servers 2>/dev/null; wait $servers 2>/dev/null; }

    for _ in $(seq 200); do
        pactl list short sinks 2>/dev/null | grep -q . && break
        sleep 0.05
    done
    if ! pactl list short sinks 2>/dev/null | grep -q .; then
        echo "PipeWire offered no output within 10 s" >&2
        tail -n 20 "$XDG_RUNTIME_DIR"/*.log >&2
        stop_servers
        exit 1
    fi

    status=0
    "$@" || status=$?
    stop_servers
    exit $status
' run-with-pipewire "$@" || status=$?
exit $status
