// The caption rule: a caption shows only when it fits whole, and a
// collapsing button whose designed width is too narrow for its caption grows
// to it, moving the panel width from which it shows the caption by as much.

#include <gtest/gtest.h>

#include "platform/ui/caption_rule.h"

namespace zt::ui {
namespace {

TEST(CaptionRule, ACaptionFitsOnlyWhole) {
  const struct {
    int caption, room;
    bool fits;
  } cases[] = {{0, 0, true}, {80, 81, true}, {81, 81, true}, {82, 81, false}, {120, 40, false}};
  for (const auto& c : cases) EXPECT_EQ(captionFits(c.caption, c.room), c.fits) << c.caption << " in " << c.room;
}

TEST(CaptionRule, ADesignTooNarrowForTheCaptionGrowsWithItsThreshold) {
  const struct {
    CaptionLayout designed;
    int needed;
    CaptionLayout widened;
  } cases[] = {
      {{564, 178}, 150, {564, 178}},  // the design fits: kept
      {{564, 178}, 178, {564, 178}},
      {{564, 178}, 197, {583, 197}},  // 19 more for the caption, 19 more panel
      {{326, 197}, 240, {369, 240}},
  };
  for (const auto& c : cases) {
    const CaptionLayout got = widenedCaptionLayout(c.designed, c.needed);
    EXPECT_EQ(got.fromPanelWidth, c.widened.fromPanelWidth) << c.needed;
    EXPECT_EQ(got.captionedWidth, c.widened.captionedWidth) << c.needed;
  }
}

TEST(CaptionRule, ThePanelWidthFromWhichTheCaptionShowsIsIncluded) {
  const CaptionLayout layout{326, 197};
  EXPECT_FALSE(showsCaption(layout, 325));
  EXPECT_TRUE(showsCaption(layout, 326));
  EXPECT_TRUE(showsCaption(layout, 1000));
}

}  // namespace
}  // namespace zt::ui
