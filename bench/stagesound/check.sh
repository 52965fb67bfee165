#!/usr/bin/env bash
# Sound of a stage video after the cut, heard at the monitor of a private
# PipeWire server's dummy output: for each cut (at once, and after waiting
# pre-rolled on the first frame), when each beep of the clip (one each 0.5 s,
# 100 ms long, 6 in all) arrived and how long it was; then, stepping from the
# clip looping to a still just as a pass begins, how long the clip was heard
# after the still's cut (0: not at all; negative: it had ended before).
#   bench/stagesound/check.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
if [ "${2-}" != "--inside" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" \
        bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$build" --inside
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parecord --device="$(pactl get-default-sink).monitor" --file-format=wav --rate=48000 --channels=1 "$work/heard.wav" &
recorder=$!
sleep 0.5
echo "START $(date +%s%3N)" >"$work/marks"
QT_QPA_PLATFORM=xcb "$build/tests/qml/vantrelo_qml_tests" -input "$here" 2>&1 \
    | grep -o "CUT .*" >>"$work/marks" || true
sleep 0.5
kill "$recorder"
wait "$recorder" 2>/dev/null || true
/usr/bin/python3 - "$work/heard.wav" "$work/marks" <<'PY'
import array, math, sys, wave
w = wave.open(sys.argv[1])
rate = w.getframerate()
samples = array.array('h', w.readframes(w.getnframes()))
marks = [line.split() for line in open(sys.argv[2])]
# The recording began about 0.5 s before START was written.
origin = int(marks[0][1]) - 500
cuts = [(m[1], (int(m[2]) - origin) / 1000) for m in marks[1:]]
step = rate // 200
beeps, on = [], None
for i in range(0, len(samples) - step, step):
    loud = math.sqrt(sum(x * x for x in samples[i:i + step]) / step) > 0.05 * 32768
    if loud and on is None:
        on = i / rate
    elif not loud and on is not None:
        beeps.append((on, i / rate - on))
        on = None
for n, (name, at) in enumerate(cuts):
    end = cuts[n + 1][1] if n + 1 < len(cuts) else 1e9
    if name.startswith("step-"):
        # The loop's beep sounding at the step, or starting within 300 ms of it
        # (nothing else sounds then): how long it went on after the step.
        tail = max([s + d - at for s, d in beeps if s < at + 0.3 and s + d > at - 0.2] or [0])
        print("%-20s old clip heard %.0f ms after the still's cut" % (name, tail * 1000))
        continue
    heard = [(s - at, d) for s, d in beeps if at <= s < end]
    print("%-20s %d of 6 beeps; after the cut: %s" % (name, len(heard),
          ", ".join("%.0f ms (%.0f ms long)" % (s * 1000, d * 1000) for s, d in heard)))
PY
