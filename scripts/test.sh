#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# VANTRELO_TEST_TIME_FACTOR (a whole number) stretches every time limit of
# the tests on a slow machine; the configuration hands it to each test.
if [ -n "${VANTRELO_TEST_TIME_FACTOR:-}" ]; then
    cmake build >/dev/null
fi
export QT_QPA_PLATFORM=offscreen
cd build
# Tests that need real pixels run under Xvfb; the rest offscreen.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$(nproc)"
