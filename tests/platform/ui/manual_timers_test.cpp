#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/manual_timers.h"

namespace zt::ui {
namespace {

// Timers whose handlers write "<name>@<clock>" into one log.
struct ManualTimersFixture : ::testing::Test {
  std::unique_ptr<ManualTimer> make(const std::string& name, int interval, bool singleShot = false) {
    auto timer = timers.createManualTimer();
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    timer->setOnTimeout([this, name] { log.push_back(name + "@" + std::to_string(timers.nowMs())); });
    return timer;
  }

  ManualTimers timers{1000};
  std::vector<std::string> log;
};

TEST_F(ManualTimersFixture, TimeoutsFallDueInOrderWithTheClockAtTheirTimes) {
  auto a = make("a", 55);
  auto b = make("b", 200);
  auto c = make("c", 55);
  a->start();
  b->start();
  c->start();
  timers.advance(54);
  EXPECT_TRUE(log.empty());
  timers.advance(165);
  // Equal times in the order the timers were made.
  const std::vector<std::string> expected = {"a@1055", "c@1055", "a@1110", "c@1110", "a@1165",
                                             "c@1165", "b@1200"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(timers.nowMs(), 1219);
  EXPECT_EQ(a->dueAt(), 1220);
  EXPECT_EQ(a->timeouts(), 3);
  EXPECT_EQ(timers.activeCount(), 3);
}

TEST_F(ManualTimersFixture, SingleShotsStopAndStoppedTimersStaySilent) {
  auto once = make("once", 10, true);
  auto stopped = make("stopped", 10);
  once->start();
  stopped->start();
  stopped->stop();
  timers.advance(100);
  EXPECT_EQ(log, std::vector<std::string>{"once@1010"});
  EXPECT_FALSE(once->isActive());
  once->fire();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ManualTimersFixture, HandlersMayStopRestartRetimeOrDestroyTheirTimer) {
  auto self = make("s", 10);
  std::unique_ptr<ManualTimer> doomed = make("d", 15);
  int runs = 0;
  self->setOnTimeout([&] {
    log.push_back("s@" + std::to_string(timers.nowMs()));
    if (++runs == 2) self->setInterval(100);  // restarts from now
    if (runs == 3) self->stop();
  });
  doomed->setOnTimeout([&] {
    log.push_back("d@" + std::to_string(timers.nowMs()));
    doomed.reset();
  });
  self->start();
  doomed->start();
  timers.advance(500);
  const std::vector<std::string> expected = {"s@1010", "d@1015", "s@1020", "s@1120"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(self->isActive());
  EXPECT_EQ(timers.timers().size(), 1u);
}

TEST_F(ManualTimersFixture, FireRunsAtOnceAndReArmsFromNow) {
  auto t = make("t", 55);
  t->fire();
  EXPECT_TRUE(log.empty());  // not started
  t->start();
  timers.advance(20);
  t->fire();
  EXPECT_EQ(log, std::vector<std::string>{"t@1020"});
  EXPECT_EQ(t->dueAt(), 1075);
  // A restart puts the next timeout one interval from now.
  timers.advance(30);
  t->start();
  EXPECT_EQ(t->dueAt(), 1105);
}

TEST_F(ManualTimersFixture, ZeroIntervalsFallDueEachMillisecondAndAdvanceEnds) {
  auto t = make("t", 0);
  t->setInterval(-5);
  EXPECT_EQ(t->interval(), 0);
  t->start();
  timers.advance(3);
  const std::vector<std::string> expected = {"t@1001", "t@1002", "t@1003"};
  EXPECT_EQ(log, expected);
  timers.advance(-10);
  EXPECT_EQ(timers.nowMs(), 1003);
}

TEST(SteadyTickClock, NeverGoesBack) {
  SteadyTickClock clock;
  const std::int64_t first = clock.nowMs();
  EXPECT_GT(first, 0);
  EXPECT_GE(clock.nowMs(), first);
}

}  // namespace
}  // namespace zt::ui
