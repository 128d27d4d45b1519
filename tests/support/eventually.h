#pragma once
// Waits for a condition that another thread makes true: polls it, sleeping
// between polls from about a millisecond, doubled up to 50 ms, so that a slow
// software renderer beside it keeps its cores, until it holds or a generous
// limit runs out. The limit only keeps a broken test from hanging; nothing
// is measured by it.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace zt::testing {

inline constexpr std::chrono::microseconds kFirstPollPause{1000};
inline constexpr std::chrono::microseconds kLongestPollPause{50000};

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::chrono::microseconds pause = kFirstPollPause;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kLongestPollPause);
  }
  return true;
}

}  // namespace zt::testing
