/*
 * Checks the pixel arithmetic of a storyboard strip. Control sizes go into TStoryBoardMetrics,
 * storyBoardGeometry derives the cell sizes from them, and the result then maps frame indexes and
 * scroll offsets to positions. Picture fitting and duration texts are tested separately, with
 * exact results that also fix the rounding.
 */
#include <gtest/gtest.h>

#include "controls/widgets/storyboard_geometry.h"

namespace zt::controls {
namespace {

TEST(StoryBoardGeometry, FollowsTheHeightMarginsAndPanel) {
  struct Case {
    int height, ratioY, panel;
    bool music;
    // First row traced: 150 - 32 - 4 gives CH 114, less the panel's 22 gives TH 92, 92 * 4 / 3
    // rounds to FW 123, and C is 123 + 37 + 8 = 168.
    int BB, CH, TH, FW, EW, C;
  } cases[] = {
      {150, 3, 22, true, 32, 114, 92, 123, 37, 168},
      {100, 3, 22, true, 32, 64, 42, 56, 25, 89},   // 24.5000005 from the single-precision 0.245
      {150, 3, 22, false, 4, 142, 120, 160, 37, 205},
      {30, 3, 22, true, 32, 0, 0, 8, 7, 23},       // lower than its margins: no negative sizes
      {150, 0, 22, true, 32, 114, 92, 368, 37, 413},  // ratio 4 : 0 taken as 4 : 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    TStoryBoardMetrics m;
    m.height = c.height;
    m.width = 800;
    m.ratioY = c.ratioY;
    m.panelHeight = c.panel;
    m.musicBarVisible = c.music;
    const TStoryBoardGeometry g = storyBoardGeometry(m);
    EXPECT_EQ(g.BB, c.BB);
    EXPECT_EQ(g.CH, c.CH);
    EXPECT_EQ(g.TH, c.TH);
    EXPECT_EQ(g.FW, c.FW);
    EXPECT_EQ(g.EW, c.EW);
    EXPECT_EQ(g.C, c.C);
  }
}

TEST(StoryBoardGeometry, CellsBandsAndContentWidth) {
  TStoryBoardMetrics m;
  m.height = 150;
  m.width = 4 * 168 + 20;  // room for 4 cells
  m.panelHeight = 22;
  m.arrowWidth = 16;
  const TStoryBoardGeometry g = storyBoardGeometry(m);
  ASSERT_EQ(g.C, 168);
  EXPECT_EQ(g.contentWidth(10), 168 * 11);  // one empty cell after the last frame
  EXPECT_EQ(g.emptyCells(0), 4);
  EXPECT_EQ(g.emptyCells(10), 1);
  EXPECT_EQ(g.contentWidth(0), m.width);
  EXPECT_EQ(g.Q(0, 0), 12);  // AW - LR
  EXPECT_EQ(g.Q(3, 200), 16 + 3 * 168 - 4 - 200);
  // Scrolled by 200, cell 0 ends at -20, cell 5 starts at 652 within the width of 692, and cell 6
  // would start at 820.
  EXPECT_EQ(g.firstVisible(200), 1);
  EXPECT_EQ(g.lastVisible(200, 10), 5);
  // The last index is capped at the frame count less one, hence -1 without frames.
  EXPECT_EQ(g.lastVisible(200, 3), 2);
  EXPECT_EQ(g.lastVisible(0, 0), -1);
}

TEST(StoryBoardGeometry, FitRectKeepsTheAspectAndAligns) {
  const raster::IntRect r{10, 20, 110, 70};  // 100 x 50
  // Alignment 2 centres, 0 is left and 1 is right or bottom. Here 35 spare pixels put the left
  // edge at 27.5, which rounds to 28.
  EXPECT_EQ(FitRect(r, 65, 50, 2, 2), (raster::IntRect{28, 20, 93, 70}));
  EXPECT_EQ(FitRect(r, 400, 100, 2, 2), (raster::IntRect{10, 32, 110, 57}));  // top 32.5 rounds to even
  EXPECT_EQ(FitRect(r, 65, 50, 0, 2), (raster::IntRect{10, 20, 75, 70}));
  EXPECT_EQ(FitRect(r, 65, 50, 1, 2), (raster::IntRect{45, 20, 110, 70}));
  EXPECT_EQ(FitRect(r, 400, 100, 2, 1), (raster::IntRect{10, 45, 110, 70}));
  // A source without width has no aspect to keep, so the whole rectangle comes back.
  EXPECT_EQ(FitRect(r, 0, 50, 0, 0), r);
}

TEST(StoryBoardGeometry, DurationTexts) {
  // Texts keep one or two decimals. 123456 is rounded to tenths yet padded to two, giving
  // "123.50".
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {{4000, "4.0"},     {2250, "2.25"},  {4050, "4.05"},   {12345, "12.35"},
               {123456, "123.50"}, {999000, "999.0"}, {300, "0.3"}, {1234, "1.23"}, {0, "0.0"}};
  for (const auto& c : cases) EXPECT_EQ(durationText(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace zt::controls
