#!/usr/bin/env bash
# Installs what is missing, builds the application alone, copies it into its
# home folder outside the build tree and starts it there. Its data folder
# (SaveData, Samples, Content) is that home folder, so a clean rebuild
# (rm -rf build) never touches the operator's samples and slides.
# VANTRELO_HOME chooses another home folder.
set -euo pipefail
cd "$(dirname "$0")/.."
home="${VANTRELO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Vantrelo}"

bash scripts/build.sh --target vantrelo

mkdir -p "$home"
# Copied beside, then renamed: a running copy keeps its file.
cp build/src/app/Vantrelo "$home/Vantrelo.new"
mv -f "$home/Vantrelo.new" "$home/Vantrelo"
cd "$home"
exec ./Vantrelo "$@"
