#pragma once
// Whether the calling thread holds the show's lock. The show notes every
// take and release of its (re-entrant) lock here; waits for a render thread
// check it, because the render thread needs the show's lock for its frame and
// could never answer a thread that holds it.

namespace zt::engine {

// One more level of the show's lock held by this thread.
void NoteShowLockTaken();
// One level less (never below none).
void NoteShowLockReleased();
// True while this thread holds the show's lock at any level.
bool ShowLockHeldByThisThread();

}  // namespace zt::engine
