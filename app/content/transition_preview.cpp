/*
 * Finds the second where the transition starts, then adds its length and a signed margin.
 */
#include "app/content/transition_preview.h"

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

double TransitionPreviewEnd(const engine::TSlideContainer& show, int Index, bool FromBrowser) {
  const int count = show.Count();
  if (Index < 0 || Index >= count) return -1;
  const engine::TSlide& slide = *show.Get(Index);
  double start = 0;
  if (Index + 1 < count) {
    start = show.Get(Index + 1)->mBeginTime;
  } else if (count > 1) {
    start = show.mAllTime.load();
  } else {
    start = slide.mTimeLength;
  }
  // With a start of 5 and a length of 2 this gives 7.1, or 6.9 from the browser.
  return start + slide.mAnimationLength + (FromBrowser ? -kPreviewEndMargin : kPreviewEndMargin);
}

}  // namespace zt::app
