#pragma once
// A wait clock for the waits with a time limit that tests drive by hand.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/bounded_wait.h"

namespace zt::engine::testing {

// A wait clock whose time moves only when somebody sleeps on it: every sleep
// adds its length at once. Any thread may use it.
class FakeWaitClock {
 public:
  TWaitClock clock() {
    return TWaitClock{[this] { return now_.load(); }, [this](std::chrono::nanoseconds d) { sleep(d); }};
  }
  // How many sleeps of exactly this length were asked for.
  int sleepsOf(std::chrono::nanoseconds step) const {
    std::lock_guard lock(lock_);
    const auto it = sleeps_.find(step.count());
    return it == sleeps_.end() ? 0 : it->second;
  }
  void resetCounts() {
    std::lock_guard lock(lock_);
    sleeps_.clear();
  }

 private:
  void sleep(std::chrono::nanoseconds d) {
    now_.store(now_.load() + d);
    {
      std::lock_guard lock(lock_);
      ++sleeps_[d.count()];
    }
    std::this_thread::yield();
  }

  std::atomic<std::chrono::nanoseconds> now_{std::chrono::nanoseconds(0)};
  mutable std::mutex lock_;
  std::map<std::chrono::nanoseconds::rep, int> sleeps_;
};

}  // namespace zt::engine::testing
