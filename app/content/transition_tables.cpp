/*
 * Maps a browser group and an index to a transition kind, with IsTransitionItem as the range check
 * TransitionOfGroup passes before it reads a table.
 */
#include "app/content/transition_tables.h"

#include "platform/shell/places.h"

namespace zt::app {

using namespace engine;

namespace {

// N comes from the array's type, so the bound follows a table that grows.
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
  // Index 36 of group 1 also gives saEmpty, so the result alone does not tell a refused item from
  // that one.
  if (!IsTransitionItem(Group, Index)) return saEmpty;
  const auto at = [](const auto& table, int i) { return table[static_cast<std::size_t>(i)]; };
  switch (Group) {
    case kGroupStandard: return at(TransitionRun, Index);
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
