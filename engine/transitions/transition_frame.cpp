/*
 * Decides what one frame of a slide transition shows. DecideTransitionFrame derives the progress
 * from the time, falls back to a cut when the effect cannot run, looks up the mesh slot, reduces a
 * background variant to its plain kind and finally chooses the pass. BlurScale and BlurCapture
 * separately size the shrunken capture for the blur. Everything is computed from the arguments,
 * with no state between frames.
 */
#include "engine/transitions/transition_frame.h"

#include <algorithm>

#include "engine/animation/easing.h"
#include "engine/base/numeric.h"

namespace zt::engine {

bool IsBackgroundVariant(int kind) {
  // The parity of the background variants differs between the two ranges. In both, the plain kind
  // is the number just below, which DecideTransitionFrame relies on when it subtracts 1.
  if (kind >= saAlphaBackground && kind <= saMozaikaBackground) return kind % 2 == 0;
  if (kind >= saCircleBackground && kind <= saSdvigDownBackground) return kind % 2 == 1;
  return false;
}

// A plain kind and its background variant share a slot: saLine + 2 and saLine + 3 both give slot
// 1.
int TransitionMeshSlot(int kind, int gpuNum, int gradientNum, int maskCount) {
  if (gpuNum != kTransitionGpu) return kNoMeshSlot;
  switch (kind) {
    case saGradientMask:
    case saGradientMaskBackground:
      return gradientNum >= 0 && gradientNum < maskCount ? kGradientMeshSlot + gradientNum : kNoMeshSlot;
    case saMozaikaBox:
    case saMozaikaBoxBackground:
      return 9;
    case saMozaikaRomb:
    case saMozaikaRombBackground:
      return 10;
    case saMozaikaAngle:
    case saMozaikaBackground:
      return 11;
    case saBlur:
      return kBlurMeshSlot;
    case saCircle:
    case saCircleBackground:
      return 7;
    case saCircle2:
    case saCircle2Background:
      return 8;
    case saJaluseVert:
    case saJaluseVertBackground:
      return 12;
    case saJaluseHor:
    case saJaluseHorBackground:
      return 13;
    default:
      break;
  }
  // The wipes: saLine .. saFourLineBackground in pairs onto slots 0 .. 6.
  if (kind >= saLine && kind <= saFourLineBackground) return (kind - saLine) / 2;
  return kNoMeshSlot;
}

// Lists plain kinds only; a background variant passed in directly would come out as Cut.
TTransitionPass TransitionPassOf(int kind) {
  switch (kind) {
    case saAlpha:
      return TTransitionPass::Dissolve;
    case saGradientMask:
      return TTransitionPass::Mask;
    case saBlur:
      return TTransitionPass::Blur;
    case saCircle2:
    case saJaluseVert:
    case saJaluseHor:
      return TTransitionPass::MeshOverCurrent;
    case saMozaikaBox:
    case saMozaikaRomb:
    case saMozaikaAngle:
    case saCircle:
    case saLine:
    case saLine2:
    case saLine3:
    case saLine4:
    case saDoubleLine:
    case saDoubleLine2:
    case saFourLine:
      return TTransitionPass::MeshOverNext;
    case saVitesnenieLeft:
    case saVitesnenieRight:
    case saVitesnenieUp:
    case saVitesnenieDown:
      return TTransitionPass::Squeeze;
    case saSdvigLeft:
    case saSdvigRight:
    case saSdvigUp:
    case saSdvigDown:
      return TTransitionPass::Push;
    case sa3DBarabanLeft:
    case sa3DBarabanRight:
    case sa3DBarabanUp:
    case sa3DBarabanDown:
      return TTransitionPass::Drum;
    case sa3DOborotLeft:
    case sa3DOborotRight:
    case sa3DOborotUp:
    case sa3DOborotDown:
      return TTransitionPass::Turn;
    case sa3DMoveLeft:
    case sa3DMoveRight:
    case sa3DMoveUp:
    case sa3DMoveDown:
      return TTransitionPass::Move;
    default:
      return TTransitionPass::Cut;
  }
}

TTransitionFrame DecideTransitionFrame(const TTransitionInput& in) {
  TTransitionFrame f;
  f.kind = in.kind;
  // Strictly after the start; a transition of length 0 (or less) never shows.
  if (!(in.animationLength > 0) || !(in.time > in.timeLength - in.animationLength)) return f;
  f.on = true;
  // With timeLength 10 and animationLength 2 the transition starts after 8, and time 9 gives 0.5.
  // The value is not clamped, so a time beyond timeLength gives more than 1.
  f.rawProgress = (in.time - in.timeLength + in.animationLength) / in.animationLength;
  f.progress = in.easing != nullptr ? in.easing->CallValue(f.rawProgress, 0, 1, 0, 1) : f.rawProgress;
  f.second = in.hasNext;

  const bool gradient = in.kind == saGradientMask || in.kind == saGradientMaskBackground;
  // The frame still counts as on here, but the next slide is withheld and the kind stays as given.
  if (in.gpuNum != kTransitionGpu || in.kind <= saEmpty || in.kind >= int(saNum) ||
      (gradient && !in.maskUsable)) {
    // A cut; a gradient kind without a usable mask too, until it is resident.
    f.second = false;
    f.meshSlot = kNoMeshSlot;
    return f;
  }
  f.meshSlot = TransitionMeshSlot(in.kind, in.gpuNum, in.gradientNum, in.maskCount);
  // A mask number outside 0 .. maskCount - 1 has no slot and is treated like a missing mask.
  if (gradient && f.meshSlot == kNoMeshSlot) {
    f.second = false;
    return f;
  }
  // Each half of the eased progress becomes a full run with one slide: 0.25 gives 0.5 with the
  // current slide alone, 0.75 gives 0.5 with the next slide alone.
  if (IsBackgroundVariant(in.kind)) {
    f.kind = in.kind - 1;
    f.background = true;
    if (f.progress < 0.5) {
      f.progress = 2 * f.progress;
      f.second = false;
    } else {
      f.progress = 2 * (f.progress - 0.5);
      f.first = false;
    }
  }
  // Uses the reduced kind, so this has to follow the background step.
  f.pass = TransitionPassOf(f.kind);
  return f;
}

// Falls from 1 to 0.05 at half way and climbs back to 1; both branches meet at 0.05, so the size
// does not jump.
double BlurScale(double progress) {
  return progress < 0.5 ? 1 - 1.9 * progress : 0.05 + 1.9 * (progress - 0.5);
}

TBlurCapture BlurCapture(double progress, int width, int height, int width2, int height2) {
  const double s = BlurScale(progress);
  TBlurCapture c;
  // At progress 0.5 a width of 800 gives 40 pixels, and a width of 10 would give 0 but is raised
  // to 1.
  c.width = std::max(truncChecked(s * width), 1);
  c.height = std::max(truncChecked(s * height), 1);
  // The extent uses the scaled width before truncation: 40 of 1024 texels is about 0.039. A zero
  // texture side gives 0 instead of a division by zero.
  c.tw = width2 > 0 ? s * width / width2 : 0;
  c.th = height2 > 0 ? s * height / height2 : 0;
  return c;
}

}  // namespace zt::engine
