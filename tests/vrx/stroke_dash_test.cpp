#include "vrx/stroke_dash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zt::vrx {
namespace {

using raster::FixedContour;
using raster::FixedPoint;

FixedPoint fp(double x, double y) { return {raster::fixedFromDouble(x), raster::fixedFromDouble(y)}; }

FixedContour contour(std::initializer_list<std::pair<double, double>> points) {
  FixedContour c;
  for (auto [x, y] : points) c.push_back(fp(x, y));
  return c;
}

// The distance walked along a closed square of side s from (0, 0), clockwise
// on the screen, to a point on its edge.
double alongSquare(FixedPoint p, double s) {
  const double x = raster::fixedToDouble(p.x), y = raster::fixedToDouble(p.y);
  if (y == 0 && x < s) return x;
  if (x == s && y < s) return s + y;
  if (y == s && x > 0) return 3 * s - x;
  return 4 * s - y;
}

TEST(VrxDashCutter, DashesAndGapsRunAroundASquareAcrossItsCorners) {
  const FixedContour square = contour({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
  const auto dashes = cutDashes(square, 4, 1.5f, true);
  // A dash starts every 5.5 along the 160 of the outline: 30 of them, the
  // last one running into the first point.
  ASSERT_EQ(dashes.size(), 30u);
  for (std::size_t k = 0; k + 1 < dashes.size(); ++k) {
    SCOPED_TRACE(k);
    const FixedContour& d = dashes[k];
    ASSERT_GE(d.size(), 2u);
    EXPECT_DOUBLE_EQ(alongSquare(d.front(), 40), 5.5 * double(k));
    EXPECT_DOUBLE_EQ(alongSquare(d.back(), 40), 5.5 * double(k) + 4);
  }
  // Exactly: the first dash, the one over the first corner (with the corner
  // in it), and the last, which ends on the start point.
  EXPECT_EQ(dashes[0], contour({{0, 0}, {4, 0}}));
  EXPECT_EQ(dashes[1], contour({{5.5, 0}, {9.5, 0}}));
  EXPECT_EQ(dashes[7], contour({{38.5, 0}, {40, 0}, {40, 2.5}}));
  EXPECT_EQ(dashes[29], contour({{0, 0.5}, {0, 0}}));
}

TEST(VrxDashCutter, ADashThatReachesACornerExactlyEndsThere) {
  // 4 + 1.5 + 4 + 1.5 + 4 = 15: the third dash ends on the corner.
  const FixedContour square = contour({{0, 0}, {15, 0}, {15, 15}, {0, 15}});
  const auto dashes = cutDashes(square, 4, 1.5f, true);
  ASSERT_GE(dashes.size(), 4u);
  EXPECT_EQ(dashes[2], contour({{11, 0}, {15, 0}}));
  EXPECT_EQ(dashes[3], contour({{15, 1.5}, {15, 5.5}}));
}

TEST(VrxDashCutter, OpenAndClosedContours) {
  const FixedContour corner = contour({{0, 0}, {10, 0}, {10, 10}});
  // Open: the walk ends at the last point, inside a dash.
  const auto open = cutDashes(corner, 3, 1.5f, false);
  const std::vector<FixedContour> expected{
      contour({{0, 0}, {3, 0}}),       contour({{4.5, 0}, {7.5, 0}}), contour({{9, 0}, {10, 0}, {10, 2}}),
      contour({{10, 3.5}, {10, 6.5}}), contour({{10, 8}, {10, 10}}),
  };
  EXPECT_EQ(open, expected);
  // Closed: the same, then the segment back to the first point.
  const auto closed = cutDashes(corner, 3, 1.5f, true);
  ASSERT_GT(closed.size(), open.size());
  EXPECT_EQ(closed[0], expected[0]);
  EXPECT_EQ(closed[4].front(), expected[4].front());
  EXPECT_GT(closed[4].size(), 2u);  // the dash turns into the closing segment
  // Ending in a gap leaves an empty last polyline.
  const auto gapEnd = cutDashes(contour({{0, 0}, {5, 0}}), 4, 3, false);
  ASSERT_EQ(gapEnd.size(), 2u);
  EXPECT_TRUE(gapEnd[1].empty());
}

TEST(VrxDashCutter, DegenerateInputs) {
  const FixedContour line = contour({{0, 0}, {10, 0}});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float dash, gap;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{-1, 1}, Case{1, -2}, Case{nan, 1}, Case{1, nan}, Case{inf, 1}}) {
    EXPECT_TRUE(cutDashes(line, c.dash, c.gap, false).empty()) << c.dash << " " << c.gap;
  }
  EXPECT_TRUE(cutDashes(FixedContour{}, 4, 1.5f, true).empty());
  // A single point is one dash of one point.
  const auto single = cutDashes(contour({{3, 7}}), 4, 1.5f, false);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], contour({{3, 7}}));
  // A pattern too fine to walk cuts nothing instead of running on.
  EXPECT_TRUE(cutDashes(contour({{0, 0}, {30000, 0}}), 0.001f, 0.001f, false).empty());
}

TEST(VrxDashCutter, PointsAreRoundedHalfToEven) {
  // Dash ends at x = 0.5 + k / 131072: k = 1 lies halfway between two 16.16
  // steps and goes to the even one, k = 3 likewise to the even one above.
  struct Case {
    int k;
    raster::Fixed x;
  };
  for (const Case c : {Case{1, 32768}, Case{3, 32770}, Case{2, 32769}}) {
    const float dash = 0.5f + float(c.k) / 131072.0f;
    const auto dashes = cutDashes(contour({{0, 0}, {1, 0}}), dash, 10, false);
    ASSERT_EQ(dashes.size(), 2u) << c.k;
    EXPECT_EQ(dashes[0].back().x, c.x) << c.k;
  }
}

}  // namespace
}  // namespace zt::vrx
