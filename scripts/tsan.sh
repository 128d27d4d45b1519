#!/usr/bin/env bash
# The ThreadSanitizer pass: a clang build of the threaded test programs only
# (the texture managers with their real loader thread, and the render thread
# with the editing handles driven from a second thread, all on recording
# graphics: Mesa's own threads stay out), and HTTP transfers cancelled from
# another thread, and recordings from a capture device on the recorder's
# worker, run once. Any report fails it.
# Expects the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZT_TSAN_BUILD_DIR:-build-tsan}
programs=(zt_engine_thread_tests zt_engine_render_thread_tests)
# The sound player and playlists, and the mixer, with their sync, start-timer and mixing
# threads, on synthetic sound (no decoder, no device).
programs+=(zt_engine_audio_tests zt_platform_audio_tests)
# Recordings: the capture source's queue filled from the scripted device's
# thread, the recorder's worker, the pause flag flipped from a third thread,
# and SDL's disk capture driver.
programs+=(zt_platform_audio_recorder_tests)
# Opening a project, whose picture layers' meshes are built on a helper thread.
programs+=(zt_engine_document_tests)
# HTTP transfers cancelled from another thread, against the loopback server.
programs+=(zt_platform_http_tests)
# The photo page's thumbnail workers: new work replacing the old amid
# decoding, and stopping.
programs+=(zt_app_browser_unit_tests)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DZENTAVO_TSAN=ON -DZENTAVO_BENCH=OFF -DZENTAVO_WERROR=ON
cmake --build "$build" --parallel --target "${programs[@]}"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4"
for program in "${programs[@]}"; do
  echo "== $program under ThreadSanitizer"
  "$build/bin/$program"
done
