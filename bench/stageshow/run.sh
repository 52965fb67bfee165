#!/usr/bin/env bash
# Runs bench_stageshow as a show runs: two screens (a 1280×900 control
# screen and a 1920×1080 stage screen) on a private Xvfb with openbox, and a
# private PipeWire dummy output for the clips' sound.
#   bench/stageshow/run.sh steps|stills|stills-busy|open|soak|soak-large [build folder]
set -u
here=$(cd "$(dirname "$0")" && pwd)
mode="${1:-steps}"
build=$(cd "${2:-$here/../../build}" && pwd)
if [ "${INNER:-}" != 1 ]; then
    for tool in Xvfb openbox; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it"; exit 1; }
    done
    display=150
    while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x900x24 -screen 1 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    export DISPLAY=":$display.0" QT_QPA_PLATFORM=xcb
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    INNER=1 bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$mode" "$build"
    status=$?
    kill "$wm" "$xvfb" 2>/dev/null
    exit $status
fi
exec "$build/bench/bench_stageshow" "$mode"
