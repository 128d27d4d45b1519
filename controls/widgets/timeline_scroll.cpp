// Scrolling of the timeline: the mouse wheel, the two arrow buttons with
// their repeat, and the automatic scrolling while something is dragged near
// the control's ends, all through the scroll bar, which keeps the position in
// its range.

#include <cstdlib>

#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline_core.h"

namespace zt::controls {

namespace {

// The auto-scroll step for a drag at X in a control W wide.
int dragScrollStep(int X, int W, int small) {
  if (X <= 0) return -3 * small;
  if (X <= 16) return -2 * small;
  if (X <= 32) return -small;
  if (X <= 48) return -(small / 2);
  if (X >= W) return 3 * small;
  if (X >= W - 16) return 2 * small;
  if (X >= W - 32) return small;
  if (X >= W - 48) return small / 2;
  return 0;
}

}  // namespace

bool TTimeLineCore::MouseWheel(int angleDelta) {
  if (!scrollBarVisible_) {
    wheelDelta_ = 0;
    return true;
  }
  // Touchpads report fractions of a notch: whole notches scroll, the rest waits.
  wheelDelta_ += angleDelta;
  const int notches = wheelDelta_ / kWheelNotch;
  wheelDelta_ -= notches * kWheelNotch;
  if (notches != 0) setScrollPosition(scrollPosition() - notches * 6 * services_.scrollBar.GetSmallChange());
  return true;
}

void TTimeLineCore::ArrowMouseDown(bool rightArrow) {
  timerHelperTag = rightArrow ? kHelperRightArrow : kHelperLeftArrow;
  FTimerHelper->setInterval(kArrowFirstDelay);
  FTimerHelper->start();
}

void TTimeLineCore::ArrowMouseUp(bool rightArrow) {
  const int step = 3 * services_.scrollBar.GetSmallChange();
  setScrollPosition(scrollPosition() + (rightArrow ? step : -step));
  FTimerHelper->stop();
}

void TTimeLineCore::TimerHelperTimer() {
  const int small = services_.scrollBar.GetSmallChange();
  switch (timerHelperTag) {
    case kHelperDragScroll: {
      FTimerHelper->stop();
      TStoryBoardBlock* block = StoryBoard();
      const bool dragging = block && block->GetMovingMode() != mmNone;
      if (dragging) {
        const Point p = block->GetMovingPos();
        if (0 <= p.y && p.y <= height_) {
          const int step = dragScrollStep(p.x, width_, small);
          if (step != 0) setScrollPosition(scrollPosition() + step);
        }
      }
      FTimerHelper->setInterval(kHelperTimerInterval);
      if (FMode == tlmStoryBoard && dragging) FTimerHelper->start();
      break;
    }
    case kHelperLeftArrow:
    case kHelperRightArrow:
      setScrollPosition(scrollPosition() + (timerHelperTag == kHelperRightArrow ? 3 * small : -3 * small));
      FTimerHelper->setInterval(kHelperTimerInterval);
      FTimerHelper->start();
      break;
    default:
      FTimerHelper->stop();
      break;
  }
}

}  // namespace zt::controls
