#!/usr/bin/env bash
# The clang pass: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every libFuzzer target for 60 seconds with a
# fixed seed. Any crash, leak or sanitizer report fails the pass.
# Expects the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZT_SANITIZE_BUILD_DIR:-build-sanitize}
fuzz_seconds=${ZT_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAVO_SANITIZE=ON -DZENTAVO_FUZZ=ON \
  -DZENTAVO_BENCH=OFF -DZENTAVO_WERROR=ON
cmake --build "$build" --parallel --target zt_tests_unit zt_fuzz_all

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" -L unit --output-on-failure --parallel "$(nproc)"

shopt -s nullglob
targets=("$build"/bin/zt_fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  seeds="tests/fuzz/corpus/${name#zt_fuzz_}"
  work=$(mktemp -d)
  echo "== $name: ${fuzz_seconds}s"
  args=("$work")
  if [ -d "$seeds" ]; then args+=("$seeds"); fi
  "$target" -seed=1 -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
    -print_final_stats=1 "${args[@]}"
  rm -rf "$work"
done
