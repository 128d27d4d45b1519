#pragma once
// Timers on a clock that moves only when told to, for tests:
//
//   ManualTimers timers;                  // the factory and the clock
//   Control control(timers, timers);      // takes a TimerFactory and a TickClock
//   timers.advance(55);                   // fires what falls due, in order
//
// advance() moves the clock forward and fires, one at a time in order of
// their due times (equal times in the order the timers were made), every
// timeout that falls due on the way, setting the clock to each timeout's time
// before calling its handler; a repeating timer is re-armed one interval
// after the time it fell due. ManualTimer::fire() runs a timer's handler at
// once, as if it were due now.
//
// A repeating timer of interval 0 falls due once per millisecond of the
// manual clock, so advance() always ends. The ManualTimers must outlive the
// timers it made.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/timer.h"

namespace zt::ui {

class ManualTimers;

class ManualTimer final : public Timer {
 public:
  explicit ManualTimer(ManualTimers& owner);
  ~ManualTimer() override;
  ManualTimer(const ManualTimer&) = delete;
  ManualTimer& operator=(const ManualTimer&) = delete;

  void setInterval(int milliseconds) override;
  int interval() const override { return interval_; }
  void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }
  bool isSingleShot() const override { return singleShot_; }
  void start() override;
  void stop() override { active_ = false; }
  bool isActive() const override { return active_; }
  void setOnTimeout(std::function<void()> handler) override { handler_ = std::move(handler); }

  // The clock time of the next timeout (meaningful while active).
  std::int64_t dueAt() const { return dueAt_; }
  // How many times the handler ran.
  int timeouts() const { return timeouts_; }
  // Runs the handler now, as a timeout would (a single-shot timer stops, a
  // repeating one is re-armed from now); nothing when inactive.
  void fire();

 private:
  friend class ManualTimers;
  void timeout(std::int64_t at);

  ManualTimers* owner_;
  std::uint64_t order_;
  int interval_ = 0;
  bool singleShot_ = false;
  bool active_ = false;
  std::int64_t dueAt_ = 0;
  int timeouts_ = 0;
  std::function<void()> handler_;
};

class ManualTimers final : public TimerFactory, public TickClock {
 public:
  explicit ManualTimers(std::int64_t startMs = 0) : now_(startMs) {}
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;

  std::unique_ptr<Timer> createTimer() override;
  // The same, typed for tests that look at the timer.
  std::unique_ptr<ManualTimer> createManualTimer();
  std::int64_t nowMs() const override { return now_; }

  // Moves the clock forward by `milliseconds` (negative counts as 0), firing
  // what falls due on the way.
  void advance(std::int64_t milliseconds);
  // Every timer made here that is still alive, in the order they were made.
  const std::vector<ManualTimer*>& timers() const { return timers_; }
  int activeCount() const;

 private:
  friend class ManualTimer;
  std::int64_t now_;
  std::uint64_t nextOrder_ = 0;
  std::vector<ManualTimer*> timers_;
};

}  // namespace zt::ui
