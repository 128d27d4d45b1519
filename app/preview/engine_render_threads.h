#pragma once
// The program's render threads: the engine's TRenderThread drawing into a GL
// panel widget of platform/gl/qt. Before a thread is made, a context is
// created once on the UI thread (no GL call is made with it) to learn whether
// this machine can give one at all.

#include <memory>

#include "app/preview/preview_render_thread.h"

namespace zt::app {

std::unique_ptr<RenderThreadFactory> makeEngineRenderThreadFactory();

// Whether an OpenGL context can be created on this display.
bool openGLAvailable();

}  // namespace zt::app
