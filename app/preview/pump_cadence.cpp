/*
 * Turns each tick's reading into the delay before the next tick by counting how many quiet ticks
 * have passed in a row.
 */
#include "app/preview/pump_cadence.h"

namespace zt::app {

int TPumpCadence::afterTick(const TPumpReading& reading, bool updatedSlides) {
  const bool moving = reading.playing || reading.transitionPreview || reading.movingTrackBar;
  const bool changed = !read_ || !(reading == last_) || updatedSlides;
  last_ = reading;
  read_ = true;
  if (moving || changed) {
    quiet_ = 0;
  } else if (quiet_ < kQuietTicks) {
    // The count stops at kQuietTicks: the tenth quiet tick in a row is the first to return 100.
    ++quiet_;
  }
  return idle() ? kIdleInterval : kBusyInterval;
}

}  // namespace zt::app
