#pragma once
// What a user does on another thread (through the X driver), while this
// thread runs the program's windows and their events; the steps' result
// once they are done.

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace zt::testing {

inline ::testing::AssertionResult asAUser(QApplication& application,
                                          const std::function<::testing::AssertionResult()>& steps) {
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "not done";
  bool done = false;
  std::thread user([&] {
    result = steps();
    QMetaObject::invokeMethod(&application, [&done] { done = true; }, Qt::QueuedConnection);
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  user.join();
  return result;
}

}  // namespace zt::testing
