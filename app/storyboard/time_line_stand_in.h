#pragma once
// The storyboard timeline of the main window: the timeline control with the
// program's skin, its timers on the event loop, and the small frame-count
// interface the storyboard and the preview use (one frame per slide, the
// selected frame, the select event by index).

#include <functional>

#include "controls/widgets/timeline.h"

namespace zt::app {

class TTimeLineStandIn : public controls::TTimeLine {
 public:
  explicit TTimeLineStandIn(QWidget* parent = nullptr);

  int FrameCount() const { return core().FrameList().Count(); }
  // Adds or removes frames at the end until there are `count`.
  void SetFrameCount(int count);
  // The selected frame, -1 when none.
  int FrameIndex() const { return core().GetFrameIndex(); }
  // The selected transition cell, -1 when none.
  int GetEffectIndex() const { return core().GetEffectIndex(); }
  // Selects a frame (out of range: none); with raiseEvent the select event
  // follows.
  void SelectFrame(int index, bool raiseEvent);

  std::function<void(int index)> OnSelectFrame;
};

}  // namespace zt::app
