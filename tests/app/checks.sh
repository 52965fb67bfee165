# Sourced by the shell tests of the real program: check and await, with the
# outcome in $fail, and the end of what a test started.
fail=0

# Prints ok or FAIL for a condition (a shell command); a failure sets $fail.
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

# Waits until a condition (a shell command) holds, for at most the suite's
# ceiling (60 s) or the seconds given, stretched by its factor.
await() {
    local deadline=$((SECONDS + ${2:-60} * ${VANTRELO_TEST_TIME_FACTOR:-1}))
    until eval "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# How long the real program may take to show a window on a private X server,
# where the CPU draws its frames (Mesa's llvmpipe): its main window took
# 5-50 s beside 16 busy loops at load 40-57, over a minute at load 96.
window_limit=180

# A process the test started, killed at once and reaped: on a failure,
# nothing of it is checked any more, and a program that no longer answers
# (or one that holds the test's output open) never keeps the test from
# ending.
kill_now() { kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# Asks a process the test started to end (SIGTERM) and waits for it up to
# the ceiling; sets ended_with to its exit code, or to "hung" when it had to
# be killed. Not in a subshell: only the shell that started it can reap it.
end_process() {
    local target=$1
    kill -TERM "$target" 2>/dev/null
    if await '! kill -0 "$target" 2>/dev/null'; then
        wait "$target"
        ended_with=$?
    else
        kill_now "$target"
        ended_with=hung
    fi
}
