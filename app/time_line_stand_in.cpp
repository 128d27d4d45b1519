/*
 * Keeps a frame count and a selected index as plain numbers, with the index always below the
 * count.
 */
#include "app/time_line_stand_in.h"

namespace zt::app {

TTimeLineStandIn::TTimeLineStandIn(QWidget* parent) : QWidget(parent) { setObjectName("TimeLine"); }

void TTimeLineStandIn::SetFrameCount(int count) {
  frameCount_ = count < 0 ? 0 : count;
  // Shrinking from 5 to 3 with frame 4 selected selects frame 2; a count of 0 gives -1.
  if (frameIndex_ >= frameCount_) frameIndex_ = frameCount_ - 1;
}

void TTimeLineStandIn::SelectFrame(int index, bool raiseEvent) {
  frameIndex_ = (index >= 0 && index < frameCount_) ? index : -1;
  if (raiseEvent && frameIndex_ >= 0 && OnSelectFrame) OnSelectFrame(frameIndex_);
}

}  // namespace zt::app
