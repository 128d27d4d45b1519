#pragma once
// Making the process's show a new, empty show.

namespace zt::engine {

class TRenderThread;

// 1. (one guarded block; a failure skips the rest of it) the render thread's
//    mStopFrames := 0, so that its per-frame work serves the releases; every
//    texture of slot 0 and every buffer of slot 0 released (each waited for
//    within its limit, outside the show's lock).
// 2. Under the show's lock: the show cleared, aspect 16:9 (kind 2), slot 0's
//    texture manager and geometry container allowed to bind again, one new
//    empty slide added and its references taken on slot 0.
// Each step is logged ("ClearSlideContainer - ..."). False when the second
// phase failed or there is no show; a failed release does not stop it.
// A null render thread skips its step.
bool ClearSlideContainer(TRenderThread* RenderThread);

}  // namespace zt::engine
