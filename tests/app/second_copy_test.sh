#!/usr/bin/env bash
# One program per data folder, with the real executable: a second copy started
# on a folder in use says so in its log, ends without loading or changing
# anything, and the first runs on and saves; a lock left by a run killed with
# SIGKILL does not stop the next start.
set -u
app="$1"
export QT_QPA_PLATFORM=offscreen
. "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
# Copies still running when the test ends (a failure) go with it.
trap 'for p in $(jobs -p); do kill -9 "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
data="$work/data"

start() { # log file -> the program's pid in $started
    # The scene graph announces itself once the main window is shown.
    QT_LOGGING_RULES="qt.scenegraph.general=true" "$data/Vantrelo" 2>"$1" &
    started=$!
}
# The log file may not be there yet when a copy has just been started.
shown() { grep -q "qt.scenegraph.general" "$1" 2>/dev/null; }
alive() { kill -0 "$1" 2>/dev/null; }
# Every file of the data folder with its size, time and content.
snapshot() { (cd "$data" && find . -type f ! -name Vantrelo -printf '%p %s %T@\n' -exec md5sum {} \; | sort); }

mkdir -p "$data/SaveData" "$data/Samples"
cp "$app" "$data/Vantrelo"
printf 'RIFF' > "$data/Samples/gong.wav"
cat > "$data/SaveData/samples.json" <<'JSON'
[{"sampleName": "Gong", "samplePath": "Samples/gong.wav", "sampleVolume": 0.8, "foreColor": "#00ff00"}]
JSON

# 1. A second copy while the first runs.
start "$work/first.txt"; first=$started
await 'shown "$work/first.txt" || ! alive "$first"'
check "the first copy starts" 'alive "$first" && shown "$work/first.txt"'
before=$(snapshot)

start "$work/second.txt"; second=$started
await 'grep -q "already running on the data folder" "$work/second.txt" 2>/dev/null || ! alive "$second"'
check "the second copy says the folder is in use, naming the first" \
    'grep -q "already running on the data folder $data (process $first)" "$work/second.txt"'
check "the second copy waits with its message shown" 'alive "$second"'
# A termination request ends the message as its button would.
kill -TERM "$second" 2>/dev/null
await '! alive "$second"'
if alive "$second"; then kill -9 "$second"; fi
wait "$second"; rc=$?
check "the second copy ends with exit code 1 (got $rc)" '[ "$rc" = 1 ]'
# The backend names the stage screen it chose as it is built.
check "the second copy loaded nothing" 'grep -q "vantrelo.stage" "$work/first.txt" && ! grep -q "vantrelo.stage" "$work/second.txt"'
check "the first copy's files untouched" '[ "$(snapshot)" = "$before" ]'
check "the first copy runs on" 'alive "$first"'

kill -TERM "$first"
await '! alive "$first"'
wait "$first"; rc=$?
check "the first copy exits cleanly (got $rc)" '[ "$rc" = 0 ]'
check "the first copy saved its sample" 'grep -q "\"sampleName\": \"Gong\"" "$data/SaveData/samples.json"'
check "the first copy released the folder" '[ ! -e "$data/SaveData/instance.lock" ]'

# 2. A run killed with SIGKILL leaves its lock; the next start is not stopped by it.
start "$work/killed.txt"; killed=$started
await 'shown "$work/killed.txt" || ! alive "$killed"'
kill -9 "$killed"; wait "$killed" 2>/dev/null
check "the killed run left its lock file" '[ -e "$data/SaveData/instance.lock" ]'
start "$work/next.txt"; next=$started
await 'shown "$work/next.txt" || ! alive "$next"'
check "the next start comes up" 'alive "$next" && shown "$work/next.txt"'
check "the next start was not refused" '! grep -q "already running" "$work/next.txt"'
kill -TERM "$next"
await '! alive "$next"'
wait "$next"; rc=$?
check "the next start exits cleanly (got $rc)" '[ "$rc" = 0 ]'
check "the sample survived it all" 'grep -q "\"sampleName\": \"Gong\"" "$data/SaveData/samples.json"'

exit "$fail"
