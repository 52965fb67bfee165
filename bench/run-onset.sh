#!/usr/bin/env bash
# Runs the onset benchmark on a private PipeWire server's dummy output:
#   bash bench/run-onset.sh [--quantum 1024] ./build/bench/onset/bench_onset [--load] [--clip]
# --quantum forces the graph's period (frames); without it the players set it.
set -euo pipefail
quantum=0
if [ "${1-}" = "--quantum" ]; then
    quantum=$2
    shift 2
fi
here=$(cd "$(dirname "$0")" && pwd)
command -v pw-metadata >/dev/null || { echo "pw-metadata is missing (package pipewire-bin)" >&2; exit 1; }
exec bash "$here/../tests/audio/run-with-pipewire.sh" bash -c '
    if [ "$1" != 0 ]; then pw-metadata -n settings 0 clock.force-quantum "$1" >/dev/null; fi
    shift
    exec "$@"' onset "$quantum" "$@"
