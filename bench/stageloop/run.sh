#!/usr/bin/env bash
# A looping clip with sound on the stage of the real program, as the
# audience meets it: two screens under Xvfb with openbox, a private PipeWire
# output, the program opened on a data folder made here whose slot 1 holds
# one clip named "AGAIN_…" (1080p, 1.5 s, a 440 Hz tone, its first picture
# white), opened by a click
# on the slot. The output's monitor is recorded, and a patch of the stage
# screen's pixels is read 100 times a second. Reports the seconds of sound
# heard against the seconds played, the silences at the restarts (holes of
# 50 ms or more, one per restart at most, 0 for a restart without one), and
# both sides of each restart in the pixels: how long the pass's last picture
# stood, and how long the next pass's white first picture stood.
#   bench/stageloop/run.sh [seconds, 600] [build folder]
set -u
here=$(cd "$(dirname "$0")" && pwd)
seconds="${1:-600}"
build=$(cd "${2:-$here/../../build}" && pwd)
if [ "${INNER:-}" = "" ]; then
    for tool in Xvfb openbox xdotool ffmpeg parecord pactl /usr/bin/python3; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it"; exit 1; }
    done
    INNER=1 exec bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$seconds" "$build"
fi

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
. "$here/../../tests/app/twoscreens.sh"

data="$work/data"
mkdir -p "$data/SaveData" "$data/Content/Loop"
# Its first picture all white, so that each pass's beginning shows in the pixels.
ffmpeg -v error -y -f lavfi -i testsrc2=s=1920x1080:r=25:d=1.5 -f lavfi -i sine=frequency=440:sample_rate=48000:d=1.5 \
    -vf "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(n,0)'" -c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -shortest "$data/Content/Loop/AGAIN_tone.mp4" || exit 1
/usr/bin/python3 - "$data/SaveData" <<'PY'
import json, sys
def slide(name, media):
    return {"FolderName": name, "MediaPaths": media, "MediaSamples": [None] * len(media),
            "MediaRepeats": [False] * len(media), "IsSampleNeed": False, "Count": len(media),
            "Type": "Default", "CatalogPath": "Content/" + name, "Sample": None}
loop = slide("Loop", ["Content/Loop/AGAIN_tone.mp4"])
json.dump([loop], open(sys.argv[1] + "/slides.json", "w"))
json.dump([loop] + [slide("", []) | {"CatalogPath": ""} for _ in range(11)], open(sys.argv[1] + "/eightslides.json", "w"))
PY
start_program "$build" "$data" "$work/app.log"

parecord --device="$(pactl get-default-sink).monitor" --file-format=wav --rate=48000 --channels=1 "$work/heard.wav" &
pids+=($!)
# A patch of the stage screen, its checksum each 10 ms with its time.
ffmpeg -nostdin -loglevel info -f x11grab -framerate 100 -video_size 320x180 -i ":$display.1+352,198" \
    -vf showinfo -f null - 2>"$work/pixels.log" &
pids+=($!)
sleep 1
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date +%s.%N)
# Slot 1 opens the slide on the stage.
xdotool mousemove $((X + 74)) $((Y + 88)) click 1
sleep "$seconds"
ended=$(date +%s.%N)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
kill "${pids[@]:3}" 2>/dev/null
sleep 1
kill -0 "$app" 2>/dev/null || { echo "the program ended early"; tail "$work/app.log"; }

/usr/bin/python3 - "$work" "$started" "$ended" "$load_before" "$load_after" <<'PY'
import array, math, re, statistics, sys, wave
work, started, ended = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
w = wave.open(work + "/heard.wav")
rate = w.getframerate()
samples = array.array('h', w.readframes(w.getnframes()))
step = rate // 100
loud = [math.sqrt(sum(x * x for x in samples[i:i + step]) / step) > 0.02 * 32768
        for i in range(0, len(samples) - step, step)]
first = loud.index(True) if True in loud else len(loud)
heard = loud[first:]
silences, run = [], 0
for l in heard + [True]:
    if l:
        if run >= 5:
            silences.append(run * 10)
        run = 0
    else:
        run += 1
print("played %.1f s (from the first sound to the end); sound heard %.1f s (%.1f %%); silences over 50 ms: %d, longest %d ms"
      % (len(heard) / 100, sum(heard) / 100, 100 * sum(heard) / max(1, len(heard)), len(silences), max(silences, default=0)))
restarts = max(1, int(len(heard) / 150))
holes = sorted(silences + [0] * max(0, restarts - len(silences)))
def pick(values, p):
    return values[min(len(values) - 1, int(len(values) * p))] if values else 0
print("sound holes of 50 ms or more at %d of %d restarts; per restart median %d ms, p95 %d ms, longest %d ms"
      % (len(silences), restarts, pick(holes, 0.5), pick(holes, 0.95), pick(holes, 1)))
times, sums, white = [], [], []
for line in open(work + "/pixels.log"):
    m = re.search(r"pts_time:\s*([\d.]+).*checksum:([0-9A-F]+).*mean:\[(\d+)", line)
    if m:
        times.append(float(m.group(1)))
        sums.append(m.group(2))
        white.append(int(m.group(3)) > 200)
changed = [i for i in range(1, len(times)) if sums[i] != sums[i - 1]]
if not changed:
    sys.exit("the stage's pixels never changed")
# Each time the clip's white first picture shows a pass begins; the seam is
# how long the picture before it stood. From 3 s after the clip's first
# picture on: the stage has opened and placed itself.
since = times[changed[0]] + 3
seams = sorted(round((times[i] - times[j]) * 1000) for j, i in zip(changed, changed[1:])
               if white[i] and not white[j] and times[i] >= since)
gaps = [round((times[i] - times[j]) * 1000) for j, i in zip(changed, changed[1:]) if times[i] >= since]
def pct(values, p):
    return values[min(len(values) - 1, int(len(values) * p))] if values else 0
span = times[changed[-1]] - since
print("pixels: %d restarts seen in %.0f s (%.0f expected); seam (the last picture standing at a restart): "
      "median %d ms, p95 %d ms, longest %d ms" % (len(seams), span, span / 1.5, pct(seams, 0.5), pct(seams, 0.95), pct(seams, 1)))
firsts = sorted(round((times[k] - times[i]) * 1000) for i, k in zip(changed, changed[1:])
                if white[i] and not white[i - 1] and times[i] >= since)
print("first picture (the white one) standing at a restart: median %d ms, p95 %d ms, longest %d ms (%d seen)"
      % (pct(firsts, 0.5), pct(firsts, 0.95), pct(firsts, 1), len(firsts)))
print("pictures: %d changes, %.1f a second (the clip has 25); any picture standing over 60 ms: %d, longest %d ms"
      % (len(gaps), len(gaps) / span if span else 0, sum(g > 60 for g in gaps), max(gaps, default=0)))
print("load average before %s, after %s" % (sys.argv[4], sys.argv[5]))
PY
