#pragma once
// The parameters of a slide's transition: the geometry transitions' own
// parameters copied into the slide, and which of the show's 17 geometry
// transitions serves a transition kind.

#include "engine/scene/slide_animation.h"

namespace zt::engine {

class TSlide;

// The index in the show's mAnimations of the geometry transition that
// serves the kind; -1 for the kinds without one (below saMozaikaBox, above
// saJaluseHorBackground).
int GeometryAnimationIndexOf(TSlideAnimation aAnimation);

// The slide's mAnimationParam := the four mParam values of the process's
// show's geometry transition for the slide's mAnimation; other kinds, a
// missing slide, show or transition change nothing.
void UpdateSlideAnimationParams(TSlide* Slide);

}  // namespace zt::engine
