#pragma once
// Timing two pieces of work against each other in the same run.

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace zt::bench {

// Seconds per call of each of two functions, their batches taken in turn so
// that both see the same load on the machine: each runs once to warm up,
// then `batches` batches of at least `batch` seconds each; the fastest batch
// of each counts.
inline std::pair<double, double> timeBoth(const std::function<void()>& f, const std::function<void()>& g,
                                          double batch = 0.04, int batches = 7) {
  using Clock = std::chrono::steady_clock;
  double best[2] = {1e30, 1e30};
  const std::function<void()>* both[2] = {&f, &g};
  for (const auto* h : both) (*h)();  // warm up
  for (int b = 0; b < batches; ++b) {
    for (int which = 0; which < 2; ++which) {
      int n = 0;
      const auto start = Clock::now();
      double elapsed = 0;
      do {
        (*both[which])();
        ++n;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      } while (elapsed < batch);
      best[which] = std::min(best[which], elapsed / n);
    }
  }
  return {best[0], best[1]};
}

}  // namespace zt::bench
