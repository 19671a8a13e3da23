#!/usr/bin/env bash
# Installs what is missing, builds the game and its default data set (nothing
# else: the tests, tools and benchmarks are left to scripts/test.sh, which
# builds everything in the same build folder) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target brisoke_flit run_folder
cd build/run
exec ../brisoke_flit
