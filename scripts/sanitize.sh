#!/usr/bin/env bash
# The clang pass: the unit and gl tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every libFuzzer target, all of them
# sharing one time budget. Any crash, leak or sanitizer report fails the pass.
# Expects the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZT_SANITIZE_BUILD_DIR:-build-sanitize}
# Seconds shared by all fuzz targets together.
fuzz_budget=${ZT_FUZZ_BUDGET_SECONDS:-240}
# Enough optimisation for the sanitizers' usual speed, and line tables only
# for their stacks: the build is most of this pass's time.
flags="-O1 -g1"

# The sanitizers' options hold for the build too: its generators (the skin,
# the fonts, the masks) are built with the sanitizers and run by it.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAVO_SANITIZE=ON -DZENTAVO_FUZZ=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DZENTAVO_BENCH=OFF -DZENTAVO_WERROR=ON
cmake --build "$build" --parallel --target zt_tests_unit zt_tests_gl zt_fuzz_all

# Mesa's driver stays loaded for the whole run, so the leaks inside it keep
# their module names and tests/lsan.supp can name them.
shim="$build/keep_gl_driver_loaded.so"
clang -shared -fPIC -O2 -o "$shim" tests/sanitize/keep_gl_driver_loaded.c -ldl

LD_PRELOAD="$PWD/$shim" ctest --test-dir "$build" -L 'unit|gl' \
  --output-on-failure --parallel "$(nproc)"

shopt -s nullglob
targets=("$build"/bin/zt_fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi
per_target=$((fuzz_budget / ${#targets[@]}))
if [ "$per_target" -lt 10 ]; then per_target=10; fi
# libFuzzer runs on one core: as many targets fuzz at once as there are
# cores, each for its whole share of the budget, and their reports are
# printed in order when a round ends.
jobs=$(nproc)
logs=$(mktemp -d)
fuzz_one() {
  local target=$1 name seeds work
  name=$(basename "$target")
  seeds="tests/fuzz/corpus/${name#zt_fuzz_}"
  work=$(mktemp -d)
  local args=("$work")
  if [ -d "$seeds" ]; then args+=("$seeds"); fi
  local status=0
  "$target" -seed=1 -max_total_time="$per_target" -rss_limit_mb=2048 \
    -print_final_stats=1 "${args[@]}" > "$logs/$name.log" 2>&1 || status=$?
  rm -rf "$work"
  return "$status"
}
failed=()
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  round=("${targets[@]:first:jobs}")
  pids=()
  for target in "${round[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!round[@]}"; do
    name=$(basename "${round[$i]}")
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== $name: ${per_target}s"
    cat "$logs/$name.log"
    if [ "$status" -ne 0 ]; then failed+=("$name"); fi
  done
done
rm -rf "$logs"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
