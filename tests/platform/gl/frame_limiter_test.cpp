#include "platform/gl/frame_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zt::gl {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A clock that moves only by frame work and by the limiter's sleeps.
struct FakeTime {
  nanoseconds now{1'000'000'000};
  std::vector<nanoseconds> sleeps;

  FrameLimiter limiter(double fps) {
    return FrameLimiter(
        fps, [this] { return now; },
        [this](nanoseconds span) {
          sleeps.push_back(span);
          now += span;
        });
  }
};

// Runs frames of the given work times and returns the sleep after each.
std::vector<long long> sleepsInMs(double fps, const std::vector<int>& workMs) {
  FakeTime time;
  FrameLimiter limiter = time.limiter(fps);
  std::vector<long long> result;
  for (int work : workMs) {
    time.now += milliseconds(work);
    const nanoseconds slept = limiter.frameDone();
    result.push_back(std::chrono::duration_cast<milliseconds>(slept).count());
  }
  return result;
}

TEST(FrameLimiter, SleepsForTheRestOfEachSlot) {
  struct Case {
    const char* what;
    double fps;
    std::vector<int> workMs;
    std::vector<long long> sleepMs;
  };
  const Case cases[] = {
      {"steady short frames", 50, {5, 5, 5, 5}, {0, 15, 15, 15}},
      {"a small overrun is made up by the next frame", 50, {5, 5, 22, 5, 5}, {0, 15, 0, 13, 15}},
      {"a stall restarts the schedule instead of a burst", 50, {5, 5, 50, 5, 5}, {0, 15, 0, 15, 15}},
      {"frames slower than the rate are never paced", 50, {5, 45, 45, 45}, {0, 0, 0, 0}},
      {"no target paces nothing", 0, {1, 1, 1}, {0, 0, 0}},
      {"a negative target paces nothing", -30, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(sleepsInMs(c.fps, c.workMs), c.sleepMs) << c.what;
}

TEST(FrameLimiter, KeepsTheAverageRateOverManyFrames) {
  FakeTime time;
  FrameLimiter limiter = time.limiter(60);
  EXPECT_EQ(limiter.period(), nanoseconds(16'666'667));
  limiter.frameDone();
  const nanoseconds start = time.now;
  for (int i = 0; i < 600; ++i) {
    time.now += milliseconds(i % 3 == 0 ? 18 : 3);  // some frames overrun their slot a little
    limiter.frameDone();
  }
  const double seconds = std::chrono::duration<double>(time.now - start).count();
  EXPECT_NEAR(seconds, 10.0, 0.001);
}

TEST(FrameLimiter, ChangingTheRateOrResettingStartsAfresh) {
  FakeTime time;
  FrameLimiter limiter = time.limiter(50);
  limiter.frameDone();
  time.now += milliseconds(5);
  EXPECT_EQ(limiter.frameDone(), milliseconds(15));

  limiter.setTargetFps(25);
  EXPECT_DOUBLE_EQ(limiter.targetFps(), 25);
  time.now += milliseconds(5);
  EXPECT_EQ(limiter.frameDone(), nanoseconds(0)) << "the first frame at a new rate opens its schedule";
  time.now += milliseconds(5);
  EXPECT_EQ(limiter.frameDone(), milliseconds(35));

  time.now += milliseconds(500);  // the loop was paused
  limiter.reset();
  EXPECT_EQ(limiter.frameDone(), nanoseconds(0));
  time.now += milliseconds(10);
  EXPECT_EQ(limiter.frameDone(), milliseconds(30));

  for (double off :
       {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    limiter.setTargetFps(off);
    EXPECT_EQ(limiter.targetFps(), 0) << off;
    time.now += milliseconds(1);
    EXPECT_EQ(limiter.frameDone(), nanoseconds(0)) << off;
    EXPECT_EQ(limiter.frameDone(), nanoseconds(0)) << off;
  }
}

}  // namespace
}  // namespace zt::gl
