#!/usr/bin/env bash
# The real program started and closed again and again on a busy machine,
# outside the suite: openbox on a private Xvfb, a private PipeWire server,
# two busy loops per core. Each run opens quick slot 1 on the stage (a
# looping clip with sound, with a cue sound of its own), lets it play, and
# closes the main window by its title bar's close button while the clip
# still plays. Every run must end by itself with exit code 0, and the sound
# engine must not have taken the busy server for a lost output.
#
#   close_soak.sh <Vantrelo executable> [runs, default 100] [seconds the clip plays, default 2.5]
set -u
app=$(readlink -f "$1")
runs="${2:-100}"
playing="${3:-2.5}"
here=$(cd "$(dirname "$0")" && pwd)
if [ "${INNER:-}" != 1 ]; then
    for tool in Xvfb openbox xdotool ffmpeg pactl import; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
    done
    INNER=1 exec bash "$here/../audio/run-with-pipewire.sh" bash "$0" "$app" "$runs" "$playing"
fi

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT

# Two screens: the stage goes to the second.
. "$here/twoscreens.sh"
for _ in $(seq $(( $(nproc) * 2 ))); do
    bash -c 'while :; do :; done' &
    pids+=($!)
done

# The data folder: the executable, a clip with sound in slot 1 (looping),
# and a cue sound on it.
data="$work/data"
mkdir -p "$data/SaveData" "$data/Content/Clip" "$data/Samples"
cp "$app" "$data/Vantrelo"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=6" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=6" -af volume=0.2 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$data/Content/Clip/clip.mp4"
ffmpeg -v error -y -f lavfi -i "sine=frequency=660:duration=3" -ac 2 -ar 48000 "$data/Content/Clip/cue.wav"
slide='{"FolderName": "Clip", "MediaPaths": ["Content/Clip/clip.mp4"],
  "MediaSamples": [{"sampleName": "Cue", "samplePath": "Content/Clip/cue.wav"}],
  "MediaRepeats": [true], "Type": "Default", "CatalogPath": "Content/Clip"}'
empty='{"FolderName": "", "MediaPaths": [], "MediaSamples": [], "MediaRepeats": [], "Type": "Default", "CatalogPath": ""}'
echo "[$slide]" > "$data/SaveData/slides.json"
{ printf '[%s' "$slide"; for _ in $(seq 11); do printf ', %s' "$empty"; done; echo ']'; } > "$data/SaveData/eightslides.json"

declare -A outcomes
failed=0
for run in $(seq "$runs"); do
    (cd "$data" && exec ./Vantrelo >"$work/run.log" 2>&1) &
    pid=$!
    win=$(main_window "$pid" 200)
    streams=0
    if [ -n "$win" ]; then
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$win")"
        xdotool mousemove $((X + 74)) $((Y + 88)) click 1   # quick slot 1: the stage opens
        sleep "$playing"
        streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
        if [ -n "${SHOTS:-}" ]; then
            import -window root "$SHOTS/run$run.png"
            DISPLAY=":$display.1" import -window root "$SHOTS/run$run-stage.png"
        fi
        eval "$(xdotool getwindowgeometry --shell "$win")"
        xdotool mousemove $((X + WIDTH - 6 - 46 + 17)) $((Y + 6 + 21)) click 1   # the close button
    fi
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        wait "$pid" 2>/dev/null
        rc="hung"
    else
        wait "$pid"
        rc=$?
        [ -z "$win" ] && rc="no-window"
    fi
    outcomes[$rc]=$(( ${outcomes[$rc]:-0} + 1 ))
    losses=$(grep -c "vantrelo.audio: output lost" "$work/run.log")
    echo "run $run: exit $rc, $streams streams playing at the close, $losses output losses, load $(cut -d' ' -f1 /proc/loadavg)"
    if [ "$rc" != 0 ] || [ "$losses" != 0 ]; then
        failed=1
        tail -n 20 "$work/run.log" | sed 's/^/    /'
    fi
done
for rc in "${!outcomes[@]}"; do echo "exit $rc: ${outcomes[$rc]} of $runs"; done
exit "$failed"
