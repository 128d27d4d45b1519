/*
 * Checks the plain geometry behind the layout commands of a view: aligning and resizing layers,
 * centring them on a page, and fitting pages into a buffer. An item holds the bound of a layer
 * first and its position second; unions are taken over bounds, while the results are new positions
 * in the order of the input. vrxAlignLayers and vrxCenterLayers return a result that tests false
 * when there is nothing to do, and vrxFitView returns false and leaves its output arguments alone.
 */
#include "vrx/view_align.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt::vrx {
namespace {

// Three unturned layers (bound = position) and a turned one whose bound is
// wider than its position.
const std::vector<VrxAlignItem> kThree = {
    {{10, 10, 60, 40}, {10, 10, 60, 40}},
    {{100, 20, 130, 100}, {100, 20, 130, 100}},
    {{40, 50, 80, 70}, {40, 50, 80, 70}},
};

// The union of the layers is (10, 10)-(130, 100). Edge modes move layers and keep their size: for
// vla_Left the second goes from 100 to 10 and stays 30 wide. Size modes keep the left and top
// edges and give every layer the smallest or largest size, here 30 or 50 wide and 20 or 80 high.
TEST(VrxViewAlign, AlignmentModesOnThreeLayers) {
  struct Case {
    TVrxViewLayerAlign mode;
    std::vector<TFloatRect> expected;
  } cases[] = {
      {vla_Left, {{10, 10, 60, 40}, {10, 20, 40, 100}, {10, 50, 50, 70}}},
      {vla_Top, {{10, 10, 60, 40}, {100, 10, 130, 90}, {40, 10, 80, 30}}},
      {vla_Right, {{80, 10, 130, 40}, {100, 20, 130, 100}, {90, 50, 130, 70}}},
      {vla_Bottom, {{10, 70, 60, 100}, {100, 20, 130, 100}, {40, 80, 80, 100}}},
      {vla_MinWidth, {{10, 10, 40, 40}, {100, 20, 130, 100}, {40, 50, 70, 70}}},
      {vla_MaxWidth, {{10, 10, 60, 40}, {100, 20, 150, 100}, {40, 50, 90, 70}}},
      {vla_MinHeight, {{10, 10, 60, 30}, {100, 20, 130, 40}, {40, 50, 80, 70}}},
      {vla_MaxHeight, {{10, 10, 60, 90}, {100, 20, 130, 100}, {40, 50, 80, 130}}},
  };
  for (const Case& c : cases) {
    // The result has to be checked before it is dereferenced, hence the ASSERT below.
    const auto result = vrxAlignLayers(kThree, c.mode);
    ASSERT_TRUE(result) << c.mode;
    EXPECT_EQ(*result, c.expected) << "mode " << c.mode;
  }
}

TEST(VrxViewAlign, ATurnedLayerLinesUpItsPositionWithTheUnionOfBounds) {
  // The bound of the turned layer reaches 20 further right than its
  // position; the right edges of the positions meet the bounds' union.
  const std::vector<VrxAlignItem> items = {
      {{0, 0, 50, 50}, {0, 0, 50, 50}},
      {{60, 0, 120, 40}, {70, 5, 100, 35}},
  };
  // The union ends at x = 120. The positions are 50 and 30 wide, so their left edges go to 70 and
  // 90.
  const auto result = vrxAlignLayers(items, vla_Right);
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)[0], (TFloatRect{70, 0, 120, 50}));
  EXPECT_EQ((*result)[1], (TFloatRect{90, 5, 120, 35}));
}

TEST(VrxViewAlign, CentringMovesTheUnionsCentreOntoTheRectangle) {
  // Union (10, 10)-(130, 100), centre (70, 55); the page centre is (400, 300).
  const TFloatRect page{0, 0, 800, 600};
  // The shift is the distance between the centres, 400 - 70 = 330 and 300 - 55 = 245. One-way
  // modes use one part and leave the other coordinate alone.
  struct Case {
    TVrxViewLayerCenter mode;
    float dx, dy;
  } cases[] = {{vlc_Vertical, 0, 245}, {vlc_Horizontal, 330, 0}, {vlc_Absolute, 330, 245}};
  for (const Case& c : cases) {
    const auto result = vrxCenterLayers(kThree, page, c.mode);
    ASSERT_TRUE(result);
    for (std::size_t i = 0; i < kThree.size(); ++i) {
      const TFloatRect& p = kThree[i].position;
      EXPECT_EQ((*result)[i], (TFloatRect{p.left + c.dx, p.top + c.dy, p.right + c.dx, p.bottom + c.dy}))
          << "mode " << c.mode << " layer " << i;
    }
  }
}

