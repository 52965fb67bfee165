#!/usr/bin/env bash
# The real program, as an operator runs it (a private Xvfb, a private
# PipeWire output): with its samples decoded at start and a clip with
# sound playing on the stage, the sound server sees no client of the
# process but its sound output's own: PipeWire's one connection in a build
# with its client library ("native"), else SDL's two ("portable": its watch
# of the server's devices, and the device's stream).
# Arguments: the program, the folder of the test media made at build time,
# and the route the build has (native or portable).
set -u
app="$1"
media="$2"
route="$3"
. "$(dirname "$0")/../app/checks.sh"
if [ "${INNER:-}" != 1 ]; then
    for tool in Xvfb xdotool pw-dump /usr/bin/python3; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
    done
    [ -f "$media/clip-sound-640x360-5s.mp4" ] && [ -f "$media/tone-0.25s-44100.mp3" ] || { echo "skipped: no test media (ffmpeg missing at build time)"; exit 77; }
    # A screen of its own, on a display number the server itself finds free
    # (runs side by side never race for one).
    screen=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$screen" 2>/dev/null &
    xvfb=$!
    await '[ -s "$screen" ] || ! kill -0 "$xvfb" 2>/dev/null'
    [ -s "$screen" ] || { echo "FAIL: Xvfb did not start"; kill "$xvfb" 2>/dev/null; exit 1; }
    DISPLAY=":$(cat "$screen")" INNER=1 bash "$(dirname "$0")/run-with-pipewire.sh" bash "$0" "$@"
    rc=$?
    kill "$xvfb"
    wait "$xvfb"
    rm -f "$screen"
    exit "$rc"
fi

export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill_now "$pid"; rm -rf "$work"' EXIT

# A sample to decode at start, and quick slot 1 holding a clip with sound.
mkdir -p "$work/SaveData" "$work/Samples" "$work/Content/Show"
cp "$app" "$work/Vantrelo"
cp "$media/tone-0.25s-44100.mp3" "$work/Samples/tone.mp3"
cp "$media/clip-sound-640x360-5s.mp4" "$work/Content/Show/clip.mp4"
/usr/bin/python3 - "$work/SaveData" <<'PY'
import json, sys
folder = sys.argv[1]
json.dump([{"sampleName": "Tone", "samplePath": "Samples/tone.mp3", "sampleVolume": 0.8, "foreColor": "#00ff00"}],
          open(folder + "/samples.json", "w"))
slide = {"FolderName": "Show", "MediaPaths": ["Content/Show/clip.mp4"], "MediaSamples": [None],
         "MediaRepeats": [True], "IsSampleNeed": False, "Count": 1, "Type": "Default",
         "CatalogPath": "Content/Show", "Sample": None}
empty = dict(slide, FolderName="", MediaPaths=[], MediaSamples=[], MediaRepeats=[], Count=0, CatalogPath="")
json.dump([slide], open(folder + "/slides.json", "w"))
json.dump([slide] + [empty] * 11, open(folder + "/eightslides.json", "w"))
PY

# The clients of a process the server sees, one line each: "<id> <api>".
clients_of() {
    pw-dump 2>/dev/null | /usr/bin/python3 -c '
import json, sys
for o in json.load(sys.stdin):
    props = o.get("info", {}).get("props", {}) if o.get("type") == "PipeWire:Interface:Client" else {}
    if props.get("application.process.id") == int(sys.argv[1]):
        print(o["id"], props.get("client.api", "pipewire"))' "$1"
}

started=$SECONDS
(cd "$work" && exec ./Vantrelo 2>"$work/stderr.txt") &
pid=$!
win=""
await 'win=$(xdotool search --all --onlyvisible --pid "$pid" --name "^VELMORANTE SAMPLER$" 2>/dev/null | head -1); [ -n "$win" ]' \
    "$window_limit" || { echo "FAIL: no main window"; cat "$work/stderr.txt"; exit 1; }
echo "the main window after $((SECONDS - started)) s (load $(cut -d' ' -f1 /proc/loadavg))"
placed="" before=""
await 'before=$placed; sleep 0.3; placed=$(xdotool getwindowgeometry --shell "$win"); [ "$placed" = "$before" ]'
eval "$placed"
# Quick slot 1 opens the stage with its clip.
xdotool mousemove $((X + 74)) $((Y + 88)) click 1
check "the stage shows the clip" \
    'await "xdotool search --all --onlyvisible --pid $pid --name \"^VELMORANTE SAMPLER / Stage\$\" >/dev/null 2>&1" "$window_limit"'
# The sample was decoded at start, and the clip's picture-only player runs.
check "the sound is on the output" 'await "grep -q \"sound goes to\" \"$work/stderr.txt\""'
# Without the clip's players or the output there is nothing to count.
[ "$fail" = 0 ] || { cat "$work/stderr.txt"; exit 1; }
clients=$(clients_of "$pid")
echo "the server's clients of the program:"
echo "$clients"
expected=1
[ "$route" = portable ] && expected=2
check "$expected client(s) of the program: its own output's" '[ "$(echo "$clients" | grep -c .)" = "$expected" ]'

end_process "$pid"
pid=""
check "the program ended with exit code 0 (got $ended_with)" '[ "$ended_with" = 0 ]'
[ "$fail" = 0 ] || cat "$work/stderr.txt"
exit "$fail"
