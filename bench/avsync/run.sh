#!/usr/bin/env bash
# A clip's sound against its picture at the output of the real program: the
# built executable on two screens under Xvfb with openbox (the stage full
# screen on the second), a private PipeWire server with a dummy output, a data
# folder made here. The output's monitor is recorded (monitorrecord) and a few
# pixels of the stage screen are read every 3 ms (pixelreader), both on
# CLOCK_MONOTONIC; analyze.py pairs each marker's picture with its sound.
#
#   bench/avsync/run.sh MODE [minutes, 2] [build folder, ./build] [another build folder ...]
#
#   loop   slot 1 opens a 1.52 s looping clip, each pass a white first picture and a beep
#   plain  slot 1 opens a 15.2 s plain clip with the same marker every 1.52 s, again
#          and again (slot 2, a black still, between the openings)
#   cuts   slot 2 (black still), then slot 1 (a clip with a white first picture and
#          a beep), every 3 s
#   steps  slot 1 holds clips A (400 Hz) and B (white, 2 kHz); Next and Previous
#          every 2.5 s; B's tone against B's first picture
#   hidden the looping clip, its stage window taken off the screen (unmapped, as
#          a minimised window is) for 20 s after every 20 s shown: the beeps while
#          hidden, and the passes once shown again
#   hiddenstart  the looping clip put on a stage that is off the screen (the black
#          still on stage, the stage unmapped, then slot 1), shown again 20 s
#          later, again and again: the first beep after the click, the beeps
#          while hidden, and the passes once shown again
#   hiddenplain  the same with the plain clip, which does not loop
#   stills the looping clip beside 16 busy loops on a 1920x1080 stage, 10 minutes
#          unless told: how often the picture stood still over 1 s, rests, reloads
#   seam   slot 1 opens a 1.6 s looping clip held on the stage, its steady tone's
#          pitch changed for 80 ms at each pass's start: the silences at the loop
#          points and elsewhere, the passes in step, stills over 1 s, rests, reloads
#   seamlong   the same with a track 149 ms longer than the picture (1.749 s)
#   seamshort  the same with a track 149 ms shorter than the picture (1.451 s)
#   seamaac    the same, 1.52 s, with a track that is not whole AAC frames
#   MODE-busy  the same beside 16 busy loops ($AVSYNC_BUSY of them when set)
#
# With more than one build folder each build runs at the same moments, each
# on its own Xvfb and PipeWire server (the busy loops shared), and their
# figures are printed one after the other.
# The tools come from $AVSYNC_TOOLS, else the first build folder's bench/avsync.
set -u
here=$(cd "$(dirname "$0")" && pwd)
mode="${1:-}"
minutes="${2:-2}"
builds=()
for folder in "${@:3}"; do builds+=("$(cd "$folder" && pwd)") || exit 1; done
[ ${#builds[@]} -gt 0 ] || builds=("$(cd "$here/../../build" && pwd)")
build=${builds[0]}
case "${mode%-busy}" in
loop | plain | cuts | steps | hidden | hiddenstart | hiddenplain | seam | seamlong | seamshort | seamaac) ;;
stills)
    minutes="${2:-10}"
    export STAGE_SCREEN=1920x1080
    ;;
