#include "app/content/transition_tables.h"

#include "platform/shell/places.h"

namespace zt::app {

using namespace engine;

const std::array<TSlideAnimation, kStandardTransitionCount> TransitionsStandard = {
    saAlpha,          saMozaikaBox,      saMozaikaRomb,    saMozaikaAngle,   saBlur,        saCircle,
    saCircle2,        saLine,            saLine2,          saLine3,          saLine4,       saDoubleLine,
    saDoubleLine2,    saFourLine,        saJaluseVert,     saJaluseHor,      saVitesnenieLeft,
    saVitesnenieRight, saVitesnenieUp,   saVitesnenieDown, saSdvigLeft,      saSdvigRight,  saSdvigUp,
    saSdvigDown,
};

const std::array<TSlideAnimation, k3DTransitionCount> Transitions3D = {
    sa3DBarabanLeft, sa3DBarabanRight, sa3DBarabanUp, sa3DBarabanDown, sa3DOborotLeft, sa3DOborotRight,
    sa3DOborotUp,    sa3DOborotDown,   sa3DMoveLeft,  sa3DMoveRight,   sa3DMoveUp,     sa3DMoveDown,
};

const std::array<TSlideAnimation, kDualTransitionCount> TransitionsDual = {
    saAlphaBackground,          saMozaikaBoxBackground,      saMozaikaRombBackground,
    saMozaikaBackground,        saCircleBackground,          saCircle2Background,
    saLineBackground,           saLine2Background,           saLine3Background,
    saLine4Background,          saDoubleLineBackground,      saDoubleLine2Background,
    saFourLineBackground,       saJaluseVertBackground,      saJaluseHorBackground,
    saVitesnenieLeftBackground, saVitesnenieRightBackground, saVitesnenieUpBackground,
    saVitesnenieDownBackground, saSdvigLeftBackground,       saSdvigRightBackground,
    saSdvigUpBackground,        saSdvigDownBackground,
};

namespace {

template <std::size_t N>
bool inTable(const std::array<TSlideAnimation, N>&, int Index) {
  return Index >= 0 && Index < static_cast<int>(N);
}

}  // namespace

bool IsTransitionItem(int Group, int Index) {
  switch (Group) {
    case kGroupStandard: return Index >= 0 && Index < kCellRunLength;
    case kGroup3D: return inTable(Transitions3D, Index);
    case kGroupGradient: return Index >= 0;
    case kGroupDual: return inTable(TransitionsDual, Index);
    default: return false;
  }
}

TSlideAnimation TransitionOfGroup(int Group, int Index) {
  if (!IsTransitionItem(Group, Index)) return saEmpty;
  const auto at = [](const auto& table, int i) { return table[static_cast<std::size_t>(i)]; };
  switch (Group) {
    case kGroupStandard:
      if (Index < kCellRun3DOffset) return at(TransitionsStandard, Index);
      if (Index < kCellRunNoTransition) return at(Transitions3D, Index - kCellRun3DOffset);
      return saEmpty;
    case kGroup3D: return at(Transitions3D, Index);
    case kGroupGradient: return saGradientMask;
    case kGroupDual: return at(TransitionsDual, Index);
    default: return saEmpty;
  }
}

std::string TransitionMaskPath(int n) {
  return platform::programFolder() + "/Resources/Transitions/" + std::to_string(n) + ".jpg";
}

}  // namespace zt::app
