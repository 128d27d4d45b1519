#pragma once
// The program's render threads: the engine's TRenderThread drawing into a GL
// panel widget of platform/gl/qt. Before a thread is made, a context is
// created once on the UI thread (no GL call is made with it) to learn whether
// this machine can give one at all.

#include <memory>

#include "app/preview/preview_render_thread.h"
#include "engine/show/render_loop.h"

namespace zt::app {

std::unique_ptr<RenderThreadFactory> makeEngineRenderThreadFactory();

// The engine's render thread of GPU slot gpuNum (created suspended) drawing
// into the contexts `contexts` makes, with no panel: for a drawable of the
// caller's own, such as an offscreen one.
std::unique_ptr<IRenderThread> makeEngineRenderThread(engine::TSlideContainer& show, int gpuNum,
                                                      engine::TContextFactory contexts);

// Whether an OpenGL context can be created on this display.
bool openGLAvailable();

}  // namespace zt::app
