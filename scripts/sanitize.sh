#!/usr/bin/env bash
# The clang pass: the unit and gl tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every libFuzzer target, all of them
# sharing one time budget. Any crash, leak or sanitizer report fails the pass.
# Expects the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZT_SANITIZE_BUILD_DIR:-build-sanitize}
# Wall-clock seconds shared by all fuzz targets together. The targets run
# side by side, one per core (at most four at once), and none runs longer
# than the cap.
fuzz_budget=${ZT_FUZZ_BUDGET_SECONDS:-120}
fuzz_cap=${ZT_FUZZ_TARGET_CAP_SECONDS:-60}
# Enough optimisation for the sanitizers' usual speed, and line tables only
# for their stacks: the build is most of this pass's time.
flags="-O1 -g1"

# The sanitizers' options hold for the build too: its generators (the skin,
# the fonts, the masks) are built with the sanitizers and run by it.
# intercept_tls_get_addr=0: the leak checker's record of the dynamic TLS
# blocks of the libraries the GL driver loads goes stale (seen as a range from 0xaef
# spanning about 100 GB), and its stop-the-world tracer then dies reading it after a
# test has passed ("Tracer caught signal 11"). Without that record it scans
# the static TLS and every thread's stack as before; leaks are still reported.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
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
jobs=$(nproc)
if [ "$jobs" -gt 4 ]; then jobs=4; fi
if [ "$jobs" -gt ${#targets[@]} ]; then jobs=${#targets[@]}; fi
# Each target's share: the budget times the cores, spread over the targets
# in whole rounds of $jobs.
rounds=$(((${#targets[@]} + jobs - 1) / jobs))
per_target=$((fuzz_budget / rounds))
if [ "$per_target" -gt "$fuzz_cap" ]; then per_target=$fuzz_cap; fi
if [ "$per_target" -lt 10 ]; then per_target=10; fi
echo "fuzzing ${#targets[@]} targets, $jobs at a time, ${per_target}s each"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
fuzz_one() {
  local target=$1
  local name
  name=$(basename "$target")
  local seeds="tests/fuzz/corpus/${name#zt_fuzz_}"
  local work="$logs/$name.corpus"
  local report="$logs/$name.report"
  mkdir -p "$work"
  local made="$build/fuzz-seeds/${name#zt_fuzz_}"
  local args=("$work")
  if [ -d "$seeds" ]; then args+=("$seeds"); fi
  if [ -d "$made" ]; then args+=("$made"); fi
  local status=0
  # A crash leaves its input beside the log.
  "$target" -seed=1 -max_total_time="$per_target" -rss_limit_mb=2048 \
    -artifact_prefix="$logs/$name-" -print_final_stats=1 "${args[@]}" \
    >"$logs/$name.log" 2>&1 || status=$?
  {
    if [ "$status" -eq 0 ]; then
      echo "== $name: ${per_target}s, clean"
      grep -E '^stat::(number_of_executed_units|new_units_added)' "$logs/$name.log" || true
    else
      echo "== $name FAILED (status $status)"
      cat "$logs/$name.log"
      local crash
      for crash in "$logs/$name-"*; do
        echo "== input that failed ($crash), base64:"
        base64 "$crash" | head -c 65536
        echo
      done
    fi
  } >"$report"
  # Jobs finishing together print one after the other.
  flock "$logs/print.lock" cat "$report"
  return "$status"
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "a fuzz target failed"
  exit 1
fi
