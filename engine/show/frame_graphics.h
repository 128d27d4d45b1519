#pragma once
// What a render thread's loop asks of the graphics library around the show's
// own drawing: the start-up reads and state, the frame's set-up (the same for
// the live and the export frames), the frame grab's read-back, the flush, the
// recovery after a failed frame, and the export's off-screen target.
// OpenGLFrameGraphics is the real one; tests give the loop a recording one,
// so that the loop runs without a context (and without a driver's threads).
//
// Threads: every call comes from the render thread, with its context current.

#include <cstdint>
#include <memory>

#include "engine/gpu/gpu_description.h"
#include "engine/gpu/vectors.h"
#include "platform/gl/context_provider.h"

namespace zt::engine {

// The rectangle a frame draws into, in window pixels, and the clear colour
// of the whole target (0..1 per channel, opaque).
struct TFrameSetUp {
  TVector3 clear{};
  int x = 0, y = 0;
  int width = 1, height = 1;  // each at least 1
};

class TFrameGraphics {
 public:
  virtual ~TFrameGraphics() = default;

  // ---- Start-up.
  virtual TGpuFacts readFacts(int screenWidth, int screenHeight) = 0;
  // The entry points beyond GL 1.1; false when one that is needed is missing.
  virtual bool loadExtensions(const gl::ContextProvider& provider) = 0;
  // The fixed state every frame relies on (the vertex arrays switched on).
  virtual void initState() = 0;

  // ---- A frame.
  // Clears the whole target, sets the viewport and the scene's camera for the
  // rectangle's aspect, depth test and depth writes on.
  virtual void beginFrame(const TFrameSetUp& frame) = 0;
  // Reads a rectangle of the target as BGRA rows, bottom row first, into
  // width x height x 4 bytes.
  virtual void readPixels(int x, int y, int width, int height, std::uint8_t* bgra) = 0;
  virtual void flush() = 0;
  // Undoes what a failed frame may have left half done (pushed matrices,
  // clip planes, the export target bound) and drops pending errors.
  virtual void recoverState() = 0;

  // ---- The export's off-screen target.
  // Makes a target of that size (or keeps the one there is) and draws into
  // it; false when none could be made.
  virtual bool bindExportTarget(int width, int height) = 0;
  // Draws into the window again.
  virtual void unbindExportTarget() = 0;
  // Frees the target (nothing without one).
  virtual void freeExportTarget() = 0;
};

// The OpenGL implementation; one for each render thread (it holds the
// export target's GL names).
std::shared_ptr<TFrameGraphics> MakeOpenGLFrameGraphics();

}  // namespace zt::engine
