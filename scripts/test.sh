#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless;
# then builds the sound engine without PipeWire's client library, as a
# machine without it (or Windows) has it, and runs its tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# VANTRELO_TEST_TIME_FACTOR (a whole number) stretches every time limit of
# the tests on a slow machine; the configuration hands it to each test.
if [ -n "${VANTRELO_TEST_TIME_FACTOR:-}" ]; then
    cmake build >/dev/null
fi
export QT_QPA_PLATFORM=offscreen
# Tests that need real pixels run under Xvfb; the rest offscreen.
(cd build && xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$(nproc)")

# The sound engine, its tests and the program (whose connections to the sound
# server one of them counts): the portable output is the only one there.
if [ ! -f build-portable/CMakeCache.txt ]; then
    cmake -S . -B build-portable -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRELO_USE_PIPEWIRE=OFF \
        > build-portable-configure.log 2>&1 || { cat build-portable-configure.log; exit 1; }
    rm -f build-portable-configure.log
fi
cmake --build build-portable --parallel "$(nproc)" --target vantrelo_audio_tests
(cd build-portable && ctest -L audio --output-on-failure --parallel "$(nproc)")
