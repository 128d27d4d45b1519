#include "platform/ui/qt/qt_timers.h"

#include <QThread>

#include <algorithm>

namespace zt::ui {

QtTimer::QtTimer() {
  // The controls count in milliseconds (55 ms repeats): no coarse rounding.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (!handler_) return;
    // The handler may destroy this timer.
    const std::function<void()> handler = handler_;
    handler();
  });
}

void QtTimer::start() {
  if (QThread::currentThread() != timer_.thread()) {
    QMetaObject::invokeMethod(&timer_, [this] { timer_.start(); }, Qt::QueuedConnection);
    return;
  }
  timer_.start();
}

void QtTimer::setInterval(int milliseconds) { timer_.setInterval(std::max(milliseconds, 0)); }

}  // namespace zt::ui
