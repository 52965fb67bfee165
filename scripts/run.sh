#!/usr/bin/env bash
# Installs what is missing, builds the application alone, copies it into its
# home folder outside the build tree and starts it there. Its data folder
# (SaveData, Samples, Content) is that home folder, so a clean rebuild
# (rm -rf build) never touches the operator's samples and slides.
# VANTRELO_HOME chooses another home folder.
set -euo pipefail
cd "$(dirname "$0")/.."
home="${VANTRELO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Vantrelo}"

# When no source is newer than the executable the build step is skipped: even
# a build with nothing to do takes about a second.
app=build/src/app/Vantrelo
if [ -x "$app" ] && [ -z "$(find CMakeLists.txt src qml assets -newer "$app" -print -quit)" ]; then
    bash scripts/install-deps.sh
else
    bash scripts/build.sh --target vantrelo
fi

mkdir -p "$home"
# Copied when the build is newer, beside and then renamed: a running copy
# keeps its file.
if [ ! -e "$home/Vantrelo" ] || [ "$app" -nt "$home/Vantrelo" ]; then
    cp "$app" "$home/Vantrelo.new"
    mv -f "$home/Vantrelo.new" "$home/Vantrelo"
fi
cd "$home"
exec ./Vantrelo "$@"
