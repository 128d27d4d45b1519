#pragma once
// The text of the error report, line by line in a fixed order:
//   App: <product>            Version: <version>
//   Class: <exception class>  Message: <exception message>
//   SlidesCount: <slides of the show>   Playing: True|False
//   Form: <class of the active window>            (when there is one)
//   Control: <name> | <class of the focused control>  (when there is one)
//   <the render thread's GPU description>          (when a thread was given)
// Each fact comes from a source asked in that order; a source that throws
// ends the text there, silently (a report must never raise).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zt::app {

struct ExceptionFacts {
  std::string className;
  std::string message;
  bool playing = false;
  std::function<int()> slidesCount;
  std::function<std::optional<std::string>()> activeForm;
  // The focused control's object name and class name.
  std::function<std::optional<std::pair<std::string, std::string>>()> activeControl;
  // Empty when no render thread was given.
  std::function<std::string()> gpuParameters;
};

std::vector<std::string> ExceptionReportLines(const ExceptionFacts& facts);

}  // namespace zt::app
