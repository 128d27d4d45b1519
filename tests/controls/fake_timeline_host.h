#pragma once
// A timeline for the model's lists: it keeps the indexes they write and
// counts repaint requests.

#include <vector>

#include "controls/model/timeline_host.h"

namespace zt::controls::testing {

class FakeTimelineHost : public ITimelineHost {
 public:
  int GetFrameIndex() const override { return frameIndex; }
  void SetFrameIndex(int Value) override { frameIndex = Value; }
  void SetTrackIndex(int Value) override {
    trackIndex = Value;
    trackIndexWrites.push_back(Value);
  }
  void InvalidateComponent(bool CheckTime) override {
    ++repaints;
    if (!CheckTime) ++uncheckedRepaints;
  }

  int frameIndex = -1;
  int trackIndex = -1;
  std::vector<int> trackIndexWrites;
  int repaints = 0;
  int uncheckedRepaints = 0;
};

}  // namespace zt::controls::testing
