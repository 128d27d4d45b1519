#pragma once
// Draws one frame of a transition that DecideTransitionFrame has decided:
// the dissolve, the mesh passes (the next slide captured and laid over the
// current one, or the current over the next), the blur pass, the
// gradient-mask pass and the moving-slide kinds, with the background quad of
// the background variants. Either slide may be missing (the last slide, the
// halves of a background variant): a capture of a missing slide holds the
// background colour, and a missing slide under a mesh is the background.
//
// The show answers TTransitionScene (its slides and meshes); the GL state
// around them goes through TTransitionGraphics, so the order of the steps can
// be followed without a context.
//
// Threads: the render thread of slot 0, inside the show's lock.

#include <memory>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/vectors.h"
#include "engine/scene/projection.h"
#include "engine/transitions/moving_transforms.h"
#include "engine/transitions/render_to_texture.h"
#include "engine/transitions/transition_frame.h"

namespace zt::engine {

class TTexture;

// What the frame draws that belongs to the show.
class TTransitionScene {
 public:
  virtual ~TTransitionScene() = default;
  // The current slide at its local time / the next slide at its own.
  virtual void drawFirst() = 0;
  virtual void drawSecond() = 0;
  virtual void setGlobalAlpha(bool second, double alpha) = 0;
  // Builds the mesh of the slot when it is not built for the world box.
  virtual void prepareMesh(int slot) = 0;
  // Rebuilds the mesh when the current slide's parameters differ from it.
  virtual void takeMeshParameters(int slot) = 0;
  // Sets the mesh for progress P with the capture's extents and draws it.
  virtual void drawMesh(int slot, double P, double tw, double th) = 0;
  // Binds the current slide's mask texture on the active unit.
  virtual void bindMask() = 0;
};

// The GL state of the passes.
class TTransitionGraphics {
 public:
  virtual ~TTransitionGraphics() = default;
  virtual void prepareCapture(const TCaptureTarget& target) = 0;
  virtual void beginCapture(int width, int height) = 0;
  virtual void endCapture(const TCaptureTarget& target, int width, int height) = 0;
  // The quad of the background colour over the world box at the slide depth.
  virtual void drawBackground(const TAABB2& box, const TVector3& colour) = 0;
  // Unit 1 off, the capture bound on unit 0, modulated by the vertex colour.
  virtual void bindCapture() = 0;
  // Unit 0: the capture replacing; unit 1 made active for the mask.
  virtual void beginMaskUnits() = 0;
  // Unit 1 combines: colour of the capture, alpha mask - vertex alpha below
  // P 0.5 and mask + vertex alpha from 0.5 on.
  virtual void maskCombiner(double P) = 0;
  // Unit 1 back to modulate and off; unit 0 active.
  virtual void endMaskUnits() = 0;
  virtual void depthOff() = 0;
  virtual void depthOn() = 0;
  virtual void pushTransform(const TMatrix4d& transform) = 0;
  virtual void popTransform() = 0;
};

// The capture texture of the OpenGL graphics is the show's.
std::unique_ptr<TTransitionGraphics> MakeOpenGLTransitionGraphics(TTexture& capture);

// The world of a transition frame.
struct TTransitionView {
  TCaptureTarget capture;
  TAABB2 box;                  // the world box
  TVector3 backgroundColour{};
  TMovingGeometry moving;
};

// Draws frame f (which must be on; a cut draws the current slide alone).
void DrawTransitionFrame(const TTransitionFrame& f, const TTransitionView& view, TTransitionScene& scene,
                         TTransitionGraphics& graphics);

}  // namespace zt::engine
