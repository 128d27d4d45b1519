#!/usr/bin/env bash
# Installs what the build needs, configures, builds everything and runs every
# test (under a virtual X display, for the tests that need one).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

source scripts/configure.sh
cmake --build "$build" --parallel
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
