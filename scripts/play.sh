#!/usr/bin/env bash
# Installs what is missing, builds, makes the default data and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
cd build/run
exec ../brisoke_flit
