#!/usr/bin/env bash
# Installs what is missing, then configures and builds into ./build.
# Arguments go to the build step (scripts/run.sh builds `--target vantrelo`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Configured once; a folder configured with other options keeps them.
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-configure.log 2>&1 \
        || { cat build-configure.log; exit 1; }
    rm -f build-configure.log
fi
cmake --build build --parallel "$(nproc)" "$@"
