/*
 * Polls a condition at a fixed step until it holds or a time limit runs out, on a clock the caller
 * can replace.
 */
#include "engine/base/bounded_wait.h"

#include <thread>

namespace zt::engine {

namespace {

std::chrono::nanoseconds steadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void threadSleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace

TWaitClock SteadyWaitClock() { return TWaitClock{steadyNow, threadSleep}; }

bool WaitWithLimit(const std::function<bool()>& done, std::chrono::nanoseconds step,
                   std::chrono::nanoseconds limit, const TWaitClock& clock,
                   const std::function<void()>& betweenPolls) {
  const auto now = clock.now ? clock.now : std::function<std::chrono::nanoseconds()>(steadyNow);
  const auto sleep = clock.sleep ? clock.sleep : std::function<void(std::chrono::nanoseconds)>(threadSleep);
  const std::chrono::nanoseconds start = now();
  while (!done()) {
    // Reached only after a failed poll, and the sleep is not cut to the time left: with a step of
    // 10 ms and a limit of 25, polls come at about 0, 10, 20 and 30 before it gives up.
    if (now() - start >= limit) return false;
    sleep(step);
    if (betweenPolls) betweenPolls();
  }
  return true;
}

}  // namespace zt::engine
