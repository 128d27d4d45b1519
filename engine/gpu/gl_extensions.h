#pragma once
// The process-wide table of the OpenGL entry points beyond version 1.1. Each
// render thread calls LoadGLExtensions once its context is current. Both
// render threads run on the same driver, so the first complete load is kept
// for the life of the process and later loads only check their own context.

#include "platform/gl/context_provider.h"
#include "platform/gl/gl_entry_points.h"

namespace zt::engine {

// Fetches and checks the 33 entry points through the provider, whose context
// must be current on the calling thread. When one is missing the log gets an
// "E: " line naming the missing entry points and the GPU description, and the
// result is false (the render thread then ends its start-up).
bool LoadGLExtensions(const gl::ContextProvider& provider);

// The table of the first complete load; nullptr until then. The table never
// changes once it is published.
const gl::GlEntryPoints* GLExtensions();

}  // namespace zt::engine
