#!/usr/bin/env bash
# The real program's threads as /proc names them (what top -H and gdb show),
# against a private PipeWire output so that the native output's threads run
# too. Each thread the program starts carries a name of its own, once (or
# once for each of the three clip players, as docs/architecture.md counts
# them): a thread left unnamed takes the name of the thread that made it,
# which shows here as the process's name on a thread other than the first,
# or as one of the program's names once too often (the client library's data
# thread under the output worker's, the device monitor's under a clip's
# picture thread).
# Argument: the program.
set -u
app="$1"
if [ "${INNER:-}" != 1 ]; then
    INNER=1 exec bash "$(dirname "$0")/../audio/run-with-pipewire.sh" bash "$0" "$@"
fi
export QT_QPA_PLATFORM=offscreen
. "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
mkdir "$work/data" && cp "$app" "$work/data/Vantrelo"
(cd "$work/data" && exec ./Vantrelo 2>"$work/stderr.txt") &
pid=$!
trap 'kill_now "$pid"; rm -rf "$work"' EXIT

# The program's own threads, each made once (a pair for each clip player:
# the stage's two surfaces and the panel's preview).
players=3
single=("saving files" "SaveData watch" "audio decoding" "audio output" "audio server" "audio mixing")
names() { cat /proc/"$pid"/task/*/comm 2>/dev/null; }
count() { names | grep -cxF "$1"; }
all_named() {
    local name
    for name in "${single[@]}" "clip player" "clip pictures"; do
        [ "$(count "$name")" -ge 1 ] || return 1
    done
}
check "every thread of the program shows under its name" 'await all_named'
# A thread just made carries its maker's name until it names itself, so the
# names are taken once they hold together; a name left wrong stays wrong.
process=$(cat /proc/"$pid"/comm)
apart() {
    local name
    [ "$(count "$process")" = 1 ] || return 1
    for name in "${single[@]}"; do [ "$(count "$name")" = 1 ] || return 1; done
    [ "$(count "clip player")" = "$players" ] && [ "$(count "clip pictures")" = "$players" ]
}
[ "$fail" = 0 ] && await apart
names | sort | uniq -c
kill -0 "$pid" 2>/dev/null || { echo "the program ended:"; tail -n 20 "$work/stderr.txt"; }
check "only the first thread carries the process's name \"$process\"" '[ "$(count "$process")" = 1 ]'
for name in "${single[@]}"; do
    check "one thread named \"$name\"" '[ "$(count "$name")" = 1 ]'
done
check "$players clip players, each with its picture thread" \
    '[ "$(count "clip player")" = "$players" ] && [ "$(count "clip pictures")" = "$players" ]'

if [ "$fail" = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$fail"
