#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ (built with clang's libFuzzer into build-fuzz/):
#   bash scripts/fuzz.sh [target|all] [runs] [seconds]
# target is a name such as "options" or "fuzz_options" (default all), runs the
# number of inputs per target (default one million), seconds a time limit per
# target (default none). The targets run side by side, as many at once as
# there are cores. A fixed seed keeps a run repeatable: a failure reproduces
# with the same command. Exits non-zero if any target reports.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
runs=${2:-1000000}
seconds=${3:-0}
bash scripts/setup.sh --tests
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DFLIT_FUZZ=ON -DFLIT_TESTS=OFF -DFLIT_BENCH=OFF
found=0
names=()
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  [ "$target" = all ] || [ "$name" = "$target" ] || [ "$name" = "fuzz_$target" ] || continue
  found=1
  names+=("$name")
done
if [ "$found" = 0 ]; then
  echo "no fuzz target named $target" >&2
  exit 2
fi

# One target's run; its output goes to build-fuzz/<target>.log, its exit
# status to build-fuzz/<target>.status.
run_target() {
  local name=$1
  # Absolute paths: a target may work in a folder of its own.
  local corpus="$PWD/fuzz/corpus/${name#fuzz_}"
  mkdir -p "build-fuzz/corpus/$name"
  local limit=()
  [ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")
  local status=0
  # Leaks are checked (after each input that allocated more than it freed);
  # the suppressions cover only what the system's libraries keep.
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0" \
    "build-fuzz/fuzz/$name" -seed=1 -runs="$runs" "${limit[@]}" -rss_limit_mb=2048 -detect_leaks=1 \
    -artifact_prefix="$PWD/build-fuzz/$name-" \
    "$PWD/build-fuzz/corpus/$name" $( [ -d "$corpus" ] && echo "$corpus" ) > "build-fuzz/$name.log" 2>&1 || status=$?
  echo "$status" > "build-fuzz/$name.status"
}

jobs=$(nproc)
for name in "${names[@]}"; do
  rm -f "build-fuzz/$name.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" &
done
wait
failed=0
for name in "${names[@]}"; do
  status=$(cat "build-fuzz/$name.status" 2>/dev/null || echo 1)
  echo "-- $name"
  tail -n 3 "build-fuzz/$name.log"
  if [ "$status" -ne 0 ]; then
    echo "$name failed (exit $status); the whole output is in build-fuzz/$name.log" >&2
    failed=1
  fi
done
exit "$failed"
