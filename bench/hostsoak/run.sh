#!/usr/bin/env bash
# The real program's link to its host device over a long evening, meant to
# run beside busy loops (this script adds none). The program, copied into a
# fresh data folder of its own (P1, OK and NO fixed samples as tones), runs on
# a private Xvfb with openbox and a private PipeWire dummy output; peer.py
# beside this script is the host on 127.0.0.1 and the operator (xdotool):
# a player message every few seconds, each judged with "OK" or "NO" (the
# program sends "RIGHT" or "WRONG"), the link dropped by the host every
# 25-35 s (a close handshake, every third time a TCP reset), and the operator
# pressing "Connect" again once the program's log tells the loss (the program
# never reconnects by itself). The output's monitor is recorded to count the
# fixed samples heard. At the end the close button, the exit code, and the
# program's goodbye to the host. The load average is sampled every 5 s.
#   bench/hostsoak/run.sh [build folder, ./build] [minutes, 10]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-./build}" && pwd) || exit 1
minutes="${2:-10}"
if [ "${INNER:-}" = "" ]; then
    for tool in Xvfb openbox xdotool ffmpeg parec /usr/bin/python3; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it"; exit 1; }
    done
    /usr/bin/python3 -c "import websockets" 2>/dev/null || { echo "python3-websockets is missing"; exit 1; }
    INNER=1 exec bash "$here/../../tests/audio/run-with-pipewire.sh" bash "$0" "$build" "$minutes"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

(while :; do cut -d' ' -f1 /proc/loadavg; sleep 5; done) >"$work/load" &
pids+=($!)

. "$here/../../tests/app/twoscreens.sh"

data="$work/data"
mkdir -p "$data/Samples"
for tone in "1 700" "2 900" "3 1100"; do
    set -- $tone
    ffmpeg -v error -y -f lavfi -i "sine=frequency=$2:duration=0.3" -ac 2 -ar 44100 \
        "$data/Samples/$1fixed-sample.mp3" || exit 1
done
start_program "$build" "$data" "$work/app.log"
app_pid=$app

sink=$(pactl get-default-sink)
parec --device="$sink.monitor" --format=s16le --rate=8000 --channels=1 --raw >"$work/output.raw" 2>/dev/null &
pids+=($!)
parec_pid=$!

echo "hostsoak: $(basename "$build") ($build), $minutes min, window at $X,$Y"
/usr/bin/python3 "$here/peer.py" soak "$minutes" "$work/app.log" "$X" "$Y" "$work" 2>"$work/peer.err"
peer_rc=$?

# The close button was pressed: the program must end by itself.
deadline=$((SECONDS + 60))
while kill -0 "$app_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
if kill -0 "$app_pid" 2>/dev/null; then
    exit_note="still running 60 s after the close button (killed)"
    kill -9 "$app_pid"
fi
wait "$app_pid"
rc=$?
[ -n "${exit_note:-}" ] || exit_note="exit code $rc"
kill "$parec_pid" 2>/dev/null

[ "$peer_rc" = 0 ] || { echo "the peer failed ($peer_rc):"; tail -20 "$work/peer.err"; }
echo "--- the host's side"
cat "$work/peer.txt" 2>/dev/null
heard=$(/usr/bin/python3 "$here/peer.py" tones "$work/output.raw")
echo "--- heard at the output: $heard"
echo "--- the program's log: host link lines by kind"
grep "vantrelo.hostlink" "$work/app.log" | sed 's/QAbstractSocket:://; s/ "[^"]*"$//' | sort | uniq -c
bad=$(grep -ciE "fail|timed? ?out" "$work/app.log")
echo "--- lines with failed/time out: $bad"
grep -iE "fail|timed? ?out" "$work/app.log" | sort | uniq -c | head -10
echo "--- other lines of the program"
grep -v "vantrelo.hostlink" "$work/app.log" | sort | uniq -c | sort -rn | head -10

read -r lmin lmax lmean < <(awk 'NR == 1 || $1 < min { min = $1 } $1 > max { max = $1 } { s += $1 }
    END { printf "%.1f %.1f %.1f\n", min, max, s / NR }' "$work/load")
get() { sed -n "s/^$1=//p" "$work/peer.txt" 2>/dev/null; }
echo "summary hostsoak: $minutes min, connections $(get connections), drops $(get drops)," \
    "drop->notice $(get drop_to_notice), drop->link $(get drop_to_link), press->link $(get press_to_link) (median/max)," \
    "presses $(get connect_presses), unnoticed drops $(get unnoticed_drops), down >60 s $(get down_over_60s) (longest $(get longest_down))," \
    "buzzes sent $(get buzzes), heard $heard, judged $(get judged), answers $(get answers)," \
    "failed/timeout lines $bad, goodbye $(get goodbye), $exit_note; load $lmin-$lmax (mean $lmean)"
