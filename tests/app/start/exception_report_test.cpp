// The error report's lines: their order, the facts that are left out when
// there is nothing to tell (no active window, no focused control, no render
// thread), and a fact that cannot be had ending the text.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/start/exception_report.h"
#include "foundation/app_log.h"

namespace zt::app {
namespace {

namespace custom {
// Fills an ExceptionFacts from an exception and compares the full list of lines
// ExceptionReportLines makes of it. factsOf sets what the tests share, and each test adds the
// callbacks it is about. A fact may be missing because its callback is unset, returns an empty
// optional or throws; the first two drop one line, the last drops the rest.
struct DiskFull : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace custom

// The exception arrives as its base class, yet the report must name the derived one, so
// ExceptionClassName has to go by the run-time type.
ExceptionFacts factsOf(const std::exception& e) {
  ExceptionFacts facts;
  facts.className = ExceptionClassName(e);
  facts.message = e.what();
  facts.slidesCount = [] { return 3; };
  return facts;
}

TEST(ExceptionReport, LinesComeInOrderWithEveryFactThereIs) {
  const custom::DiskFull e("no space left");
  ExceptionFacts facts = factsOf(e);
  facts.playing = true;
  facts.activeForm = [] { return std::optional<std::string>("zt::app::MainForm"); };
  facts.activeControl = [] { return std::optional<std::pair<std::string, std::string>>({"TimeLine", "zt::controls::TTimeLine"}); };
  facts.gpuParameters = [] { return std::string("GPU: llvmpipe"); };
  EXPECT_EQ(ExceptionReportLines(facts), (std::vector<std::string>{
                                             "App: Zentavo",
                                             "Version: 1.25",
                                             "Class: zt::app::(anonymous namespace)::custom::DiskFull",
                                             "Message: no space left",
                                             "SlidesCount: 3",
                                             "Playing: True",
                                             "Form: zt::app::MainForm",
                                             "Control: TimeLine | zt::controls::TTimeLine",
                                             "GPU: llvmpipe",
                                         }));
}

// The form and control callbacks return empty optionals, while gpuParameters is never set; neither
// kind of absence may leave a blank line.
TEST(ExceptionReport, WithoutAnActiveWindowFocusOrRenderThreadThoseLinesAreLeftOut) {
  const std::out_of_range e("index 7");
  ExceptionFacts facts = factsOf(e);
  facts.activeForm = [] { return std::optional<std::string>(); };
  facts.activeControl = [] { return std::optional<std::pair<std::string, std::string>>(); };
  EXPECT_EQ(ExceptionReportLines(facts),
            (std::vector<std::string>{"App: Zentavo", "Version: 1.25", "Class: std::out_of_range", "Message: index 7",
                                      "SlidesCount: 3", "Playing: False"}));
}

TEST(ExceptionReport, AFactThatCannotBeHadEndsTheTextThere) {
  const std::runtime_error e("first");
  ExceptionFacts facts = factsOf(e);
  // The throw comes after six lines are made, App to Playing. It must not escape the report, and
  // the GPU fact set below is dropped although it could be had.
  facts.activeForm = []() -> std::optional<std::string> { throw std::runtime_error("second"); };
  facts.gpuParameters = [] { return std::string("GPU"); };
  const std::vector<std::string> lines = ExceptionReportLines(facts);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.back(), "Playing: False");
}

}  // namespace
}  // namespace zt::app
