#pragma once
// The transitions the user picks from, and their two numberings.
//
// The transitions page shows four browsers: Standard, 3D, Gradient and Dual.
// Thumbnail i of the Standard, 3D and Dual browsers is kind i of its table
// below; the Gradient browser's thumbnails are all saGradientMask, told apart
// by their mask picture: thumbnail n shows "Resources/Transitions/<n>.jpg"
// of the program folder (44 masks). saEmpty and saGradientMaskBackground
// belong to no browser.
//
// Browser numbering (TTransitionInfo, transition_helpers.h): group 1
// Standard, 2 3D, 3 Gradient (index = mask number), 4 Dual.
// Timeline numbering (a cell's EffectGroup and EffectIndex, which pick its
// picture from the timeline's lists of 37, 44 and 23 pictures): group 1 is
// one run of 37 kinds, the Standard table, then the 3D table, then saEmpty;
// group 2 is the gradient masks by number; group 3 the Dual table.

#include <string>

#include "engine/scene/transition_groups.h"

namespace zt::app {

// The tables (engine/scene/transition_groups.h, which the build's cell
// pictures follow too).
using engine::Transitions3D;
using engine::TransitionsDual;
using engine::TransitionsStandard;

inline constexpr int kStandardTransitionCount = static_cast<int>(TransitionsStandard.size());
inline constexpr int k3DTransitionCount = static_cast<int>(Transitions3D.size());
inline constexpr int kDualTransitionCount = static_cast<int>(TransitionsDual.size());
inline constexpr int kGradientMaskCount = 44;

// Browser groups.
inline constexpr int kGroupStandard = 1;
inline constexpr int kGroup3D = 2;
inline constexpr int kGroupGradient = 3;
inline constexpr int kGroupDual = 4;

// Timeline groups, and the places in the first one's run.
inline constexpr int kCellGroupRun = 1;
inline constexpr int kCellGroupGradient = 2;
inline constexpr int kCellGroupDual = 3;
inline constexpr int kCellRun3DOffset = kStandardTransitionCount;                      // 24
inline constexpr int kCellRunNoTransition = kStandardTransitionCount + k3DTransitionCount;  // 36
inline constexpr int kCellRunLength = static_cast<int>(engine::kTransitionRunLength);  // 37

// The kind of a browser item: group 1 takes the Standard table, and indices
// 24..35 reach on into the 3D table and 36 gives saEmpty (the timeline's run
// of 37, as dropping a 3D item uses it); 2 the 3D table; 3 saGradientMask;
// 4 the Dual table. saEmpty for any other group and for an index outside
// its table.
engine::TSlideAnimation TransitionOfGroup(int Group, int Index);

// Whether TransitionOfGroup knows the item: an index inside its table (for
// group 1 inside the run of 37), any mask number from 0 in group 3.
bool IsTransitionItem(int Group, int Index);

// The mask picture n of the program folder (native path).
std::string TransitionMaskPath(int n);

}  // namespace zt::app
