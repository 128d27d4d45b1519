#include "platform/gl/frame_limiter.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace zt::gl {

FrameLimiter::FrameLimiter(double targetFps, Clock clock, Sleeper sleeper)
    : clock_(std::move(clock)), sleeper_(std::move(sleeper)) {
  if (!clock_) {
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch());
    };
  }
  if (!sleeper_) sleeper_ = [](std::chrono::nanoseconds span) { std::this_thread::sleep_for(span); };
  setTargetFps(targetFps);
}

void FrameLimiter::setTargetFps(double targetFps) {
  // Below one frame an hour nothing sensible is paced; such rates and
  // non-finite ones switch pacing off.
  if (!std::isfinite(targetFps) || targetFps < 1.0 / 3600.0) {
    fps_ = 0;
    period_ = std::chrono::nanoseconds(0);
  } else {
    fps_ = targetFps;
    period_ = std::chrono::nanoseconds(std::max<long long>(1, std::llround(1e9 / targetFps)));
  }
  started_ = false;
}

std::chrono::nanoseconds FrameLimiter::frameDone() {
  if (period_.count() <= 0) return std::chrono::nanoseconds(0);
  const std::chrono::nanoseconds now = clock_();
  if (!started_) {
    // The first frame has no slot to measure against; it opens the schedule.
    started_ = true;
    due_ = now + period_;
    return std::chrono::nanoseconds(0);
  }
  if (now < due_) {
    const std::chrono::nanoseconds rest = due_ - now;
    sleeper_(rest);
    due_ += period_;
    return rest;
  }
  if (now - due_ >= period_) {
    due_ = now + period_;
  } else {
    due_ += period_;
  }
  return std::chrono::nanoseconds(0);
}

}  // namespace zt::gl
