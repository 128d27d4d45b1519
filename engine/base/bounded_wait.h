#pragma once
// Waits of the UI thread for a render thread's acknowledgement. Every wait
// polls a condition in fixed steps and gives up after a time limit; both the
// clock and the sleep are injectable, so tests drive time by hand and never
// sleep.

#include <chrono>
#include <functional>

namespace zt::engine {

struct TWaitClock {
  // The current time on any monotonic scale.
  std::function<std::chrono::nanoseconds()> now;
  // Lets the given time pass (the calling thread's sleep by default).
  std::function<void(std::chrono::nanoseconds)> sleep;
};

// The steady clock and std::this_thread::sleep_for.
TWaitClock SteadyWaitClock();

// Polls `done` until it answers true or `limit` has passed on the clock since
// the call began. Between two polls it sleeps one `step`, then calls
// `betweenPolls` when one is given. `done` is asked first, so a condition
// that already holds costs no sleep. Returns whether `done` answered true.
// A clock without a function counts as the steady clock.
bool WaitWithLimit(const std::function<bool()>& done, std::chrono::nanoseconds step,
                   std::chrono::nanoseconds limit, const TWaitClock& clock,
                   const std::function<void()>& betweenPolls = {});

}  // namespace zt::engine
