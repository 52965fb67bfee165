#!/usr/bin/env bash
# The whole sound server restarted under the real program, as a desktop
# restarts its sound: a private PipeWire server (pipewire, wireplumber,
# pipewire-pulse) is ended and started again, over and over, while the
# program runs on a data folder with one sample. For each restart: how long
# the server itself took to offer an output again (from pipewire's start to
# the output listed), how many times pipewire-pulse had to be started, how
# long after the output existed the program told the return, and the device
# it named. With "control" instead of the program, a plain client (paplay in
# a loop, retrying every 0.2 s, as a player that keeps trying does) stays on
# the server through the same restarts: run both side by side for the
# server's own times with and without the program.
#   bench/serverrestart/run.sh [restarts, 30] [build folder] [program|control]
set -u
here=$(cd "$(dirname "$0")" && pwd)
restarts="${1:-30}"
build=$(cd "${2:-$here/../../build}" && pwd)
mode="${3:-program}"
if [ "${INNER:-}" = "" ]; then
    for tool in paplay pactl ffmpeg; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it"; exit 1; }
    done
    INNER=1 exec bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$restarts" "$build" "$mode"
fi

work=$(mktemp -d)
client=""
cleanup() {
    touch "$work/stop"
    [ -n "$client" ] && kill "$client" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
servers() { bash "$VANTRELO_AUDIO_SERVERS" --servers "$@"; }
now() { date +%s.%N; }
since() { LC_NUMERIC=C printf "%.2f" "$(echo "$(now) - $1" | bc)"; }
# Waits up to 60 s for a condition (a shell command); false when it never held.
await() {
    local deadline=$((SECONDS + 60))
    until eval "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
returns() { grep -c "sound is back on" "$work/log" 2>/dev/null; }

ffmpeg -v error -y -f lavfi -i "sine=frequency=660:duration=1" -ac 2 -ar 48000 "$work/tone.wav" || exit 1
if [ "$mode" = program ]; then
    data="$work/data"
    mkdir -p "$data/SaveData" "$data/Samples"
    cp "$work/tone.wav" "$data/Samples/tone.wav"
    echo '[{"sampleName": "Tone", "samplePath": "Samples/tone.wav", "sampleVolume": 0.8, "foreColor": "#00ff00"}]' \
        > "$data/SaveData/samples.json"
    cp "$build/src/app/Vantrelo" "$data/Vantrelo" 2>/dev/null || cp "$build/src/app/vantrelo" "$data/Vantrelo" || exit 1
    (cd "$data" && QT_QPA_PLATFORM=offscreen exec ./Vantrelo >"$work/log" 2>&1) &
    client=$!
    await 'grep -q "sound goes to\|sound plays on" "$work/log"' || { echo "the program found no output"; cat "$work/log"; exit 1; }
else
    (while [ ! -f "$work/stop" ]; do paplay "$work/tone.wav" 2>/dev/null || sleep 0.2; done) &
    client=$!
fi

echo "$mode; $(basename "$build"); $restarts restarts"
for i in $(seq "$restarts"); do
    before=$(returns)
    servers stop
    sleep 1  # the server stays away a second
    started=$(now)
    servers start
    offered=$(since "$started")
    pulses=$(( $(wc -l <"$XDG_RUNTIME_DIR/servers.pids") - 2 ))
    line="restart $i: output offered after ${offered} s (pipewire-pulse started $pulses×)"
    if [ "$mode" = program ]; then
        back=$(now)
        if await '[ "$(returns)" -gt "$before" ]'; then
            told=$(since "$back")
            named=$(grep "sound is back on" "$work/log" | tail -1 | sed 's/.*sound is back on //')
            line="$line; the return told ${told} s after it, on \"$named\""
        else
            line="$line; no return told within 60 s"
        fi
    fi
    echo "$line; load $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$work/lines"
done
# Over all restarts: the server's slowest offer, and the returns told, named
# and within a second.
awk '{ for (i = 1; i <= NF; i++) if ($i == "after") { v = $(i + 1) + 0; if (v > worst) worst = v; break } }
     /return told/ { told++; if ($0 !~ /on "the default output"/) named++;
                     for (i = 1; i <= NF; i++) if ($i == "told") { if ($(i + 1) + 0 <= 1) soon++; break } }
     END { printf "slowest offer %.2f s; returns told %d, naming the device %d, within 1 s %d\n", worst, told, named, soon }' "$work/lines"
if [ "$mode" = program ]; then
    kill "$client"
    wait "$client"
    echo "the program ended with exit code $?"
    client=""
fi
