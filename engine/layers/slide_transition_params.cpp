#include "engine/layers/slide_transition_params.h"

#include <array>

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/show/transition_meshes.h"

namespace zt::engine {

namespace {

// The geometry transitions of the kinds saMozaikaBox .. saJaluseHorBackground,
// in the order of the kinds.
constexpr std::array<int, 29> kGeometryOfKind = {
    9,  9,   // saMozaikaBox and with background
    10, 10,  // saMozaikaRomb
    11, 11,  // saMozaikaAngle, saMozaikaBackground
    14,      // saBlur
    7,  7,   // saCircle
    8,  8,   // saCircle2
    0,  0,   // saLine
    1,  1,   // saLine2
    2,  2,   // saLine3
    3,  3,   // saLine4
    4,  4,   // saDoubleLine
    5,  5,   // saDoubleLine2
    6,  6,   // saFourLine
    12, 12,  // saJaluseVert
    13, 13,  // saJaluseHor
};

}  // namespace

int GeometryAnimationIndexOf(TSlideAnimation aAnimation) {
  const int kind = int(aAnimation);
  if (kind < int(saMozaikaBox) || kind > int(saJaluseHorBackground)) return -1;
  return kGeometryOfKind[std::size_t(kind - int(saMozaikaBox))];
}

void UpdateSlideAnimationParams(TSlide* Slide) {
  if (Slide == nullptr) return;
  const int index = GeometryAnimationIndexOf(Slide->mAnimation);
  const TSlideContainer* show = SlideShow.load();
  if (index < 0 || show == nullptr || std::size_t(index) >= show->mAnimations.size()) return;
  const TGeometryAnimation* animation = show->mAnimations[std::size_t(index)].get();
  if (animation == nullptr) return;
  Slide->mAnimationParam = animation->mParam;
}

}  // namespace zt::engine
