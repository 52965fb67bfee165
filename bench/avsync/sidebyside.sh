# Sourced by run.sh for more than one build folder: runs the mode once per
# build at the same moments, each in a session of its own (its own Xvfb,
# PipeWire server and program), and prints each run's figures under its
# build's name. Every run gets ready (its program up, its recorder and pixel
# reader going), then all begin together, beside the same 16 busy loops in a
# busy mode, so that each figure pair shares its load.
together=$(mktemp -d)
runs=()
busy=()
finish() {
    for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done
    # Each run is a process group of its own: its servers and program end with it.
    for p in "${runs[@]}"; do kill -- "-$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$together"
}
trap finish EXIT

# The build's folder and the commit its sources are at.
named() {
    local sources
    sources=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null)
    echo "$1 ($(git -C "${sources:-$1}" describe --always --dirty 2>/dev/null || echo "commit unknown"))"
}

for i in "${!builds[@]}"; do
    keep=""
    [ -n "${AVSYNC_KEEP:-}" ] && keep="$AVSYNC_KEEP/$((i + 1))"
    AVSYNC_TOGETHER="$together" AVSYNC_TOOLS="$tools" AVSYNC_KEEP="$keep" \
        setsid bash "$0" "$mode" "$minutes" "${builds[$i]}" >"$together/$i.out" 2>&1 &
    runs+=($!)
done
ended() {
    for p in "${runs[@]}"; do kill -0 "$p" 2>/dev/null || return 0; done
    return 1
}
until [ "$(find "$together" -name 'ready.*' | wc -l)" -eq ${#runs[@]} ]; do
    if ended; then
        echo "a run ended before it began:"
        for i in "${!builds[@]}"; do echo "== $(named "${builds[$i]}")"; cat "$together/$i.out"; done
        exit 1
    fi
    sleep 0.1
done
[ -n "$busy_mode" ] && start_busy
touch "$together/go"
wait "${runs[@]}"
for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done
busy=()
for i in "${!builds[@]}"; do
    echo "== $mode $minutes, $(named "${builds[$i]}")"
    cat "$together/$i.out"
done
