// Slide and transition times between the slides and their cells, with the
// minimum length: a slide lasts at least as long as its incoming and its
// outgoing transition together.

#include <algorithm>
#include <limits>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

// Gives each slide and its cell the same two times, read from the cells or from the slides. The
// length is only ever raised: with 2000 ms coming in, 1500 ms going out and a length of 3000 ms,
// both get 3500 ms.
void TActionsStoryBoard::applyMinimumLengths(bool FromCells) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr) return;
  const controls::TFrameList& frames = timeline().FrameList();
  // The render thread reads the times it writes.
  engine::TShowLock lock(*show);
  for (int i = 0; i < frames.Count(); ++i) {
    controls::TFrame& frame = *frames.GetFrame(i);
    auto* slide = static_cast<engine::TSlide*>(frame.DataPointer);
    if (slide == nullptr) continue;
    const std::int32_t effectMs = FromCells ? frame.EffectDuration : SecondsToMs(slide->mAnimationLength);
    const std::int32_t timeMs = FromCells ? frame.Duration : SecondsToMs(slide->mTimeLength);
    // The first cell has no incoming transition. The others read the cell before, which this loop
    // has already brought up to date, so the order from first to last matters.
    const std::int64_t incomingMs = i > 0 ? frames.GetFrame(i - 1)->EffectDuration : 0;
    // The sum is made in 64 bits and capped, so two long transitions cannot wrap and the cast
    // below keeps the value.
    const std::int64_t leastMs = std::min<std::int64_t>(incomingMs + effectMs, std::numeric_limits<std::int32_t>::max());
    const std::int32_t durationMs = std::max<std::int32_t>(timeMs, static_cast<std::int32_t>(leastMs));
    slide->mTimeLength = durationMs / 1000.0;
    slide->mAnimationLength = effectMs / 1000.0;
    frame.Duration = durationMs;
    frame.EffectDuration = effectMs;
  }
}

void TActionsStoryBoard::UpdateTime() {
  applyMinimumLengths(false);
  timeline().RepaintNow();
}

// The opposite direction to UpdateTime: the cells' times win and go into the slides.
void TActionsStoryBoard::UpdateTimeFromTimeLine() {
  applyMinimumLengths(true);
  form_.ActionsOpenGL->mUpdateSlides = 1;
  markModified();
}

// Time picks which field of the cell is set; a count of zero or less changes nothing. The minimum
// is then applied to the whole list, so a longer transition can also lengthen the unselected cell
// after it.
void TActionsStoryBoard::setSelectedCellsTime(std::int32_t controls::TFrame::*Time, int CountSec) {
  if (CountSec <= 0) return;
  const controls::TFrameList& frames = timeline().FrameList();
  for (int i = 0; i < frames.Count(); ++i) {
    controls::TFrame& frame = *frames.GetFrame(i);
    if (frame.GetSelect()) frame.*Time = SecondsToMs(CountSec);
  }
  UpdateTimeFromTimeLine();
}

void TActionsStoryBoard::SetSlidesTimeLength(int CountSec) { setSelectedCellsTime(&controls::TFrame::Duration, CountSec); }

void TActionsStoryBoard::SetSlidesAnimationLength(int CountSec) {
  setSelectedCellsTime(&controls::TFrame::EffectDuration, CountSec);
}

}  // namespace zt::app
