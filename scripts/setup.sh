#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   bash scripts/setup.sh          what building and playing the game needs
#   bash scripts/setup.sh --tests  that, and what the tests, the fuzz targets
#                                  and the benchmarks need besides
# Does nothing when they are all present already.
set -euo pipefail

# The compiler and build tools, SDL2 and its satellites, Xlib (the window asks
# the X server about the window manager), the image and sound
# libraries the default data set is made with, the font with Japanese
# glyphs that the game's texts and the data set's font sheets are drawn from,
# and the font the data set's Latin texts and logo are drawn with.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  libpng-dev zlib1g-dev libogg-dev libvorbis-dev
  fonts-ipafont-gothic fonts-dejavu-core
)

case "${1:-}" in
  "") ;;
  --tests)
    # The test and benchmark libraries; the virtual display, its tools and the
    # window managers the window tests run under (xfwm4 in a session bus of
    # its own, which dbus-daemon's dbus-run-session starts; one that draws no
    # frames is the tests' own); clang with its sanitizer and fuzzer runtimes
    # for the fuzz targets.
    packages+=(
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth x11-utils openbox jwm marco mate-settings-daemon-common metacity
      i3-wm xfwm4 dbus-daemon fvwm fluxbox icewm awesome
      clang libclang-rt-14-dev
    )
    ;;
  *)
    echo "usage: bash scripts/setup.sh [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: sudo is not installed; run this as root to install: ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
