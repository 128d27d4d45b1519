#pragma once
// The decision of one frame of the playing show: whether the transition out
// of the current slide is on, its eased progress, whether the frame is a half
// of a background variant (leaving to the background colour, then coming in
// from it), which transition mesh it uses and which pass draws it. A pure
// function of the slide's timing and the show's state, so that every kind
// can be checked without a GL context.

#include <cstdint>

#include "engine/scene/slide_animation.h"

namespace zt::engine {

class TVrxEasing;

// How a frame is drawn.
enum class TTransitionPass : std::uint8_t {
  Cut,          // the current slide alone
  Dissolve,     // both slides with global alpha, the next over the current
  MeshOverNext, // the next slide captured and laid over the current as a mesh
  MeshOverCurrent,  // the current slide captured and laid over the next
  Blur,         // one slide captured smaller and smaller, then larger again
  Mask,         // the next slide captured and revealed through a grey mask
  Squeeze,      // the moving-slide kinds (see moving_transforms.h)
  Push,
  Drum,
  Turn,
  Move,
};

// The meshes made with the show, by slot; gradient masks follow from
// kGradientMeshSlot on, one slot per mask.
inline constexpr int kBlurMeshSlot = 14;
inline constexpr int kGradientMeshSlot = 17;
inline constexpr int kNoMeshSlot = -1;
// The slot the show's transitions are drawn on; other slots draw cuts.
inline constexpr int kTransitionGpu = 0;

struct TTransitionInput {
  double time = 0;             // local time of the current slide (seconds)
  double timeLength = 0;       // the current slide's length
  double animationLength = 0;  // the length of the transition out of it
  int kind = saEmpty;          // the current slide's transition (any value)
  const TVrxEasing* easing = nullptr;  // the current slide's easing; null: linear
  bool hasNext = false;        // a slide follows (otherwise into the background)
  int gpuNum = kTransitionGpu;
  int gradientNum = -1;        // the current slide's mask index
  int maskCount = 0;           // masks in the show's table
  bool maskUsable = false;     // that mask is registered, sized and resident
};

struct TTransitionFrame {
  bool on = false;          // the transition is on (otherwise a plain frame)
  double rawProgress = 0;   // (0, 1] while on
  double progress = 0;      // eased, and re-scaled to its half for a background variant
  int kind = saEmpty;       // the kind drawn: a background variant's base kind
  bool background = false;  // a background variant: the background quad first
  bool first = true;        // the current slide takes part
  bool second = false;      // the next slide takes part
  int meshSlot = kNoMeshSlot;
  TTransitionPass pass = TTransitionPass::Cut;
};

// Kinds 2, 4, 6, 8, 10 and the odd kinds 13 to 49 go via the background
// colour; their base kind is kind - 1.
bool IsBackgroundVariant(int kind);
// The mesh slot of a kind on slot 0 (gradient kinds: kGradientMeshSlot + the
// mask when it is a valid index, else none); none on any other slot.
int TransitionMeshSlot(int kind, int gpuNum, int gradientNum, int maskCount);
// The pass of a kind that is not a background variant.
TTransitionPass TransitionPassOf(int kind);

TTransitionFrame DecideTransitionFrame(const TTransitionInput& in);

// The blur pass's capture scale at progress P: 1 down to 0.05 at 0.5 and
// back to 1.
double BlurScale(double progress);

// The blur pass's capture at progress P on a width x height viewport whose
// capture texture is width2 x height2: the drawn sides (truncated, at least
// 1) and the extents the mesh maps.
struct TBlurCapture {
  int width = 1, height = 1;
  double tw = 0, th = 0;
};
TBlurCapture BlurCapture(double progress, int width, int height, int width2, int height2);

}  // namespace zt::engine
