#!/usr/bin/env bash
# The one list of Debian packages the build, the tests and the program need.
# Run as root (or through sudo) on Debian 12.
set -euo pipefail

packages=(
  # toolchain and test tools
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  xvfb xauth
  # the x11 tests drive the program as a user: input (xdotool) and screen
  # grabs (xwd, in x11-apps), and the window manager's root properties
  # (xprop, in x11-utils)
  xdotool x11-apps x11-utils
  # a desktop has a window manager: the x11 tests start one on their display
  openbox
  # the start benchmark asks the X server for the launched program's window
  libxcb1-dev
  # pictures and fonts
  zlib1g-dev
  # the 2D library's XML documents
  libpugixml-dev
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libgif-dev libtiff-dev
  libopenjp2-7-dev libraw-dev libexif-dev
  libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  # OpenGL: desktop GL and EGL through the GL dispatch library, GLU, Mesa's
  # EGL driver and its software rasteriser (the surfaceless platform)
  libgl-dev libegl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  # Qt 6 Widgets with OpenGL windows, and Mesa's GLX driver for them on X
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libglx-mesa0
  # Qt's own texts (the standard dialogs and buttons) in Russian
  qt6-translations-l10n
  # the reference of the rasteriser benchmark (the program never links it)
  libcairo2-dev
  # sound: FFmpeg's decoders, SDL2 output, and the ffmpeg command that makes
  # the test and benchmark sound files
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsdl2-dev ffmpeg
  # HTTP: the update check and the video statistics
  libcurl4-openssl-dev
  # the ".zent" file type for the user: the MIME and desktop databases'
  # refreshers
  shared-mime-info desktop-file-utils
  # the product's web pages open in the user's browser through xdg-open
  xdg-utils
  # the reference of the show-opening benchmark: djpeg decoding the same photos
  libjpeg-turbo-progs
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Nothing to do when every package is there already (each stage of CI calls
# this script; only the first installs).
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
