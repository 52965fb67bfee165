# Sourced by the scripts that drive the real program: a private Xvfb on a
# free display with two screens (the control screen, 1280x900, and the
# stage screen, $STAGE_SCREEN or 1024x576), and openbox on it. Adds both to the caller's
# `pids`, sets `display`, and exports DISPLAY (the first screen) and
# QT_QPA_PLATFORM; main_window finds the program's main window and
# start_program starts the built program on a data folder.
# Xvfb takes a free display itself and names it once it listens, so that
# runs started at the same moment never pick the same one.
named=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x900x24 -screen 1 "${STAGE_SCREEN:-1024x576}x24" -nolisten tcp 3>"$named" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$named" ] && break; sleep 0.1; done
display=$(head -n 1 "$named")
rm -f "$named"
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display.0" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Prints the id of process $1's main window once it shows, waiting up to $2
# tenths of a second; prints nothing when it never does.
main_window() {
    local win=""
    for _ in $(seq "$2"); do
        win=$(xdotool search --all --onlyvisible --pid "$1" --name "^VELMORANTE SAMPLER$" 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    echo "$win"
}

# start_program <build folder> <data folder> <log>: the built program, copied
# into the data folder (its data folder is where it lies), started there; sets
# app (its pid, also added to pids) and win (its main window) and the window's
# X, Y, WIDTH and HEIGHT. Ends the script when no window shows.
start_program() {
    cp "$1/src/app/Vantrelo" "$2/Vantrelo"
    (cd "$2" && exec ./Vantrelo >"$3" 2>&1) &
    app=$!
    pids+=($app)
    win=$(main_window "$app" 200)
    [ -n "$win" ] || { echo "the main window never showed"; tail "$3"; exit 1; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$win")"
}