TEST(VrxViewAlign, NothingHappensWithoutAnAreaToAlign) {
  EXPECT_FALSE(vrxAlignLayers({}, vla_Left));
  EXPECT_FALSE(vrxCenterLayers({}, {0, 0, 10, 10}, vlc_Absolute));
  // The layers have width, but their union is 0 high, which is enough for both functions to
  // refuse.
  const std::vector<VrxAlignItem> flat = {{{0, 5, 50, 5}, {0, 5, 50, 5}}, {{10, 5, 20, 5}, {10, 5, 20, 5}}};
  EXPECT_FALSE(vrxAlignLayers(flat, vla_Right)) << "no height";
  EXPECT_FALSE(vrxCenterLayers(flat, {0, 0, 10, 10}, vlc_Vertical));
}

TEST(VrxViewFit, FitAndStretchOfTheSelectedPages) {
  // The odd start values make it visible which of the two outputs a call has written.
  TFloatPoint shift{7, 7}, scale{3, 3};
  // A page of 800 x 600 in a buffer of 1000 x 500: fitted 666.67 x 500.
  ASSERT_TRUE(vrxFitView({{0, 0, 800, 600}}, {1000, 500}, vm_Fit, shift, scale));
  // The smaller ratio wins, 500 / 600 against 1000 / 800. The page becomes 666.67 wide, and half
  // of the remaining 333.33 goes to the left as shift.
  EXPECT_NEAR(shift.x, 500 - 666.6667f / 2, 1e-3);
  EXPECT_NEAR(shift.y, 0, 1e-3);
  EXPECT_NEAR(scale.x, 500.0f / 600, 1e-6);
  EXPECT_NEAR(scale.y, 500.0f / 600, 1e-6);

  // The union always takes in the origin: a page at (200, 100) counts from 0.
  shift = {7, 7};
  // The union runs from (0, 0) to (400, 300), which gives 800 / 400 = 2 and 600 / 300 = 2. Counted
  // from the page's own corner, both scales would differ.
  ASSERT_TRUE(vrxFitView({{200, 100, 400, 300}}, {800, 600}, vm_Stretch, shift, scale));
  EXPECT_EQ(shift, (TFloatPoint{7, 7})) << "stretch leaves the shift";
  EXPECT_FLOAT_EQ(scale.x, 2);
  EXPECT_FLOAT_EQ(scale.y, 2);
}

TEST(VrxViewFit, KeepsShiftAndScaleWhenThereIsNothingToFit) {
  // The last page has no width of its own, but with the origin taken in, the union is 50 wide. Its
  // height is still 0, so there is no area to fit.
  struct Case {
    const char* what;
    std::vector<TFloatRect> pages;
    TFloatPoint buffer;
    TVrxViewMode mode;
  } cases[] = {
      {"no selected page", {}, {800, 600}, vm_Fit},
      {"an empty buffer", {{0, 0, 800, 600}}, {0, 600}, vm_Fit},
      {"the custom mode", {{0, 0, 800, 600}}, {800, 600}, vm_Custom},
      {"a page left of the origin with no area", {{-50, 0, -50, 0}}, {800, 600}, vm_Stretch},
  };
  for (const Case& c : cases) {
    TFloatPoint shift{7, 8}, scale{2, 3};
    // Shift and scale get four different values, so a swap or a partial write would be noticed.
    EXPECT_FALSE(vrxFitView(c.pages, c.buffer, c.mode, shift, scale)) << c.what;
    EXPECT_EQ(shift, (TFloatPoint{7, 8})) << c.what;
    EXPECT_EQ(scale, (TFloatPoint{2, 3})) << c.what;
  }
}

}  // namespace
}  // namespace zt::vrx
