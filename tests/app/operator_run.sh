#!/usr/bin/env bash
# One evening's work in the real program, driven as an operator drives it:
# openbox on a private Xvfb with two screens (the control screen and the
# stage screen), xdotool clicks and keys, the file dialogs answered by typing
# a path. On a data folder made here: two samples added and played, a slide
# created with two stills, a short clip and a cue sound, assigned to slot 1
# and opened on the stage; the stage stepped from the stage panel and from
# the cue window; a loopback host connected that sends a player message; the
# close button. Then the four JSON files must hold all of it.
#
#   operator_run.sh <Vantrelo executable> [folder for the screenshots]
#
# Clicks are placed from the main window's position and the fixed layout of
# its default size, so a layout change moves them: look at the screenshots.
set -u
app="$1"
shots="${2:-}"
if [ "${INNER:-}" != 1 ]; then
    for tool in Xvfb openbox xdotool ffmpeg /usr/bin/python3 import convert fc-match; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
    done
    /usr/bin/python3 -c "import websockets" 2>/dev/null || { echo "skipped: python3-websockets missing"; exit 77; }
    INNER=1 exec bash "$0" "$@"
fi

fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

work=$(mktemp -d)
[ -n "$shots" ] || shots="$work/shots"
mkdir -p "$shots"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT

. "$(dirname "$0")/twoscreens.sh"

shot() { import -window root "$shots/$1.png"; DISPLAY=":$display.1" import -window root "$shots/$1-stage.png"; }

# Media the operator brings along, and the fixed sample P1 in its place.
media="$work/media"
data="$work/data"
mkdir -p "$media" "$data/Samples"
tone() { ffmpeg -v error -y -f lavfi -i "sine=frequency=$2:duration=$3" -ac 2 -ar 44100 "$1"; }
tone "$media/Applause.wav" 660 0.6
tone "$media/Drumroll.wav" 440 0.8
tone "$media/Ding.wav" 880 0.3
tone "$data/Samples/1fixed-sample.mp3" 990 0.3
# The slide: two questions as the audience sees them and the answer revealed
# in a short clip.
bold=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
regular=$(fc-match -f '%{file}' 'DejaVu Sans')
question() { # file heading question, then the four answers
    local out="$1" heading="$2" text="$3" letters=(A B C D) args=() i x y
    shift 3
    for i in 0 1 2 3; do
        x=$((120 + (i % 2) * 540)); y=$((390 + (i / 2) * 130))
        args+=(-fill '#ffffff22' -stroke '#ffffff66' -strokewidth 2
               -draw "roundrectangle $x,$y $((x + 500)),$((y + 100)) 18,18" -stroke none
               -fill '#ffd166' -font "$bold" -pointsize 40 -annotate "+$((x + 34))+$((y + 66))" "${letters[$i]}"
               -fill white -font "$regular" -pointsize 40 -annotate "+$((x + 100))+$((y + 66))" "$1")
        shift
    done
    convert -size 1280x720 gradient:'#14213d-#3a0ca3' \
        -fill '#ffd166' -font "$bold" -pointsize 30 -annotate +120+110 "$heading" \
        -fill white -font "$bold" -pointsize 50 -annotate +120+220 "$text" "${args[@]}" "$out"
}
question "$media/Round1Q1.png" "ROUND 1  ·  QUESTION 1" "Which planet is closest to the Sun?" Venus Mercury Mars Earth
question "$media/Round1Q2.jpg" "ROUND 1  ·  QUESTION 2" "How many minutes are in a day?" "1,140" "1,440" "1,240" "1,340"
ffmpeg -v error -y -f lavfi -i "color=c=0x1b4332:size=1280x720:rate=25:duration=3" \
    -vf "drawtext=fontfile=$bold:text='ANSWER':fontcolor=0xffd166:fontsize=34:x=120:y=100,\
drawtext=fontfile=$bold:text='Mercury':fontcolor=white:fontsize='40+t*30':x=(w-text_w)/2:y=(h-text_h)/2,\
drawtext=fontfile=$regular:text='58 million km from the Sun':fontcolor=white@0.8:fontsize=36:\
x=(w-text_w)/2:y=h-160:enable='gte(t,1)'" \
    -c:v libx264 -pix_fmt yuv420p "$media/Round1Q1Answer.mp4"
cp "$app" "$data/Vantrelo"

# The loopback host: prints what it receives, sends what is written to it.
mkfifo "$work/hostin"
/usr/bin/python3 "$(dirname "$0")/../hostlink/wsserver.py" < "$work/hostin" > "$work/host.log" 2>&1 &
pids+=($!)
exec 7>"$work/hostin"
for _ in $(seq 50); do grep -q '^PORT' "$work/host.log" && break; sleep 0.1; done
port=$(sed -n 's/^PORT //p' "$work/host.log")

