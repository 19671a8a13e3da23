#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
cd build
# The window test needs a display: give it a virtual one.
xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j"$(nproc)"
