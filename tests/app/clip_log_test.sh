#!/usr/bin/env bash
# The real program on a private Xvfb with two X screens, the stage on the
# second, as on a machine with a projector: quick slot 1 opens a slide with a
# short clip. The stage must show the clip's picture, and the program's log
# must stay free of what video once printed there at every clip opened (the
# X errors of GStreamer's OpenGL context failing beside Qt's on the second
# screen, "Xlib: sequence lost", and GStreamer's criticals after it).
# Arguments: the program, and the folder of the test media made at build time.
set -u
app="$1"
media="$2"
if [ "${INNER:-}" != 1 ]; then
    for tool in xdotool xvfb-run import; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
    done
    [ -f "$media/stage/cyan.mp4" ] || { echo "skipped: no test media (ffmpeg missing at build time)"; exit 77; }
    INNER=1 exec xvfb-run -a -s "-screen 0 1280x900x24 -screen 1 1024x576x24" bash "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/checks.sh"
stage_display="${DISPLAY%.*}.1"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill_now "$pid"; rm -rf "$work"' EXIT

# Quick slot 1 holds a slide with one clip: two seconds of cyan.
data="$work/data"
mkdir -p "$data/SaveData" "$data/Content/Show"
cp "$media/stage/cyan.mp4" "$data/Content/Show/clip.mp4"
cat > "$data/SaveData/eightslides.json" <<'JSON'
[{"FolderName": "Show", "MediaPaths": ["Content/Show/clip.mp4"], "MediaSamples": [null],
  "MediaRepeats": [false], "IsSampleNeed": false, "Count": 1, "Type": "Default",
  "CatalogPath": "Content/Show", "Sample": null}]
JSON
cp "$app" "$data/Vantrelo"

# One pixel of a screen as "r g b" (0-255).
pixel() { # display x y
    DISPLAY="$1" import -window root -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null \
        | sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# Slot 1 is drawn once its place is not black; without a window manager the
# window is where it asked to be.
slot_drawn() { local p; p=$(pixel "$DISPLAY" $((X + 74)) $((Y + 88))); [ -n "$p" ] && [ "$p" != "0 0 0" ]; }
stage_cyan() { # the middle of the stage screen
    local r g b
    read -r r g b <<<"$(pixel "$stage_display" 512 288)"
    [ -n "$b" ] && [ "$r" -lt 40 ] && [ "$g" -gt 215 ] && [ "$b" -gt 215 ]
}

(cd "$data" && exec ./Vantrelo >"$work/log.txt" 2>&1) &
pid=$!
win=""
await 'win=$(xdotool search --onlyvisible --pid "$pid" --name "^VELMORANTE SAMPLER$" 2>/dev/null | head -1); [ -n "$win" ]' \
    "$window_limit"
check "the main window showed" '[ -n "$win" ]'
[ -n "$win" ] || { sed 's/^/log: /' "$work/log.txt"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
check "slot 1 drawn" 'await slot_drawn'
xdotool mousemove $((X + 74)) $((Y + 88)) click 1
check "the stage shows the clip's cyan" 'await stage_cyan'
end_process "$pid"
pid=""
check "exit code 0 (got $ended_with)" '[ "$ended_with" = 0 ]'
for line in "sequence lost" "CRITICAL" "Could not create display context"; do
    check "the log holds no \"$line\"" '! grep -qF "$line" "$work/log.txt"'
done
[ "$fail" = 0 ] || sed 's/^/log: /' "$work/log.txt"
exit "$fail"
