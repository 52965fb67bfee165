#!/usr/bin/env bash
# The real program under a window manager (openbox on a private Xvfb, a
# private PipeWire output): the title bar's close button and the window
# manager's close each end the process with exit code 0 after saving the four
# data files, also while the stage shows a clip with sound (three times: the
# stage and the main window rendering side by side once crashed one run in
# four); the save on closing and the backend's save at teardown leave the
# same valid files.
# Arguments: the program, and the folder of the test media made at build time.
set -u
app="$1"
media="$2"
if [ "${INNER:-}" != 1 ]; then
    for tool in openbox xdotool wmctrl xvfb-run python3; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
    done
    [ -f "$media/clip-sound-640x360-5s.mp4" ] || { echo "skipped: no test media (ffmpeg missing at build time)"; exit 77; }
    INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$(dirname "$0")/../audio/run-with-pipewire.sh" bash "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
# The window manager is up once it names itself on the root window.
await 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    || { echo "FAIL: the window manager did not start"; exit 1; }
# At the first key the server gets after openbox starts, the keyboard map
# changes (the test's virtual keyboard becomes the source) and openbox drops
# all its key grabs and takes them again: a key that comes in between goes to
# the focused window as a plain key, and alt+F4 closed nothing (1 run in 60).
# So the first key is one openbox answers, sent until it does: super+F2 (to
# the second desktop, the same however often it comes), then back.
desktop() { xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | sed -n 's/.* = //p'; }
await 'xdotool key super+F2; [ "$(desktop)" = 1 ]' \
    || { echo "FAIL: the window manager took no key"; exit 1; }
wmctrl -s 0
await '[ "$(desktop)" = 0 ]' || { echo "FAIL: the window manager stayed on the second desktop"; exit 1; }

# Quick slot 1 holds a slide with one clip with sound.
lay_out_stage_slide() { # folder
    mkdir -p "$1/Content/Show"
    cp "$media/clip-sound-640x360-5s.mp4" "$1/Content/Show/clip.mp4"
    /usr/bin/python3 - "$1/SaveData" <<'PY'
import json, sys
slide = {"FolderName": "Show", "MediaPaths": ["Content/Show/clip.mp4"], "MediaSamples": [None],
         "MediaRepeats": [False], "IsSampleNeed": False, "Count": 1, "Type": "Default",
         "CatalogPath": "Content/Show", "Sample": None}
empty = dict(slide, FolderName="", MediaPaths=[], MediaSamples=[], MediaRepeats=[], Count=0, CatalogPath="")
json.dump([slide], open(sys.argv[1] + "/slides.json", "w"))
json.dump([slide] + [empty] * 11, open(sys.argv[1] + "/eightslides.json", "w"))
PY
}

close_by() { # how -> the run's exit code; the data folder is $work/$how
    local how="$1" dir="$work/$1"
    mkdir -p "$dir/SaveData" "$dir/Samples" && cp "$app" "$dir/Vantrelo"
    printf 'RIFF' > "$dir/Samples/gong.wav"
    cat > "$dir/SaveData/samples.json" <<'JSON'
[{"sampleName": "Gong", "samplePath": "Samples/gong.wav", "sampleVolume": 0.8, "foreColor": "#00ff00"}]
JSON
    [[ "$how" == stage* ]] && lay_out_stage_slide "$dir"
    cp -r "$dir/SaveData" "$dir/before"
    (cd "$dir" && exec ./Vantrelo 2>"$dir/stderr.txt") &
    local pid=$! win="" placed="" before=""
    await 'win=$(xdotool search --onlyvisible --pid "$pid" --name "^VELMORANTE SAMPLER$" 2>/dev/null | head -1); [ -n "$win" ]' \
        "$window_limit"
    if [ -z "$win" ]; then kill_now "$pid"; echo "no-window"; return; fi
    # The window manager places the window after it is mapped: click only
    # once its geometry has held still for a moment.
    await 'before=$placed; sleep 0.3; placed=$(xdotool getwindowgeometry --shell "$win"); [ "$placed" = "$before" ]'
    eval "$placed"
    if [ "$how" = button ]; then
        # The close button's centre: shell 6 px in, 46 px from the bar's right end.
        xdotool mousemove $((X + WIDTH - 6 - 46 + 17)) $((Y + 6 + 21)) click 1
    elif [ "$how" = wm ]; then
        xdotool windowactivate --sync "$win" key alt+F4
    else
        # Quick slot 1 opens the stage; the window manager closes the main window.
        xdotool mousemove $((X + 74)) $((Y + 88)) click 1
        await 'xdotool search --onlyvisible --pid "$pid" --name "^VELMORANTE SAMPLER / Stage$" >/dev/null 2>&1' \
            && echo "stage shown" > "$dir/stage-shown"
        sleep 2
        wmctrl -i -c "$(printf '0x%x' "$win")"
    fi
    await '! kill -0 "$pid" 2>/dev/null'
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi
    wait "$pid"
    echo "$?"
}

for how in button wm stage stage2 stage3; do
    rc=$(close_by "$how")
    check "$how: exit code 0 (got $rc)" '[ "$rc" = 0 ]'
    # A program that showed no window has nothing more to check, here or in
    # the closes after it.
    [ "$rc" = no-window ] && exit 1
    for f in samples fixedsamples slides eightslides; do
        file="$work/$how/SaveData/$f.json"
        check "$how: $f.json valid" '/usr/bin/python3 -m json.tool "$file" >/dev/null 2>&1'
        # The writer merges a save asked for while the previous one still
        # waits (a busy machine): one write, and the backup is then the file
        # as it was before, or none.
        check "$how: both saves wrote the same $f.json" \
            'cmp -s "$file" "$file.bak" || cmp -s "$file.bak" "$work/$how/before/$f.json" || [ ! -e "$file.bak" ]'
    done
    check "$how: sample kept" 'grep -q "\"sampleName\": \"Gong\"" "$work/$how/SaveData/samples.json"'
done
for how in stage stage2 stage3; do
    check "$how: the stage showed before the close" '[ -f "$work/$how/stage-shown" ]'
    check "$how: slot 1 kept" 'grep -q "\"FolderName\": \"Show\"" "$work/$how/SaveData/eightslides.json"'
done


exit "$fail"
