#pragma once
// Paces a render loop whose swap does not wait for the display (a pbuffer,
// or a window system without swap control) to a target frame rate.
//
// Frames are due on a fixed schedule, one period apart. After each frame the
// loop calls frameDone(): when the frame finished before its slot ends, the
// limiter sleeps until then; a frame that overran by less than a period is
// made up by the next ones (the average rate holds); a frame that overran by
// a whole period or more restarts the schedule from now, so a stall is never
// followed by a burst of unpaced frames. The clock and the sleep are
// injectable so tests drive time.

#include <chrono>
#include <functional>

namespace zt::gl {

class FrameLimiter {
 public:
  using Clock = std::function<std::chrono::nanoseconds()>;
  using Sleeper = std::function<void(std::chrono::nanoseconds)>;

  // A target of 0 or less (or not a finite number) paces nothing. The
  // defaults are the steady clock and the current thread's sleep.
  explicit FrameLimiter(double targetFps, Clock clock = {}, Sleeper sleeper = {});

  // Changes the rate; the schedule starts afresh with the next frame.
  void setTargetFps(double targetFps);
  double targetFps() const { return fps_; }
  std::chrono::nanoseconds period() const { return period_; }

  // Ends a frame: sleeps for what is left of its slot and returns the time
  // asked of the sleeper (zero when none).
  std::chrono::nanoseconds frameDone();

  // Forgets the schedule (after a pause of the loop, for example).
  void reset() { started_ = false; }

 private:
  Clock clock_;
  Sleeper sleeper_;
  double fps_ = 0;
  std::chrono::nanoseconds period_{0};
  std::chrono::nanoseconds due_{0};  // end of the current frame's slot
  bool started_ = false;
};

}  // namespace zt::gl
