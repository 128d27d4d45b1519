#include "engine/base/show_lock_state.h"

namespace zt::engine {

namespace {

thread_local int tShowLockDepth = 0;

}  // namespace

void NoteShowLockTaken() { ++tShowLockDepth; }

void NoteShowLockReleased() {
  if (tShowLockDepth > 0) --tShowLockDepth;
}

bool ShowLockHeldByThisThread() { return tShowLockDepth > 0; }

}  // namespace zt::engine
