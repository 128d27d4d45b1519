// Where the short preview of a transition stops, for slides at every place
// of the show and for both ways of starting it.

#include <gtest/gtest.h>

#include <memory>

#include "app/content/transition_preview.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
namespace {

// Each pair is a slide's own time and the length of its transition, in seconds.
std::unique_ptr<engine::TSlideContainer> showOf(std::initializer_list<std::pair<double, double>> lengths) {
  auto show = std::make_unique<engine::TSlideContainer>();
  // A new show holds one slide of its own.
  show->Clear();
  for (const auto& [time, transition] : lengths) {
    auto slide = std::make_unique<engine::TSlide>();
    slide->mTimeLength = time;
    slide->mAnimationLength = transition;
    show->Add(std::move(slide));
  }
  // The begin times and mAllTime that the test reads are worked out here, so this must follow the
  // last Add.
  show->updateSlideTime();
  return show;
}

TEST(TransitionPreview, EndsWhereTheSlidesOutgoingTransitionEndsWithTheMarginOfItsStart) {
  const auto three = showOf({{5, 2}, {6, 1.5}, {4, 1}});
  const auto lone = showOf({{7, 2}});
  const double next1 = three->Get(1)->mBeginTime;
  const double next2 = three->Get(2)->mBeginTime;
  const double all = three->mAllTime.load();
  // Distinct, rising times make sure that an end taken from the wrong slide can't match by chance.
  ASSERT_GT(next2, next1);
  ASSERT_GT(all, next2);
  // The outgoing transition starts where the next slide begins, or at the end of the show for the
  // last slide. A browser preview stops 0.1 before its end and a timeline preview 0.1 after: the
  // lone slide of 7 with a transition of 2 gives 8.9 and 9.1. An index outside the show gives -1.
  const struct {
    const char* what;
    const engine::TSlideContainer* show;
    int index;
    bool fromBrowser;
    double end;
  } cases[] = {
      {"first, browser", three.get(), 0, true, next1 + 2 - 0.1},
      {"first, timeline", three.get(), 0, false, next1 + 2 + 0.1},
      {"middle, browser", three.get(), 1, true, next2 + 1.5 - 0.1},
      {"last, browser", three.get(), 2, true, all + 1 - 0.1},
      {"last, timeline", three.get(), 2, false, all + 1 + 0.1},
      {"lone, browser", lone.get(), 0, true, 7 + 2 - 0.1},
      {"lone, timeline", lone.get(), 0, false, 7 + 2 + 0.1},
      {"past the end", three.get(), 3, true, -1},
      {"before the start", three.get(), -1, false, -1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TransitionPreviewEnd(*c.show, c.index, c.fromBrowser), c.end) << c.what;
}

}  // namespace
}  // namespace zt::app
