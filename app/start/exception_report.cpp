/*
 * Turns the gathered facts of an exception into lines of text, asking each optional source only
 * when its line is due, so the lines collected before a failing source are still returned.
 */
#include "app/start/exception_report.h"

#include "foundation/identity.h"

namespace zt::app {

std::vector<std::string> ExceptionReportLines(const ExceptionFacts& facts) {
  std::vector<std::string> lines;
  try {
    lines.push_back("App: " + std::string(kProductTitle));
    lines.push_back("Version: " + std::string(kVersionText));
    lines.push_back("Class: " + facts.className);
    lines.push_back("Message: " + facts.message);
    // An unset source counts as 0 slides; calling an empty std::function would throw and end the
    // text here.
    lines.push_back("SlidesCount: " + std::to_string(facts.slidesCount ? facts.slidesCount() : 0));
    lines.push_back(facts.playing ? "Playing: True" : "Playing: False");
    if (facts.activeForm) {
      if (const std::optional<std::string> form = facts.activeForm()) lines.push_back("Form: " + *form);
    }
    if (facts.activeControl) {
      if (const auto control = facts.activeControl()) lines.push_back("Control: " + control->first + " | " + control->second);
    }
    if (facts.gpuParameters) lines.push_back(facts.gpuParameters());
  } catch (...) {
    // The text ends where a fact could not be had.
  }
  return lines;
}

}  // namespace zt::app
