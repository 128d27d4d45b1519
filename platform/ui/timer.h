#pragma once
// Timers of the user interface, behind an interface so that the controls'
// rules run on a manual clock in tests (manual_timers.h) and on the Qt event
// loop in the program (platform/ui/qt/qt_timers.h).
//
// A timer calls its handler on the UI thread, one interval after start() and,
// unless it is single-shot, every interval after that until stop(). It never
// calls its handler after stop() or after it was destroyed, and a handler may
// stop, restart or re-time its own timer.

#include <cstdint>
#include <functional>
#include <memory>

namespace zt::ui {

class Timer {
 public:
  virtual ~Timer() = default;

  // Milliseconds between timeouts, 0 or more (negative counts as 0). Setting
  // it while the timer runs restarts it with the new interval.
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
  virtual void setSingleShot(bool singleShot) = 0;
  virtual bool isSingleShot() const = 0;

  // (Re)starts: the next timeout is one interval from now.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;

  virtual void setOnTimeout(std::function<void()> handler) = 0;
};

// Makes the timers of a control; the program hands every control the Qt one.
class TimerFactory {
 public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<Timer> createTimer() = 0;
};

// Milliseconds of a steady clock, for throttles and delays measured by the
// controls themselves.
class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual std::int64_t nowMs() const = 0;
};

// The program's tick clock: std::chrono::steady_clock.
class SteadyTickClock final : public TickClock {
 public:
  std::int64_t nowMs() const override;
};

}  // namespace zt::ui
