#!/usr/bin/env bash
# Makes the program folder tree beside the executables of the README's test
# build. With --programs it installs what the build needs and builds only
# the generators' programs; without, it runs the generators, so that the
# time it takes is the making of the tree alone. The test command then finds
# the tree made and builds everything else.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--programs" ]; then
  bash scripts/install-deps.sh
  source scripts/configure.sh
  cmake --build "$build" --parallel --target zt_program_folder_programs
else
  source scripts/configure.sh
  cmake --build "$build" --parallel --target zt_program_folder
fi
