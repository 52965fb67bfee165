#!/usr/bin/env bash
# One program per data folder, with the real executable: a second copy started
# on a folder in use says so in its log, ends without loading or changing
# anything, and the first runs on and saves; a lock left by a run killed with
# SIGKILL does not stop the next start, which removes what the saves it cut
# off left; a lock file in a state no run leaves is told for what it is,
# without a hang, and never as a running copy. A copy that could not write
# its folder at the start still holds it once the folder can be written, and
# a process is named only when it is the holder.
set -u
app="$1"
export QT_QPA_PLATFORM=offscreen
. "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
# Copies still running when the test ends (a failure) go with it.
trap 'for p in $(jobs -p); do kill -9 "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
data="$work/data"

start() { # log file [command to run the program under] -> the program's pid in $started
    # The scene graph announces itself once the main window is shown.
    QT_LOGGING_RULES="qt.scenegraph.general=true" ${2:-} "$data/Vantrelo" 2>"$1" &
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

# What a save cut off by a kill leaves; only a start that holds the folder
# removes it. Beside it, the operator's own copies of names alike, which no
# start touches.
printf '[]' > "$data/SaveData/samples.json.vantrelo-save-AbCdEf"
operatorCopies="samples.json.backup slides.json.before samples.json.abc123 samples.json.AbCdEf samples.json.bak.tmp"
for name in $operatorCopies; do printf 'kept by the operator: %s\n' "$name" > "$data/SaveData/$name"; done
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
check "the first copy released the folder, leaving its file" \
    '[ -f "$data/SaveData/instance.lock" ] && flock -n "$data/SaveData/instance.lock" true'

# 2. A run killed with SIGKILL leaves its lock; the next start is not stopped by it.
start "$work/killed.txt"; killed=$started
await 'shown "$work/killed.txt" || ! alive "$killed"'
kill -9 "$killed"; wait "$killed" 2>/dev/null
check "the killed run left its lock file" '[ -e "$data/SaveData/instance.lock" ]'
start "$work/next.txt"; next=$started
await 'shown "$work/next.txt" || ! alive "$next"'
check "the next start comes up" 'alive "$next" && shown "$work/next.txt"'
check "the next start was not refused" '! grep -q "already running" "$work/next.txt"'
check "the next start removed what a cut-off save left" '[ ! -e "$data/SaveData/samples.json.vantrelo-save-AbCdEf" ]'
for name in $operatorCopies; do
    check "the next start left the operator's $name" \
        '[ "$(cat "$data/SaveData/$name")" = "kept by the operator: $name" ]'
done
kill -TERM "$next"
await '! alive "$next"'
wait "$next"; rc=$?
check "the next start exits cleanly (got $rc)" '[ "$rc" = 0 ]'
check "the sample survived it all" 'grep -q "\"sampleName\": \"Gong\"" "$data/SaveData/samples.json"'

# 3. The lock file in each state, the start's outcome: the window, or a message
# and exit code 1 without loading anything; never a hang, never "already
# running" without a live holder. Prints the time to the window or message.
lock="$data/SaveData/instance.lock"
# Holds the lock as a running copy would, sleeping in its own process (no
# child left to keep the test's output open). It waits for the lock: the
# check below takes it for a moment too, and on a busy machine the two meet.
holdLock() {
    /usr/bin/python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "a")
fcntl.flock(f, fcntl.LOCK_EX)
time.sleep(600)' "$lock" </dev/null >/dev/null 2>&1 & holder=$!
    await '! flock -n "$lock" true' || check "the holder took the lock" false
    printf '%s\n' "$holder" > "$lock"
}
# name, state (a command that makes the lock file), outcome (window or refused),
# pattern the log must hold, command to run the program under (optional).
lockState() {
    local name=$1 outcome=$3 pattern=${4:-} under=${5:-} t0 ms rc code=0
    [ "$outcome" = refused ] && code=1
    rm -rf "$lock"
    eval "$2"
    log="$work/state-$RANDOM.txt"
    t0=$(date +%s%N)
    start "$log" "$under"; local copy=$started
    await 'shown "$log" || grep -q "already running\|cannot claim" "$log" 2>/dev/null || ! alive "$copy"'
    ms=$((($(date +%s%N) - t0) / 1000000))
    echo "   $name: $outcome after $ms ms (load $(cut -d' ' -f1 /proc/loadavg)) $(grep -m1 "already running\|cannot claim" "$log")"
    if [ "$outcome" = window ]; then
        check "$name: the window comes up" 'shown "$log"'
        check "$name: no refusal" '! grep -q "already running\|cannot claim" "$log"'
    else
        check "$name: the start ends at a message, loading nothing" '! shown "$log" && ! grep -q "vantrelo.stage" "$log"'
        check "$name: the message says: $pattern" 'grep -q -- "$pattern" "$log"'
    fi
    [ "$outcome" = refused ] && [ -z "${holder:-}" ] && check "$name: not taken for a running copy" '! grep -q "already running" "$log"'
    kill -TERM "$copy" 2>/dev/null
    await '! alive "$copy"'
    if alive "$copy"; then kill -9 "$copy"; fi
    wait "$copy"; rc=$?
    check "$name: exit code $code (got $rc)" '[ "$rc" = "$code" ]'
}
gone=999999999
lockState "no lock file" ':' window
lockState "a dead run's file" 'printf "%s\n" "$gone" > "$lock"' window
check "a dead run's file now names the new run" '[ "$(head -c 20 "$lock")" != "$gone" ]'
lockState "a 1 GiB file" 'truncate -s 1G "$lock"' window
check "the 1 GiB file is left as it was" '[ "$(stat -c %s "$lock")" = 1073741824 ]'
lockState "a folder" 'mkdir "$lock"' refused "its lock file $lock is a folder, not a file"
lockState "a broken symbolic link" 'ln -s "$work/nothing" "$lock"' refused "its lock file $lock is a symbolic link"
lockState "a link to the zero device" 'ln -s /dev/zero "$lock"' refused "its lock file $lock is a symbolic link"
lockState "a named pipe" 'mkfifo "$lock"' refused "its lock file $lock is a named pipe"
saved=$(md5sum < "$data/SaveData/samples.json")
lockState "a hard link to the saved samples" 'ln "$data/SaveData/samples.json" "$lock"' refused \
    "its lock file $lock is a hard link"
