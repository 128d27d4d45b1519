#pragma once
// Giving slides their transitions, and reading a slide's transition back in
// both numberings (transition_tables.h): the browser's (TTransitionInfo) and
// the timeline cell's (group and index of the cell's picture).
//
// They work on the process's show (engine::SlideShow): its lock is held
// while a slide's transition fields change, because the render threads read
// them as they draw; gradient masks are loaded into it and read back from
// it. A null slide is ignored everywhere. Random choices come from the
// process-wide generator (foundation/random.h), which the program seeds once
// at start-up and tests seed with a fixed value.

#include "engine/scene/slide_animation.h"

namespace zt::engine {
class TSlide;
}

namespace zt::app {

// A transition in browser numbering; -1 in both for none.
struct TTransitionInfo {
  int Group = -1;
  int IndexInGroup = -1;
  friend bool operator==(const TTransitionInfo&, const TTransitionInfo&) = default;
};

// A transition in timeline numbering (TFrame::EffectGroup, EffectIndex); -1
// in both for none.
struct TTimeLineTransitionCell {
  int EffectGroup = -1;
  int EffectIndex = -1;
  friend bool operator==(const TTimeLineTransitionCell&, const TTimeLineTransitionCell&) = default;
};

// Under the show's lock: group 1, 2 and 4 give the kind of the item
// (TransitionOfGroup) and no mask; group 3 gives saGradientMask with mask
// IndexInGroup loaded into the show; any other group or an index outside the
// group's table leaves the kind. Then the geometry transitions' parameters
// are copied into the slide.
void SetSlideTransition(engine::TSlide* Slide, int Group, int IndexInGroup);

// Half the time a gradient mask (SetRandomGradientTransition); otherwise, in
// equal shares, a 3D or a Standard kind, each uniform in its table. The Dual
// group is never chosen.
void SetRandomTransition(engine::TSlide* Slide);
// saGradientMask with one of the 44 masks, uniform.
void SetRandomGradientTransition(engine::TSlide* Slide);

// The mask number of the slide's loaded gradient mask: the name of its
// picture file, without folder and extension, as a number. 0 when the slide
// has no loaded mask or the name is no number.
int GradientMaskNumber(const engine::TSlide* Slide);

// Browser numbering: Standard, then 3D by position, saGradientMask with its
// mask number, then Dual; (-1, -1) for a kind in none (saEmpty,
// saGradientMaskBackground).
TTransitionInfo GetTransitionInfo(const engine::TSlide* Slide);
// Timeline numbering: (1, p) in the run Standard, 3D, saEmpty (so saEmpty is
// (1, 36)); (2, mask number) for saGradientMask; (3, p) in the Dual table;
// (-1, -1) otherwise.
TTimeLineTransitionCell GetTimeLineTransitionCell(const engine::TSlide* Slide);

// The timeline cell of a browser item ((1, k), (1, 24 + k), (2, n), (3, k));
// (-1, -1) for an item of no browser.
TTimeLineTransitionCell TimeLineCellOfItem(int Group, int IndexInGroup);

}  // namespace zt::app
