#pragma once
// The program's timers: QTimer on the event loop of the thread that makes
// them (the UI thread).

#include <QTimer>
#include <memory>

#include "platform/ui/timer.h"

namespace zt::ui {

class QtTimer final : public Timer {
 public:
  QtTimer();

  void setInterval(int milliseconds) override;
  int interval() const override { return timer_.interval(); }
  void setSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }
  bool isSingleShot() const override { return timer_.isSingleShot(); }
  // Called on another thread (a sound's end handler), the timer starts on
  // its own thread's event loop soon after.
  void start() override;
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }
  void setOnTimeout(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  QTimer timer_;
  std::function<void()> handler_;
};

class QtTimerFactory final : public TimerFactory {
 public:
  std::unique_ptr<Timer> createTimer() override { return std::make_unique<QtTimer>(); }
};

}  // namespace zt::ui