check "a hard link to the saved samples: they are unchanged" '[ "$(md5sum < "$data/SaveData/samples.json")" = "$saved" ]'
if [ "$(id -u)" = 0 ]; then
    # Another user's file that this one may not open: the program runs as nobody.
    chmod 755 "$work"; chown -R nobody "$data"
    lockState "another user's unreadable file" 'printf "%s\n" "$gone" > "$lock"; chown root "$lock"; chmod 600 "$lock"' \
        refused "its lock file $lock cannot be opened by this user" "setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=$data"
    chown -R root "$data"
else
    echo "skip: another user's unreadable file needs root, to run the program as another user"
fi
lockState "held by a running process" 'holdLock' refused "already running on the data folder $data (process "
check "held by a running process: the message names it" 'grep -q "(process $holder)" "$log"'
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
holder=

# 4. Permissions that change under a running copy. The copies run as another
# user (root's rights pass every permission bit); the folder is made
# writable, or not, as the operator would mend it mid-show.
copies=0
finish() {
    kill -TERM "$1" 2>/dev/null
    await '! alive "$1"'
    if alive "$1"; then kill -9 "$1"; fi
    wait "$1" 2>/dev/null
}
# A later start: refused, naming the holder ("<pid>"), no process (""), or
# either ("<pid>?").
refusedNaming() { # name, log (a new one is made from it), whom it names, command to run under
    copies=$((copies + 1))
    local label=$1 out=$2.$copies whom=$3 copy
    start "$out" "$4"; copy=$started
    await 'grep -q "already running\|cannot claim" "$out" 2>/dev/null || shown "$out" || ! alive "$copy"'
    check "$label" 'grep -q "already running on the data folder $data" "$out" && ! shown "$out"'
    if [ "${whom%\?}" != "$whom" ]; then
        check "$label: it names the holder or nobody" '! grep -q "(process " "$out" || grep -q "(process ${whom%\?})" "$out"'
    elif [ -n "$whom" ]; then
        check "$label: it names the holder" 'grep -q "already running on the data folder $data (process $whom)" "$out"'
    else
        check "$label: it names no process" '! grep -q "(process " "$out"'
    fi
    finish "$copy"
}
# name, what makes the folder (as root), what mends it, whether the holder's id gets written.
permissionsChange() {
    local name=$1 first
    rm -rf "$lock"; chown nobody "$data/SaveData"; chmod 755 "$data/SaveData"
    eval "$2"
    # (Each copy logs to a file of its own: a log of an earlier copy is no
    # sign of this one.)
    copies=$((copies + 1))
    local t0=$(date +%s%N) out="$work/flip-first.$copies.txt"
    start "$out" "$asNobody"; first=$started
    await 'shown "$out" || ! alive "$first"'
    echo "   $name: the first copy up after $((($(date +%s%N) - t0) / 1000000)) ms (load $(cut -d' ' -f1 /proc/loadavg))"
    check "$name: the first copy comes up" 'alive "$first" && shown "$out"'
    refusedNaming "$name: a second copy is refused" "$work/flip-second.txt" "" "$asNobody"
    eval "$3"
    refusedNaming "$name: mended, a second copy is refused" "$work/flip-mended.txt" "$first?" "$asRoot"
    if [ "$4" = written ]; then
        await '[ "$(head -n1 "$lock" 2>/dev/null)" = "$first" ]'
        check "$name: the holder wrote its id once it could" '[ "$(head -n1 "$lock")" = "$first" ]'
        refusedNaming "$name: then a second copy is refused" "$work/flip-later.txt" "$first" "$asNobody"
    fi
    check "$name: the first copy runs on" 'alive "$first"'
    finish "$first"
}
if [ "$(id -u)" = 0 ]; then
    home="$work/home"
    mkdir -p "$home"; chmod 755 "$work"; chown -R nobody "$data" "$home"
    asNobody="setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=$home XDG_RUNTIME_DIR="
    asRoot="env"
    # (A second copy names no process while the holder's id is not in the
    # file, never process 1, which never held it.)
    permissionsChange "read-only SaveData, no lock file" 'chown root "$data/SaveData"' \
        'chmod 777 "$data/SaveData"' written
    permissionsChange "read-only SaveData, a stale lock naming process 1" \
        'printf "1\n" > "$lock"; chmod 644 "$lock"; chown root "$data/SaveData" "$lock"' \
        'chmod 777 "$data/SaveData"; chmod 666 "$lock"' written
    permissionsChange "a root-owned lock naming process 1 the holder cannot write" \
        'printf "1\n" > "$lock"; chown root "$lock"; chmod 644 "$lock"' ':' unwritten
    chown -R root "$data"; chmod 755 "$data/SaveData"
else
    echo "skip: permissions that change need root, to run the program as another user"
fi

exit "$fail"
