#pragma once
// What a user does on another thread (through the X driver), while this
// thread runs the program's windows and their events; the steps' result
// once they are done.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace zt::testing {

inline ::testing::AssertionResult asAUser(QApplication& application,
                                          const std::function<::testing::AssertionResult()>& steps) {
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "not done";
  bool done = false;
  std::thread user([&] {
    result = steps();
    // Steps that failed leave the window they were answering up; one that
    // runs its own event loop (a modal dialog) would hold this thread in it
    // for ever. The user gives up on it, as a person would.
    QMetaObject::invokeMethod(
        &application,
        [&done, &result] {
          done = true;
          if (!result) {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
          }
        },
        Qt::QueuedConnection);
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  user.join();
  return result;
}

// Runs this thread's events until the windows show what the condition asks,
// or the limit runs out; whether they do. The X server has taken a user's
// input when the driver's steps end, but the windows get it in their own
// time: the last click of the steps may still be on its way.
inline bool untilShown(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Wakes the wait for events now and then, to look at the clock.
  QTimer tick;
  tick.start(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace zt::testing
