#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application. Its data
# folder (SaveData, Samples, Content) is the folder of the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/src/app/Vantrelo "$@"
