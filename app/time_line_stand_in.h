#pragma once
// The timeline's place in the main window until the storyboard timeline
// control joins it: a plain panel that keeps the frame count the storyboard
// gives it and the selected frame, and raises the select event the preview
// and the storyboard rely on. It draws nothing of its own.

#include <QWidget>

#include <functional>

namespace zt::app {

class TTimeLineStandIn : public QWidget {
 public:
  explicit TTimeLineStandIn(QWidget* parent = nullptr);

  int FrameCount() const { return frameCount_; }
  void SetFrameCount(int count);
  // The selected frame, -1 when none.
  int FrameIndex() const { return frameIndex_; }
  // The selected transition cell, -1 when none.
  int GetEffectIndex() const { return -1; }
  // Selects a frame (out of range: none); with raiseEvent the select event
  // follows.
  void SelectFrame(int index, bool raiseEvent);

  std::function<void(int index)> OnSelectFrame;

 private:
  int frameCount_ = 0;
  int frameIndex_ = -1;
};

}  // namespace zt::app
