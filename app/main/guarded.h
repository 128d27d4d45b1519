#pragma once
// Runs a slot's work so that no exception leaves it into Qt's event
// dispatch: an exception is logged and reported to the user, and the program
// goes on. True when the work finished without one.

#include <exception>
#include <functional>

namespace zt::app {

// The report for an exception that ended a slot (the log line, then the
// error report shown to the user).
void ReportException(const std::exception* exception);

template <typename F>
bool guarded(F&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    ReportException(&e);
  } catch (...) {
    ReportException(nullptr);
  }
  return false;
}

}  // namespace zt::app