(cd "$data" && exec ./Vantrelo > "$work/app.log" 2>&1) &
app_pid=$!
pids+=($app_pid)
win=$(main_window "$app_pid" 100)
check "the main window shows" '[ -n "$win" ]'
[ -n "$win" ] || exit 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
mx=$X; my=$Y
at() { xdotool mousemove $((mx + $1)) $((my + $2)); }
click() { at "$1" "$2"; xdotool click "${3:-1}"; sleep "${4:-0.6}"; }
answer_dialog() { sleep 1.2; xdotool type --delay 5 "$1"; sleep 0.3; xdotool key Return; sleep 1.2; }

# Two samples, each added through the "+" tile (which moves on by one tile).
click 55 317; answer_dialog "$media/Applause.wav"
click 117 317; answer_dialog "$media/Drumroll.wav"
click 55 317; click 117 317
shot 01-samples

# The slides manager: a new slide, three media (the first question, its
# answer, the second question), a cue sound on the answer.
click 252 72 1 1.2
click $((48 + 720)) $((48 + 83)) 1 1.2
click $((48 + 128)) $((48 + 167)) 1 0
answer_dialog "$media/"
xdotool type --delay 5 '"Round1Q1.png" "Round1Q1Answer.mp4" "Round1Q2.jpg"'; xdotool key Return; sleep 2
click $((48 + 378)) $((48 + 242)) 1 0
answer_dialog "$media/Ding.wav"
shot 02-slides-manager
click $((48 + 726)) $((48 + 30))

# Slot 1: assign the slide (right click), then open it on the stage.
click 74 88 3 1.2
shot 03-assign
click 264 138 1 1
click 74 88 1 2.5
shot 04-stage-open

# Step on from the stage panel, then pick the third media in the cue window.
click 374 241 1 1.5
shot 05-stage-next
click 481 241 1 1.5
click $((64 + 412)) $((92 + 118)) 2 1.5
shot 06-cue-window
click $((64 + 586)) $((92 + 30))

# The host: its address typed into the popup, connect, a player message.
click 373 27 1 1
click 304 205 1 0.2; xdotool key ctrl+a; xdotool type --delay 5 "127.0.0.1:$port"
click 423 323 1 1.5
echo "SEND Игрок 1" >&7
sleep 1.2
shot 07-host
click 364 420 1 0.8
shot 08-before-close

# The close button.
click 574 27 1 0
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
wait "$app_pid"
rc=$?
check "exit code 0 (got $rc)" '[ "$rc" = 0 ]'
check "the host got the greeting" 'grep -q "^RECV HOST" "$work/host.log"'
check "the host heard the program go away (close code 1001)" 'grep -q "^CLOSED 1001" "$work/host.log"'

/usr/bin/python3 - "$data/SaveData" <<'PY' || fail=1
import json, sys, os
folder = sys.argv[1]
def load(name):
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        return json.load(f)
problems = []
def expect(what, ok):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        problems.append(what)
samples = load("samples")
expect("samples.json: Applause and Drumroll", [s["sampleName"] for s in samples] == ["Applause", "Drumroll"])
fixed = load("fixedsamples")
expect("fixedsamples.json: P1, OK, NO, Timer", [s["sampleName"] for s in fixed] == ["P1", "OK", "NO", "Timer"])
slides = load("slides")
expect("slides.json: one slide", len(slides) == 1)
slide = slides[0] if slides else {}
names = sorted(os.path.basename(p).split("-")[0] for p in slide.get("MediaPaths", []))
expect("slides.json: two stills and the clip", names == ["Round1Q1", "Round1Q1Answer", "Round1Q2"])
cues = [c for c in slide.get("MediaSamples", []) if c]
expect("slides.json: one cue sound, Ding", [c["sampleName"] for c in cues] == ["Ding"])
expect("slides.json: the files are in the slide's folder",
       all(os.path.exists(os.path.join(folder, "..", p)) for p in slide.get("MediaPaths", [])))
quick = load("eightslides")
expect("eightslides.json: slot 1 holds the slide",
       len(quick) == 12 and quick[0].get("FolderName") == slide.get("FolderName")
       and quick[0].get("MediaPaths") == slide.get("MediaPaths"))
expect("eightslides.json: the other slots are empty", all(not q.get("MediaPaths") for q in quick[1:]))
sys.exit(1 if problems else 0)
PY

# The program's log of the evening, beside the pictures.
cp "$work/app.log" "$shots/app.log"
echo "screenshots and the program's log in $shots"
exit "$fail"
