# Sourced by the shell tests of the real program: check and await, with the
# outcome in $fail.
fail=0

# Prints ok or FAIL for a condition (a shell command); a failure sets $fail.
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

# Waits until a condition (a shell command) holds, for at most the suite's
# ceiling: 60 s stretched by its factor.
await() {
    local deadline=$((SECONDS + 60 * ${VANTRELO_TEST_TIME_FACTOR:-1}))
    until eval "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
