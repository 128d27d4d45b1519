#pragma once
// What the frame and track lists need of the timeline that owns them: its
// current frame index, its selected track index and its repaint request.
// The timeline control implements it; the model never sees the control
// itself, and tests hand the lists a fake.

namespace zt::controls {

class ITimelineHost {
 public:
  virtual ~ITimelineHost() = default;

  // The current frame (last selected, edited or dropped); -1 none.
  virtual int GetFrameIndex() const = 0;
  virtual void SetFrameIndex(int Value) = 0;
  // The selected music track; -1 none.
  virtual void SetTrackIndex(int Value) = 0;
  // Asks for a repaint; with CheckTime a request close after the previous
  // one may be dropped.
  virtual void InvalidateComponent(bool CheckTime) = 0;
};

}  // namespace zt::controls
