#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
# The tests and benchmarks are switched on here, also in a build folder that
# scripts/play.sh configured for the game alone.
bash scripts/build.sh build -DFLIT_TESTS=ON -DFLIT_BENCH=ON
cd build
# The window tests need a display: give them a virtual one that stays up
# between them (a server that resets when its last window closes refuses
# the window a test opens meanwhile).
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" ctest --output-on-failure -j"$(nproc)"
