#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly. Each benchmark
# measures against a reference run of its own and prints the ratio.
# ZT_BENCH_QUICK=1 (the default here; set it to 0 for the full runs) asks
# each for its short run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZT_BUILD_DIR:-build}
export ZT_BENCH_QUICK=${ZT_BENCH_QUICK:-1}
shopt -s nullglob
benches=("$build"/bin/zt_bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmarks yet"
  exit 0
fi
# The build and the tests before leave much written data for the disk to
# take; it is written out first, so that no benchmark's file flush waits
# behind it.
sync
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench"
done
