#!/usr/bin/env bash
# Leaves the game running headless for a long time (an hour of game time by
# default, or $1 minutes): the title idles into its demo, then a practice game
# is played and left, over and over. Fails when memory, image and sound
# handles or open files grow after the first cycle.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
bash scripts/setup.sh --tests
bash scripts/build.sh build -DFLIT_TESTS=ON
cd build
FLIT_SOAK_MINUTES="$minutes" ./tests/test_integration --gtest_filter='Soak.*'
