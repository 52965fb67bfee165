#!/usr/bin/env bash
# Runs bench_stageshow as a show runs: two screens (a 1280×900 control
# screen and a 1920×1080 stage screen) on a private Xvfb with openbox, and a
# private PipeWire dummy output for the clips' sound.
#   bench/stageshow/run.sh MODE [minutes] [build folder]
# MODE: steps, stills, open, soak, soak-large, alternate, alternate-once or
# show, each with "-busy" for two busy loops per core beside the program;
# minutes: how long alternate (10) and show (70) run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
mode="${1:-steps}"
minutes=0
if [[ "${2:-}" =~ ^[0-9]+$ ]]; then
    minutes=$2
    shift
fi
build=$(cd "${2:-$here/../../build}" && pwd)
if [ "${INNER:-}" != 1 ]; then
    for tool in Xvfb openbox; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it"; exit 1; }
    done
    # Xvfb takes a free display itself and names it, so that runs started
    # side by side never share one.
    named=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x900x24 -screen 1 1920x1080x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$named" ] && break; sleep 0.1; done
    display=$(head -n 1 "$named")
    rm -f "$named"
    [ -n "$display" ] || { echo "Xvfb did not start"; kill "$xvfb" 2>/dev/null; exit 1; }
    export DISPLAY=":$display.0" QT_QPA_PLATFORM=xcb
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    INNER=1 bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$mode" "$minutes" "$build"
    status=$?
    kill "$wm" "$xvfb" 2>/dev/null
    exit $status
fi
exec "$build/bench/bench_stageshow" "$mode" "$minutes"
