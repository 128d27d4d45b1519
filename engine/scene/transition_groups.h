#pragma once
// The transitions the program offers in groups, in the order the user sees
// them: the Standard, 3D and Dual groups of the transitions page, and the
// run of 37 kinds whose pictures the timeline's first list of transition
// cells holds (Standard, then 3D, then no transition). The gradient masks
// form a group of their own, all of kind saGradientMask.

#include <array>
#include <cstddef>

#include "engine/scene/slide_animation.h"

namespace zt::engine {

inline constexpr std::array<TSlideAnimation, 24> TransitionsStandard = {
    saAlpha,           saMozaikaBox,     saMozaikaRomb,    saMozaikaAngle,   saBlur,        saCircle,
    saCircle2,         saLine,           saLine2,          saLine3,          saLine4,       saDoubleLine,
    saDoubleLine2,     saFourLine,       saJaluseVert,     saJaluseHor,      saVitesnenieLeft,
    saVitesnenieRight, saVitesnenieUp,   saVitesnenieDown, saSdvigLeft,      saSdvigRight,  saSdvigUp,
    saSdvigDown,
};

inline constexpr std::array<TSlideAnimation, 12> Transitions3D = {
    sa3DBarabanLeft, sa3DBarabanRight, sa3DBarabanUp, sa3DBarabanDown, sa3DOborotLeft, sa3DOborotRight,
    sa3DOborotUp,    sa3DOborotDown,   sa3DMoveLeft,  sa3DMoveRight,   sa3DMoveUp,     sa3DMoveDown,
};

inline constexpr std::array<TSlideAnimation, 23> TransitionsDual = {
    saAlphaBackground,          saMozaikaBoxBackground,      saMozaikaRombBackground,
    saMozaikaBackground,        saCircleBackground,          saCircle2Background,
    saLineBackground,           saLine2Background,           saLine3Background,
    saLine4Background,          saDoubleLineBackground,      saDoubleLine2Background,
    saFourLineBackground,       saJaluseVertBackground,      saJaluseHorBackground,
    saVitesnenieLeftBackground, saVitesnenieRightBackground, saVitesnenieUpBackground,
    saVitesnenieDownBackground, saSdvigLeftBackground,       saSdvigRightBackground,
    saSdvigUpBackground,        saSdvigDownBackground,
};

// The timeline's run: Standard, then 3D, then saEmpty.
inline constexpr std::size_t kTransitionRunLength = TransitionsStandard.size() + Transitions3D.size() + 1;
inline constexpr std::array<TSlideAnimation, kTransitionRunLength> TransitionRun = [] {
  std::array<TSlideAnimation, kTransitionRunLength> run{};
  std::size_t n = 0;
  for (const TSlideAnimation kind : TransitionsStandard) run[n++] = kind;
  for (const TSlideAnimation kind : Transitions3D) run[n++] = kind;
  run[n] = saEmpty;
  return run;
}();

}  // namespace zt::engine
