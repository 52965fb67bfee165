#!/usr/bin/env bash
# Starts the real executable from a folder of its own (its data folder) and
# checks that it comes up, publishes the backend to QML, and saves on the way
# out; and that a root that fails to load ends the process with exit code -1.
set -u
app="$1"
probe="$2"
export QT_QPA_PLATFORM=offscreen
. "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_until_term() { # folder -> exit code; stderr in folder/stderr.txt
    # The scene graph announces itself once the main window is shown, that is
    # once the QML has loaded (the backend and its signal handlers come first).
    QT_LOGGING_RULES="qt.scenegraph.general=true" "$1/Vantrelo" 2>"$1/stderr.txt" &
    local pid=$!
    # At most the suite's ceiling: 60 s stretched by its factor.
    local deadline=$((SECONDS + 60 * ${VANTRELO_TEST_TIME_FACTOR:-1}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        grep -q "qt.scenegraph.general" "$1/stderr.txt" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    # Players report their sinks a moment after they are made.
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; echo "died:$?"; return; fi
    if ! grep -q "qt.scenegraph.general" "$1/stderr.txt"; then kill_now "$pid"; echo "no-window"; return; fi
    end_process "$pid"
    echo "$ended_with"
}
# A program that showed no window has nothing more to check.
end_unless_shown() { # exit code of run_until_term, folder
    [ "$1" != no-window ] && return
    echo "FAIL: no main window"
    cat "$2/stderr.txt"
    exit 1
}

# 1. An empty data folder.
mkdir "$work/empty" && cp "$app" "$work/empty/Vantrelo"
rc=$(run_until_term "$work/empty")
end_unless_shown "$rc" "$work/empty"
check "empty folder: exits cleanly on SIGTERM (got $rc)" '[ "$rc" = 0 ]'
for f in samples.json fixedsamples.json slides.json eightslides.json; do
    check "empty folder: $f saved" '[ -s "$work/empty/SaveData/$f" ]'
done
check "empty folder: Samples and Content created" '[ -d "$work/empty/Samples" ] && [ -d "$work/empty/Content" ]'
check "samplerBackend published (no QML reference errors)" \
    '! grep -E "ReferenceError|is not defined|TypeError|Cannot read" "$work/empty/stderr.txt"'
check "the main window was shown" 'grep -q "qt.scenegraph.general" "$work/empty/stderr.txt"'
# Lines that alarm an operator and hide real faults: none at a start and a close.
for line in "Unexpected nullptr parameter" "Failed to connect: Connection refused"; do
    check "the log holds no \"$line\"" '! grep -qF "$line" "$work/empty/stderr.txt"'
done

# 2. A prepared data folder keeps its sample across the run.
mkdir -p "$work/prepared/SaveData" "$work/prepared/Samples"
cp "$app" "$work/prepared/Vantrelo"
printf 'RIFF' > "$work/prepared/Samples/gong.wav"
cat > "$work/prepared/SaveData/samples.json" <<'JSON'
[{"sampleName": "Gong", "samplePath": "Samples/gong.wav", "sampleVolume": 0.8, "foreColor": "#00ff00"}]
JSON
printf '10.0.0.5:81' > "$work/prepared/SaveData/host.txt"
rc=$(run_until_term "$work/prepared")
end_unless_shown "$rc" "$work/prepared"
check "prepared folder: exits cleanly (got $rc)" '[ "$rc" = 0 ]'
check "prepared folder: sample kept" 'grep -q "\"sampleName\": \"Gong\"" "$work/prepared/SaveData/samples.json"'
check "prepared folder: previous file kept as backup" '[ -s "$work/prepared/SaveData/samples.json.bak" ]'
check "prepared folder: host.txt untouched" '[ "$(cat "$work/prepared/SaveData/host.txt")" = "10.0.0.5:81" ]'

# 3. A root that fails to load: exit code -1 (255), and the data is still saved.
mkdir "$work/broken" && cp "$probe" "$work/broken/probe"
printf 'import QtQuick\nItem { nonsense: }\n' > "$work/broken/Broken.qml"
timeout $((20 * ${VANTRELO_TEST_TIME_FACTOR:-1})) "$work/broken/probe" "$work/broken/Broken.qml" 2>/dev/null
rc=$?
check "failing root: exit code 255 (got $rc)" '[ "$rc" = 255 ]'
check "failing root: backend saved on the way out" '[ -s "$work/broken/SaveData/eightslides.json" ]'

if [ "$fail" = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$fail"
