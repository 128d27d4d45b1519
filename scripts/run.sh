#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${ZT_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel

if [ -x "$build/bin/zentavo" ]; then
  exec "$build/bin/zentavo" "$@"
fi
echo "Built the libraries and their tests in $build."
echo "The program's main window is not built yet, so there is nothing to start."
