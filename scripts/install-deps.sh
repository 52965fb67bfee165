#!/usr/bin/env bash
# Installs, with apt, every Debian package needed to build, run and test the
# project. Packages already present are skipped; apt-get update runs only when
# something is missing.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-websockets-dev
  # qmllint, run by the test suite
  qt6-declarative-dev-tools
  # QML runtime modules
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qtmultimedia qml6-module-qttest
  # SVG icons render through the image plugin
  libqt6svg6
  # media decoding (audio engine, stage videos) and durations (ffprobe)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  gstreamer1.0-alsa gstreamer1.0-pulseaudio ffmpeg
  # headless windows and screenshots
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core x11-utils xdotool imagemagick
  # stands in for "Segoe UI" where it is missing (its widths; see src/app/interfacefont.cpp)
  fonts-cantarell
  # a window manager, for trying moves and resizes of the frameless windows,
  # and a client that asks it to close a window
  openbox wmctrl
  # test peers and a dummy audio output for tests
  python3-websockets openssl
  pipewire pipewire-pulse wireplumber dbus dbus-user-session pulseaudio-utils
  # samples play straight to a PipeWire server through its client library
  # (the build falls back to the portable output without it); the onset benchmark
  # records the dummy output's monitor with it too
  libpipewire-0.3-dev pipewire-bin
  # the clip sync benchmark reads the stage screen's pixels through X shared memory
  libx11-dev libxext-dev
  # the portable sound output (every build; the only one without libpipewire)
  libsdl2-dev
  # keeps Qt Multimedia's device monitor idle (src/audio/mediadevicewatch.cpp)
  libgstreamer1.0-dev
)

# One query for the whole list (one per package took seconds): what dpkg does
# not report as installed ("ii") is missing, unknown names included.
declare -A installed=()
while read -r status name; do
  if [ "$status" = ii ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