*) sed -n '8,39p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
busy_mode=""
if [ "$mode" != "${mode%-busy}" ] || [ "$mode" = stills ]; then busy_mode=1; fi
start_busy() {
    for _ in $(seq "${AVSYNC_BUSY:-16}"); do
        bash -c 'while :; do :; done' &
        busy+=($!)
    done
}
tools="${AVSYNC_TOOLS:-$build/bench/avsync}"
if [ "${INNER:-}" = "" ]; then
    for tool in Xvfb openbox xdotool ffmpeg pactl setsid /usr/bin/python3 "$tools/monitorrecord" "$tools/pixelreader"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh and scripts/build.sh make it"; exit 1; }
    done
    # The clips are made once beside the tools and kept for later runs, made
    # again when clips.sh changes.
    clips="$tools/clips"
    made=$(md5sum <"$here/clips.sh")
    if [ "$(cat "$clips/made" 2>/dev/null)" != "$made" ]; then
        bash "$here/clips.sh" "$clips" && echo "$made" >"$clips/made" || exit 1
    fi
    if [ ${#builds[@]} -eq 1 ]; then
        INNER=1 exec bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$mode" "$minutes" "$build"
    fi
    . "$here/sidebyside.sh"
    exit $?
fi

work=$(mktemp -d)
pids=()
busy=()
cleanup() {
    for p in "${busy[@]}" "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
. "$here/../../tests/app/twoscreens.sh"

data="$work/data"
mkdir -p "$data/SaveData" "$data/Content"
cp -r "$tools/clips" "$data/Content/Clips"
/usr/bin/python3 - "$data/SaveData" "${mode%-busy}" <<'PY'
import json, os, sys
folder, mode = sys.argv[1], sys.argv[2]
content = folder + "/../Content/"
# Each slide's media in its own folder, named as the slide.
def slide(name, files):
    os.makedirs(content + name, exist_ok=True)
    for f in files:
        os.link(content + "Clips/" + f, content + name + "/" + f)
    media = ["Content/%s/%s" % (name, f) for f in files]
    return {"FolderName": name, "MediaPaths": media, "MediaSamples": [None] * len(media),
            "MediaRepeats": [False] * len(media), "IsSampleNeed": False, "Count": len(media),
            "Type": "Default", "CatalogPath": "Content/" + name, "Sample": None}
first = {"loop": ["AGAIN_marks.mp4"], "hidden": ["AGAIN_marks.mp4"], "stills": ["AGAIN_marks.mp4"],
         "hiddenstart": ["AGAIN_marks.mp4"], "hiddenplain": ["marks.mp4"],
         "seam": ["AGAIN_seam.mp4"], "seamlong": ["AGAIN_seamlong.mp4"],
         "seamshort": ["AGAIN_seamshort.mp4"], "seamaac": ["AGAIN_seamaac.mp4"],
         "plain": ["marks.mp4"], "cuts": ["cut.mp4"], "steps": ["stepA.mp4", "stepB.mp4"]}[mode]
slides = [slide("Clip", first), slide("Black", ["black.png"])]
json.dump(slides, open(folder + "/slides.json", "w"))
empty = {"FolderName": "", "MediaPaths": [], "MediaSamples": [], "MediaRepeats": [], "IsSampleNeed": False,
         "Count": 0, "Type": "Default", "CatalogPath": "", "Sample": None}
json.dump(slides + [empty] * 10, open(folder + "/eightslides.json", "w"))
PY
start_program "$build" "$data" "$work/app.log"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
slot1() { click 74 88; }
slot2() { click 119 88; }
previous() { click 331 241; }
next() { click 374 241; }

seconds=$((minutes * 60))
# (Room for a run beside it to start.)
"$tools/monitorrecord" $((seconds + 180)) "$work/sound.txt" >"$work/recorder.log" 2>&1 &
recorder=$!
# The stage screen: the clip's left half (the marker) and right half (a grey
# for each picture), read at a quarter and three quarters of its width.
stage_w=${STAGE_SCREEN:-1024x576}
stage_h=${stage_w#*x}
stage_w=${stage_w%x*}
"$tools/pixelreader" ":$display.1" "$work/pixels.txt" 3 $((stage_w / 4)),$((stage_h / 2)) $((stage_w * 3 / 4)),$((stage_h / 2)) &
reader=$!
for _ in $(seq 50); do grep -q recording "$work/recorder.log" && break; sleep 0.1; done
if [ -n "${AVSYNC_TOGETHER:-}" ]; then
    # Side by side: ready, then on when every run is; the busy loops are
    # started once for all of them.
    touch "$AVSYNC_TOGETHER/ready.$$"
    for _ in $(seq 1200); do [ -e "$AVSYNC_TOGETHER/go" ] && break; sleep 0.1; done
    [ -e "$AVSYNC_TOGETHER/go" ] || { echo "the runs beside this one never started"; exit 1; }
elif [ -n "$busy_mode" ]; then
    start_busy
fi
# The load average every 5 s, on the wall clock (analyze.py maps it).
(while :; do echo "$EPOCHREALTIME $(cut -d' ' -f1-3 /proc/loadavg)"; sleep 5; done) >"$work/load.txt" &
pids+=($!)
sleep 2

end=$((SECONDS + seconds))
case "${mode%-busy}" in
loop | stills | seam | seamlong | seamshort | seamaac)
    slot1
    echo "$EPOCHREALTIME clip" >>"$work/clicks.txt"
    sleep "$seconds"
    ;;
hidden)
    slot1
    stage=$(DISPLAY=":$display.1" xdotool search --all --pid "$app" --name "Stage$" 2>/dev/null | head -1)
    [ -n "$stage" ] || { echo "the stage window was not found"; exit 1; }
    # When the stage was taken off the screen and put back, on the wall clock.
    while [ $SECONDS -lt "$end" ]; do
        sleep 20
        echo "$EPOCHREALTIME hidden" >>"$work/hidden.txt"
        DISPLAY=":$display.1" xdotool windowunmap "$stage"
        sleep 20
        DISPLAY=":$display.1" xdotool windowmap "$stage"
        echo "$EPOCHREALTIME shown" >>"$work/hidden.txt"
    done
    sleep 10
    ;;
hiddenstart | hiddenplain)
    slot2
    sleep 2
    stage=$(DISPLAY=":$display.1" xdotool search --all --pid "$app" --name "Stage$" 2>/dev/null | head -1)
    [ -n "$stage" ] || { echo "the stage window was not found"; exit 1; }
    while [ $SECONDS -lt "$end" ]; do
        slot2
        sleep 1
        echo "$EPOCHREALTIME hidden" >>"$work/hidden.txt"
        DISPLAY=":$display.1" xdotool windowunmap "$stage"
        sleep 1
        echo "$EPOCHREALTIME clip" >>"$work/hidden.txt"
        slot1
        sleep 20
        DISPLAY=":$display.1" xdotool windowmap "$stage"
        echo "$EPOCHREALTIME shown" >>"$work/hidden.txt"
        sleep 20
    done
    ;;
plain)
    while [ $SECONDS -lt "$end" ]; do slot1; sleep 16.5; slot2; sleep 1; done
    ;;
cuts)
    while [ $SECONDS -lt "$end" ]; do slot2; sleep 1; slot1; sleep 2; done
    ;;
steps)
    slot1
    sleep 2
    while [ $SECONDS -lt "$end" ]; do next; sleep 2.5; previous; sleep 2.5; done
    ;;
esac
sleep 1
echo "$EPOCHREALTIME $(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/load.txt"
for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done
busy=()
kill "$recorder" "$reader"
wait "$recorder" "$reader"
kill -0 "$app" 2>/dev/null || { wait "$app"; echo "the program ended early (exit status $?)"; tail "$work/app.log"; }
[ -n "${AVSYNC_KEEP:-}" ] && mkdir -p "$AVSYNC_KEEP" && cp "$work"/*.txt "$work/app.log" "$AVSYNC_KEEP/"
/usr/bin/python3 "$here/analyze.py" "${mode%-busy}" "$work"
