#!/usr/bin/env bash
# Installs what building and playing the game needs, builds the game and its
# default data set (nothing else: the tests and benchmarks, and what they need
# installed, are left to scripts/test.sh, which builds everything in the same
# build folder) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DFLIT_TESTS=OFF -DFLIT_BENCH=OFF >/dev/null
cmake --build build --target brisoke_flit run_folder
cd build/run
exec ../brisoke_flit
