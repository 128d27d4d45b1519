#include "engine/base/playback_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace zt::engine {
namespace {

// A counter that moves only when the test says so.
class ManualTicks final : public TTickSource {
 public:
  explicit ManualTicks(std::int64_t perSecond, std::int64_t start = 123456)
      : perSecond_(perSecond), now_(start) {}
  std::int64_t now() const override { return now_.load(); }
  std::int64_t ticksPerSecond() const override { return perSecond_; }
  void advanceSeconds(double seconds) { now_ += std::int64_t(seconds * double(perSecond_)); }
  void advanceTicks(std::int64_t ticks) { now_ += ticks; }

 private:
  std::int64_t perSecond_;
  std::atomic<std::int64_t> now_;
};

class PlaybackClock : public ::testing::Test {
 protected:
  std::shared_ptr<ManualTicks> ticks = std::make_shared<ManualTicks>(1000);
  TMyTimer clock{ticks};
};

constexpr double kTolerance = 1e-9;

TEST_F(PlaybackClock, FreshClockTakesItsOriginAtTheFirstReading) {
  ticks->advanceSeconds(50);  // time before the first reading does not count
  EXPECT_NEAR(clock.Get(), 0.0, kTolerance);
  EXPECT_FALSE(clock.isPause());
  ticks->advanceSeconds(1.5);
  EXPECT_NEAR(clock.Get(), 1.5, kTolerance);
  EXPECT_FALSE(clock.wasSetTime());
}

TEST_F(PlaybackClock, StopSeeksToZeroPausesAndRaisesTheFlagOnce) {
  clock.Get();
  ticks->advanceSeconds(7);
  clock.Stop();
  EXPECT_TRUE(clock.isPause());
  EXPECT_EQ(clock.Get(), 0.0);
  ticks->advanceSeconds(5);
  EXPECT_EQ(clock.Get(), 0.0);
  EXPECT_TRUE(clock.wasSetTime());
  EXPECT_FALSE(clock.wasSetTime());

  clock.Play();
  ticks->advanceSeconds(2);
  EXPECT_NEAR(clock.Get(), 2.0, kTolerance);
  EXPECT_FALSE(clock.wasSetTime()) << "Play must not raise the set-time flag";
}

TEST_F(PlaybackClock, PauseThenPlayLosesAndGainsNothing) {
  clock.Stop();
  clock.Play();
  ticks->advanceSeconds(3);
  clock.Pause();
  EXPECT_NEAR(clock.Get(), 3.0, kTolerance);
  ticks->advanceSeconds(10);
  EXPECT_NEAR(clock.Get(), 3.0, kTolerance);
  clock.Play();
  EXPECT_NEAR(clock.Get(), 3.0, kTolerance);
  ticks->advanceSeconds(1.25);
  EXPECT_NEAR(clock.Get(), 4.25, kTolerance);

  // A second pause span adds to the first.
  clock.Pause();
  ticks->advanceSeconds(4);
  clock.Play();
  ticks->advanceSeconds(0.75);
  EXPECT_NEAR(clock.Get(), 5.0, kTolerance);
}

TEST_F(PlaybackClock, RepeatedPauseAndPlayOnARunningClockChangeNothing) {
  clock.Stop();
  ASSERT_TRUE(clock.wasSetTime());
  clock.Play();
  ticks->advanceSeconds(2);
  clock.Play();  // already running
  EXPECT_NEAR(clock.Get(), 2.0, kTolerance);

  clock.Pause();
  ticks->advanceSeconds(2);
  clock.Pause();  // already paused: the frozen reading stays at 2, not 4
  EXPECT_NEAR(clock.Get(), 2.0, kTolerance);
  ticks->advanceSeconds(3);
  clock.Play();
  ticks->advanceSeconds(1);
  EXPECT_NEAR(clock.Get(), 3.0, kTolerance);
  EXPECT_FALSE(clock.wasSetTime()) << "Pause and Play must not raise the set-time flag";
}

TEST_F(PlaybackClock, SetTimeWhilePausedHoldsUntilPlayThenCounts) {
  clock.Stop();
  clock.wasSetTime();
  ticks->advanceSeconds(4);
  clock.SetTime(12.5);
  EXPECT_TRUE(clock.isPause());
  EXPECT_TRUE(clock.wasSetTime());
  EXPECT_FALSE(clock.wasSetTime());
  EXPECT_NEAR(clock.Get(), 12.5, kTolerance);
  ticks->advanceSeconds(6);
  EXPECT_NEAR(clock.Get(), 12.5, kTolerance);
  clock.Play();
  EXPECT_NEAR(clock.Get(), 12.5, kTolerance);
  ticks->advanceSeconds(2);
  EXPECT_NEAR(clock.Get(), 14.5, kTolerance);
}

TEST_F(PlaybackClock, SetTimeWhileRunningCountsOnAtOnce) {
  clock.Stop();
  clock.Play();
  ticks->advanceSeconds(3);
  clock.Pause();
  ticks->advanceSeconds(1);
  clock.Play();  // leaves one second of waiting behind
  clock.SetTime(40);
  EXPECT_FALSE(clock.isPause());
  EXPECT_NEAR(clock.Get(), 40.0, kTolerance);
  ticks->advanceSeconds(0.5);
  EXPECT_NEAR(clock.Get(), 40.5, kTolerance);
}

TEST(PlaybackClockFrequency, ZeroFrequencyCountsRawTicksAsSeconds) {
  auto ticks = std::make_shared<ManualTicks>(0);
  TMyTimer clock(ticks);
  clock.Stop();
  clock.Play();
  ticks->advanceTicks(250);
  EXPECT_NEAR(clock.Get(), 250.0, kTolerance);
}

// Ticks that, once armed, hold every reading until both racing threads have
// announced their call, so the second call reaches the clock while the first
// holds the lock; each armed reading then moves the counter on by `step`.
class GateTicks final : public TTickSource {
 public:
  std::int64_t now() const override {
    if (!armed.load()) return ticks.load();
    int seen;
    while ((seen = entered.load()) < 2) entered.wait(seen);
    return ticks.fetch_add(step);
  }
  std::int64_t ticksPerSecond() const override { return 1000; }
  void enter() {
    entered.fetch_add(1);
    entered.notify_all();
  }
  std::atomic<bool> armed{false};
  std::int64_t step = 0;
  mutable std::atomic<int> entered{0};
  mutable std::atomic<std::int64_t> ticks{0};
};

TEST(PlaybackClockRace, TwoRacingPlaysAddThePausedSpanOnce) {
  // Both calls may pass the unlocked test; only the first under the lock may
  // add the paused span, or the clock would jump back by it.
  for (int round = 0; round < 50; ++round) {
    auto gate = std::make_shared<GateTicks>();
    TMyTimer clock(gate);
    clock.Stop();
    clock.Play();
    gate->ticks += 3000;
    clock.Pause();
    gate->ticks += 10000;
    gate->armed = true;
    auto play = [&] {
      gate->enter();
      clock.Play();
    };
    std::thread a(play), b(play);
    a.join();
    b.join();
    gate->armed = false;
    ASSERT_NEAR(clock.Get(), 3.0, kTolerance) << "round " << round;
  }
}

TEST(PlaybackClockRace, TwoRacingPausesFreezeAtTheFirst) {
  // A second pause that slipped past the unlocked test would freeze the
  // clock again at its own, later reading.
  for (int round = 0; round < 50; ++round) {
    auto gate = std::make_shared<GateTicks>();
    TMyTimer clock(gate);
    clock.Stop();
    clock.Play();
    gate->ticks += 2000;
    gate->step = 1000;
    gate->armed = true;
    auto pause = [&] {
      gate->enter();
      clock.Pause();
    };
    std::thread a(pause), b(pause);
    a.join();
    b.join();
    gate->armed = false;
    ASSERT_NEAR(clock.Get(), 2.0, kTolerance) << "round " << round;
  }
}

}  // namespace
}  // namespace zt::engine
