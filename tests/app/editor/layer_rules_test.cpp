// The editor's layer rules: the picker's columns and scrolling, clip-art
// categories, the alignments, the text page's gradient items, the shape
// options and the text size.

#include "app/editor/core/layer_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zt::app::editor {
namespace {

TEST(GalleryGrid, ColumnsAndBorderUseTheWholeWidthLessTheScrollBar) {
  struct Case {
    int client, scrollBar, thumb;
    int columns, border, gridWidth;
  };
  // The scroll bar's width comes off first, then whole thumbnails are counted and the rest is
  // divided by columns + 1. 437 - 17 = 420 is exactly 3 * 140, so nothing is left for a border. In
  // the last row 0 - 17 is negative, yet columns and border stay at 0.
  const Case cases[] = {
      // 600 - 17 = 583: 4 columns of 140, 23 left over, shared by 5 gaps.
      {600, 17, 140, 4, 4, -1},
      // Exactly three columns: no border (no 4-pixel margin is kept).
      {437, 17, 140, 3, 0, -1},
      // One pixel short of a column.
      {156, 17, 140, 0, 0, 1},
      {157, 17, 140, 1, 0, -1},
      {0, 17, 140, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const GalleryGrid grid = GalleryGridFor(c.client, c.scrollBar, c.thumb);
    EXPECT_EQ(grid.columns, c.columns) << c.client;
    EXPECT_EQ(grid.border, c.border) << c.client;
    // -1 as soon as one column fits, 1 when none does.
    EXPECT_EQ(grid.gridWidth, c.gridWidth) << c.client;
  }
}

// The arguments are the cell's top and height, then the view's top and height. A cell below the
// view needs the smallest scroll that shows its bottom: 350 + 110 - 300 = 160. An empty result
// means that no scrolling is needed, which includes cells touching either edge.
TEST(GalleryGrid, ScrollBringsACellIntoViewFromEitherSide) {
  // The view shows 100 .. 400.
  EXPECT_EQ(GalleryScrollTop(350, 110, 100, 300), std::optional<int>(160)) << "below: its bottom at the view's bottom";
  EXPECT_EQ(GalleryScrollTop(40, 110, 100, 300), std::optional<int>(40)) << "above: its top at the view's top";
  EXPECT_EQ(GalleryScrollTop(100, 110, 100, 300), std::nullopt);
  EXPECT_EQ(GalleryScrollTop(290, 110, 100, 300), std::nullopt) << "its bottom exactly at the view's bottom";
}

TEST(ClipartCategory, FolderNumberLessOne) {
  // The folder holding the file must start with three digits: 005 gives 5 - 1 = 4, while "12
  // Short" has only two and gives 0. 000 would give -1 and is held at 0. So 0 means the first
  // category as well as a folder without a usable number. Both kinds of slash separate folders.
  const std::pair<const char*, int> cases[] = {
      {"/prog/Clipart/005 Flowers/rose.png", 4},  {"/prog/Clipart/001/a.png", 0},
      {"/prog/Clipart/000 Empty/a.png", 0},       {"/prog/Clipart/abc/a.png", 0},
      {"C:\\prog\\Clipart\\012 Cars\\car.png", 11}, {"a.png", 0},
      {"/prog/Clipart/12 Short/a.png", 0},
  };
  for (const auto& [path, index] : cases) EXPECT_EQ(ClipartCategoryIndex(path), index) << path;
}

TEST(LayerAlignment, EachItemMovesTheRectangleKeepingItsSize) {
  const engine::TFloatRect r{0.1f, 0.2f, 0.4f, 0.6f};  // 0.3 wide, 0.4 high
  struct Case {
    LayerAlign align;
    float left, top;
  };
  // Edges keep a margin of 0.02 from a picture that runs from 0 to 1: right is 1 - 0.02 - 0.3 =
  // 0.68, bottom 1 - 0.02 - 0.4 = 0.58. Centring gives (1 - 0.3) / 2 = 0.35 across and (1 - 0.4) /
  // 2 = 0.3 down. The other coordinate keeps its value.
  const Case cases[] = {
      {LayerAlign::Left, 0.02f, 0.2f},          {LayerAlign::Right, 0.68f, 0.2f},
      {LayerAlign::Top, 0.1f, 0.02f},           {LayerAlign::Bottom, 0.1f, 0.58f},
      {LayerAlign::CentreHorizontal, 0.35f, 0.2f}, {LayerAlign::CentreVertical, 0.1f, 0.3f},
      {LayerAlign::Centre, 0.35f, 0.3f},
  };
  for (const Case& c : cases) {
    const engine::TFloatRect a = AlignedRect(r, c.align);
    EXPECT_NEAR(a.Left, c.left, 1e-6) << int(c.align);
    EXPECT_NEAR(a.Top, c.top, 1e-6) << int(c.align);
    // Right and bottom have to move along with left and top; setting one edge alone would stretch
    // the layer.
    EXPECT_NEAR(a.Right - a.Left, 0.3f, 1e-6) << int(c.align);
    EXPECT_NEAR(a.Bottom - a.Top, 0.4f, 1e-6) << int(c.align);
  }
}

TEST(TextGradient, ItemsNameStylesOneLowerAndStoredStylesSelectTheirItem) {
  EXPECT_EQ(TextGradientStyleOfItem(0), std::nullopt) << "the first item has no style of its own";
  for (int item = 1; item < kGradientItemCount; ++item) {
    const auto style = TextGradientStyleOfItem(item);
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(style.has_value());
    EXPECT_GE(*style, 0);
    EXPECT_LT(*style, kTextGradientStyleCount);
    EXPECT_EQ(TextGradientItemOfStyle(*style), item) << "a stored style comes back as the same item";
  }
  EXPECT_EQ(TextGradientStyleOfItem(kGradientItemCount), std::nullopt);
  // Styles outside the range go to the nearest item that has a style, so -4 gives item 1 and not
  // item 0.
  EXPECT_EQ(TextGradientItemOfStyle(99), kGradientItemCount - 1);
  EXPECT_EQ(TextGradientItemOfStyle(-4), 1);
}

TEST(ShapeOptions, EditsGiveRadiiAndRaysWithDefaultsForUnreadableText) {
  EXPECT_DOUBLE_EQ(StarInnerRadius("50%"), 0.5);
  EXPECT_DOUBLE_EQ(StarInnerRadius("98 %"), 0.98);
  // A corner's 100% stands for a radius of 0.3, while the star's percentage is used directly as a
  // fraction. The percent sign and a space before it are optional.
  EXPECT_DOUBLE_EQ(RectangleCornerRadius("100%"), 0.3);
  EXPECT_DOUBLE_EQ(RectangleCornerRadius("0"), 0.0);
  // Text with anything left over, such as "5x", counts as unreadable as a whole. The corner
  // default of 0.15 is the 50% position.
  for (const char* unreadable : {"", "%", "abc", "5x"}) {
    EXPECT_DOUBLE_EQ(StarInnerRadius(unreadable), 0.5) << unreadable;
    EXPECT_DOUBLE_EQ(RectangleCornerRadius(unreadable), 0.15) << unreadable;
    EXPECT_EQ(StarRays(unreadable), 5) << unreadable;
  }
  EXPECT_EQ(StarRays("12"), 12);
  // The way back from radius to percentage: 0.15 / 0.3 = 50%.
  EXPECT_EQ(RectangleCornerPosition(0.3), 100);
  EXPECT_EQ(RectangleCornerPosition(0.15), 50);
}

TEST(TextSize, ShownSizeAndTheScaleATypedSizeGives) {
  // A text whose screen rectangle is 0.25 high, 40-point letters in a
  // picture 200 pixels high.
  EXPECT_EQ(ShownTextSize(0.25, 40, 200), 6);
  EXPECT_EQ(ShownTextSize(-0.25, 40, 200), 6) << "the height counts without its sign";
  // A picture without height gives size 0.
  EXPECT_EQ(ShownTextSize(0.25, 40, 0), 0);
  // The scale is the typed size over the present one: 40 / 20 = 2. An empty result means that
  // there is nothing to scale, either because the text gives no usable size or because the size
  // hardly differs.
  EXPECT_EQ(TextSizeScale("40", 20), std::optional<double>(2.0));
  EXPECT_EQ(TextSizeScale("10", 20), std::optional<double>(0.5));
  EXPECT_EQ(TextSizeScale("1", 20), std::nullopt) << "1 is no size";
  EXPECT_EQ(TextSizeScale("", 20), std::nullopt);
  EXPECT_EQ(TextSizeScale("20", 20), std::nullopt);
  // 20 - 19.6 = 0.4, so typing the rounded size again does not rescale the text.
  EXPECT_EQ(TextSizeScale("20", 19.6), std::nullopt) << "within half a point";
}

}  // namespace
}  // namespace zt::app::editor
