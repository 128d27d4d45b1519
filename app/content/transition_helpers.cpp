/*
 * Writes a transition into a slide, chosen or random, and turns a slide's animation kind back into
 * browser or timeline positions. A kind's position in its table is its index in that group, so
 * reordering a table changes the numbers given out. Gradient masks are the exception: they share
 * one kind and are told apart by the file name of the loaded picture. The setters take the show's
 * lock before touching the slide, and GradientMaskNumber takes it for itself.
 */
#include "app/content/transition_helpers.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "app/content/transition_tables.h"
#include "engine/layers/optional_show_lock.h"
#include "engine/layers/slide_transition_params.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/random.h"
#include "foundation/text_helpers.h"

namespace zt::app {

using namespace engine;

namespace {

// Loads mask n for the slide; a slide outside the show keeps its mask index.
void loadMask(TSlideContainer* show, TSlide* slide, int n) {
  if (show == nullptr) return;
  // The index holds only while the show does not change, so both callers hold the lock across this
  // call.
  const int index = show->IndexOf(slide);
  if (index >= 0) show->loadGradientMask(index, TransitionMaskPath(n));
}

template <std::size_t N>
std::optional<int> positionIn(const std::array<TSlideAnimation, N>& table, TSlideAnimation kind) {
  const auto it = std::find(table.begin(), table.end(), kind);
  if (it == table.end()) return std::nullopt;
  return static_cast<int>(it - table.begin());
}

}  // namespace

void SetSlideTransition(TSlide* Slide, int Group, int IndexInGroup) {
  if (Slide == nullptr) return;
  TSlideContainer* show = SlideShow.load();
  // The show may be null here; the slide's kind is then still set, only no mask is loaded.
  TOptionalShowLock lock(show);
  if (IsTransitionItem(Group, IndexInGroup)) {
    Slide->mAnimation = TransitionOfGroup(Group, IndexInGroup);
    if (Group == kGroupGradient) {
      loadMask(show, Slide, IndexInGroup);
    } else {
      // Clears a mask left from an earlier gradient transition; GradientMaskNumber reads a
      // negative number as no mask.
      Slide->mGradientNum = -1;
    }
  }
  UpdateSlideAnimationParams(Slide);
}

void SetRandomTransition(TSlide* Slide) {
  if (Slide == nullptr) return;
  // The gradient branch leaves before any lock is taken here, because the called function takes
  // its own.
  if (randomBelow(2) == 1) {
    SetRandomGradientTransition(Slide);
    return;
  }
  // Of the values 0 to 254, 127 are odd and 128 even, so 3D and Standard come out all but equal.
  // The draws follow a fixed order, and changing it changes what a seeded run gives.
  const std::uint32_t r = randomBelow(255);
  const TSlideAnimation kind = r % 2 == 1 ? Transitions3D[randomBelow(k3DTransitionCount)]
                                          : TransitionsStandard[randomBelow(kStandardTransitionCount)];
  TOptionalShowLock lock(SlideShow.load());
  Slide->mAnimation = kind;
  Slide->mGradientNum = -1;
  UpdateSlideAnimationParams(Slide);
}

void SetRandomGradientTransition(TSlide* Slide) {
  if (Slide == nullptr) return;
  const int n = static_cast<int>(randomBelow(kGradientMaskCount));
  TSlideContainer* show = SlideShow.load();
  TOptionalShowLock lock(show);
  Slide->mAnimation = saGradientMask;
  loadMask(show, Slide, n);
}

int GradientMaskNumber(const TSlide* Slide) {
  if (Slide == nullptr) return 0;
  TSlideContainer* show = SlideShow.load();
  TTextureContainerGroup* textures = TEXTURES[0].get();
  if (show == nullptr || textures == nullptr) return 0;
  std::string path;
  {
    TOptionalShowLock lock(show);
    // mGradientNum is a place in the show's list of loaded masks, not the mask's own number: place
    // 2 may hold the picture named "17", and the result is then 17.
    const int n = Slide->mGradientNum;
    if (n < 0 || n >= static_cast<int>(show->mMasks.size())) return 0;
    // The path is copied out under the lock, so the parsing below needs no lock.
    path = textures->getPath(show->mMasks[static_cast<std::size_t>(n)].id());
  }
  const std::string name = FileNameWithoutExt(path);
  int number = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, error] = std::from_chars(name.data(), end, number);
  // The whole name must be digits: "12a" gives 0. Since 0 is also a real mask number, callers
  // cannot tell a failure from mask 0.
  if (error != std::errc() || ptr != end || name.empty()) return 0;
  return number;
}

TTransitionInfo GetTransitionInfo(const TSlide* Slide) {
  if (Slide == nullptr) return {};
  const TSlideAnimation kind = Slide->mAnimation;
  if (const auto p = positionIn(TransitionsStandard, kind)) return {kGroupStandard, *p};
  if (const auto p = positionIn(Transitions3D, kind)) return {kGroup3D, *p};
  if (kind == saGradientMask) return {kGroupGradient, GradientMaskNumber(Slide)};
  if (const auto p = positionIn(TransitionsDual, kind)) return {kGroupDual, *p};
  return {};
}

TTimeLineTransitionCell GetTimeLineTransitionCell(const TSlide* Slide) {
  if (Slide == nullptr) return {};
  const TSlideAnimation kind = Slide->mAnimation;
  // This run also holds saEmpty, so a slide without a transition gets a cell here, while
  // GetTransitionInfo gives it -1 in both.
  if (const auto p = positionIn(TransitionRun, kind)) return {kCellGroupRun, *p};
  if (kind == saGradientMask) return {kCellGroupGradient, GradientMaskNumber(Slide)};
  if (const auto p = positionIn(TransitionsDual, kind)) return {kCellGroupDual, *p};
  return {};
}

TTimeLineTransitionCell TimeLineCellOfItem(int Group, int IndexInGroup) {
  if (!IsTransitionItem(Group, IndexInGroup)) return {};
  switch (Group) {
    case kGroupStandard: return {kCellGroupRun, IndexInGroup};
    // The run lists the Standard kinds first, so 3D item 5 becomes index 24 + 5 = 29, matching
    // what GetTimeLineTransitionCell finds for the same kind.
    case kGroup3D: return {kCellGroupRun, kCellRun3DOffset + IndexInGroup};
    case kGroupGradient: return {kCellGroupGradient, IndexInGroup};
    case kGroupDual: return {kCellGroupDual, IndexInGroup};
    default: return {};
  }
}

}  // namespace zt::app
