#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ (built with clang's libFuzzer into build-fuzz/):
#   bash scripts/fuzz.sh [target|all] [runs] [seconds]
# target is a name such as "options" or "fuzz_options" (default all), runs the
# number of inputs per target (default one million), seconds a time limit per
# target (default none). A fixed seed keeps a run repeatable: a failure
# reproduces with the same command. Exits non-zero on the first report.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
runs=${2:-1000000}
seconds=${3:-0}
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DFLIT_FUZZ=ON -DFLIT_TESTS=OFF -DFLIT_BENCH=OFF
found=0
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  [ "$target" = all ] || [ "$name" = "$target" ] || [ "$name" = "fuzz_$target" ] || continue
  found=1
  # Absolute paths: a target may work in a folder of its own.
  corpus="$PWD/fuzz/corpus/${name#fuzz_}"
  mkdir -p "build-fuzz/corpus/$name"
  limit=()
  [ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")
  echo "-- $name"
  ASAN_OPTIONS=detect_leaks=0 "$f" -seed=1 -runs="$runs" "${limit[@]}" -rss_limit_mb=2048 \
    -artifact_prefix="$PWD/build-fuzz/$name-" \
    "$PWD/build-fuzz/corpus/$name" $( [ -d "$corpus" ] && echo "$corpus" ) 2>&1 | tail -n 3
done
if [ "$found" = 0 ]; then
  echo "no fuzz target named $target" >&2
  exit 2
fi
