#pragma once
// Making the process's show a new, empty show.

namespace zt::engine {

class TRenderThread;

// ClearSlideContainer in its two steps, each logged ("ClearSlideContainer -
// ..."):
// 1. (one guarded block; a failure skips the rest of it) the render thread's
//    mStopFrames := 0, so that its per-frame work serves the releases; every
//    texture of slot 0 and every buffer of slot 0 released (each waited for
//    within its limit, outside the show's lock). A null render thread skips
//    its step. False when a release was not answered in time or failed.
bool ReleaseMainPreviewResources(TRenderThread* RenderThread);
// The same for the textures and buffers of one GPU slot (0 or 1), logged
// under the slot's number; the render thread must be that slot's.
bool ReleaseGpuSlotResources(TRenderThread* RenderThread, int aGpuNum);
// 2. Under the show's lock: the show cleared, aspect 16:9 (kind 2), slot 0's
//    texture manager and geometry container allowed to bind again, one new
//    empty slide added and its references taken on slot 0. False when this
//    failed or there is no show.
bool ResetSlideContainer();

// Both steps; the result is that of the second (a failed release does not
// stop it).
bool ClearSlideContainer(TRenderThread* RenderThread);

}  // namespace zt::engine
