#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/audio/one_shot_timers.h"

namespace zt::audio {
namespace {

TEST(ThreadOneShotTimers, FiresDueTimersOnItsThreadAndForgetsCancelledOnes) {
  ThreadOneShotTimers timers;
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<int> fired;
  const auto record = [&](int n) {
    return [&, n] {
      std::lock_guard<std::mutex> lock(mutex);
      fired.push_back(n);
      cv.notify_all();
    };
  };
  const auto later = timers.arm(60'000, record(1));
  EXPECT_NE(later, 0u);
  EXPECT_TRUE(timers.cancel(later));
  EXPECT_FALSE(timers.cancel(later));
  const auto now = timers.arm(0, record(2));
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !fired.empty(); }));
  EXPECT_EQ(fired, std::vector<int>{2});
  EXPECT_FALSE(timers.cancel(now));  // already fired
}

// The timer thread waits for the earliest entry's deadline; cancelling that
// entry while it waits and then waking it must not touch the freed entry
// (the sanitizer pass sees the use after free).
TEST(ThreadOneShotTimers, CancellingTheTimerBeingWaitedForAndArmingAnother) {
  ThreadOneShotTimers timers;
  std::mutex mutex;
  std::condition_variable cv;
  int fired = 0;
  const auto signal = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    ++fired;
    cv.notify_all();
  };
  for (int round = 0; round < 20; ++round) {
    const auto waitedFor = timers.arm(60'000, [] {});
    // Once this has fired, the thread goes back to waiting for the long one.
    timers.arm(0, signal);
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return fired == 2 * round + 1; }));
    }
    EXPECT_TRUE(timers.cancel(waitedFor));
    timers.arm(0, signal);
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return fired == 2 * round + 2; }));
  }
}

}  // namespace
}  // namespace zt::audio
