// The transforms and the drawing order of the moving-slide transitions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/slide_animation.h"
#include "engine/transitions/moving_transforms.h"

namespace zt::engine {
namespace {

// A box 8 wide and 6 high around (0, 0, -5), the show's radii for 16:9.
TMovingGeometry box() {
  // Top is -3 and bottom is 3, so y grows downwards in this box, and a larger z lies further back.
  TMovingGeometry g;
  g.left = -4;
  g.right = 4;
  g.top = -3;
  g.bottom = 3;
  g.centreZ = -5;
  // The vertical radii are the 15 and 10 of the sideways moves scaled by 9/16, giving 8.4375 and
  // 5.625.
  g.drumRadiusY = 15 * 9.0 / 16;
  g.moveRadiusY = 10 * 9.0 / 16;
  return g;
}

// Takes the matrix as column-major, with the translation in m[12] to m[14]. It doesn't divide by
// w, so it only suits transforms without perspective.
TPoint3d moved(const TMatrix4d& m, const TPoint3d& p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void expectPoint(const TPoint3d& got, const TPoint3d& want, const std::string& where) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << where;
  EXPECT_NEAR(got.y, want.y, 1e-9) << where;
  EXPECT_NEAR(got.z, want.z, 1e-9) << where;
}

// The angle (degrees, signed) by which a transform turns the x axis about y.
double turnAboutY(const TMatrix4d& m) { return std::atan2(-m[2], m[0]) * 180 / 3.14159265358979323846; }
// The y axis lands on (m[4], m[5], m[6]), so a positive angle turns y towards z.
double turnAboutX(const TMatrix4d& m) { return std::atan2(m[6], m[5]) * 180 / 3.14159265358979323846; }

const TPoint3d kCentre{0, 0, -5};

TEST(MovingTransforms, PushAndSqueeze) {
  TMovingDraws d = MovingSlideDraws(saSdvigLeft, 0.25, box(), true, true);
  ASSERT_EQ(d.count, 2u);
  EXPECT_FALSE(d.draws[0].second);
  // A quarter of the width 8 is 2: the current slide goes from 0 to -2, and the next one, a full
  // width behind, from 8 to 6.
  expectPoint(moved(d.draws[0].transform, kCentre), {-2, 0, -5}, "current");
  expectPoint(moved(d.draws[1].transform, kCentre), {6, 0, -5}, "next");
  d = MovingSlideDraws(saSdvigDown, 0.5, box(), true, true);
  expectPoint(moved(d.draws[0].transform, kCentre), {0, 3, -5}, "down, current");
  expectPoint(moved(d.draws[1].transform, kCentre), {0, -3, -5}, "down, next");

  d = MovingSlideDraws(saVitesnenieUp, 0, box(), true, true);
  ASSERT_EQ(d.count, 2u);
  // An off-centre point is used because a scaling about the centre would leave the centre itself
  // in place.
  expectPoint(moved(d.draws[0].transform, {1, 2, -5}), {1, 2, -5}, "current unscaled");
  EXPECT_DOUBLE_EQ(d.draws[1].transform[5], 0);  // the next one has no height
  // Squeezed towards the left edge, the two always meet: the current slide's
  // right edge and the next one's left edge at the same x.
  d = MovingSlideDraws(saVitesnenieLeft, 0.3, box(), true, true);
  // At 0.3 the current slide keeps 0.7 of its width, so its right edge is at -4 + 8 * 0.7 = 1.6.
  EXPECT_NEAR(moved(d.draws[0].transform, {4, 0, -5}).x, moved(d.draws[1].transform, {-4, 0, -5}).x, 1e-12);
  expectPoint(moved(d.draws[0].transform, {-4, 1, -5}), {-4, 1, -5}, "the left edge stays");
}

TEST(MovingTransforms, Drum) {
  TMovingDraws d = MovingSlideDraws(sa3DBarabanLeft, 0.5, box(), true, true);
  ASSERT_EQ(d.count, 2u);
  // From 0.5 on the current slide is drawn first.
  EXPECT_FALSE(d.draws[0].second);
  // The slides sit 35 degrees apart on the drum. Halfway the current one has turned 35 * 0.5 =
  // 17.5 and the next one still lacks as much.
  EXPECT_NEAR(turnAboutY(d.draws[0].transform), 17.5, 1e-9);
  EXPECT_NEAR(turnAboutY(d.draws[1].transform), -17.5, 1e-9);
  // The axis point (0, 0, -5 + 15) is pushed 2 back by both.
  expectPoint(moved(d.draws[0].transform, {0, 0, 10}), {0, 0, 12}, "current's axis");
  // Turning leaves a point on the axis in place, so its shift shows the push alone.
  expectPoint(moved(d.draws[1].transform, {0, 0, 10}), {0, 0, 12}, "next's axis");

  d = MovingSlideDraws(sa3DBarabanUp, 0.5, box(), true, true);
  const double ry = 15 * 9.0 / 16;
  expectPoint(moved(d.draws[0].transform, {0, 0, -5 + ry}), {0, 0, -5 + ry}, "up: not pushed back");
  EXPECT_NEAR(turnAboutX(d.draws[0].transform), -17.5, 1e-9);
  // Before 0.5 the next slide is drawn first.
  d = MovingSlideDraws(sa3DBarabanRight, 0.2, box(), true, true);
  EXPECT_TRUE(d.draws[0].second);
  // At 0.2 the drum has turned 35 * 0.2 = 7 degrees, so the next slide still has 28 to go.
  EXPECT_NEAR(turnAboutY(d.draws[0].transform), 35 - 7, 1e-9);
  EXPECT_NEAR(turnAboutY(d.draws[1].transform), -7, 1e-9);
}

TEST(MovingTransforms, TurnDrawsOneSlideAtATime) {
  // 0.49 and 0.51 lie on either side of the edge-on moment, where the drawn slide changes. The
  // whole turn is 180 degrees: 180 * 0.49 = 88.2 for the current slide, and the next one has 180 *
  // (1 - 0.51) = 88.2 left.
  TMovingDraws d = MovingSlideDraws(sa3DOborotRight, 0.49, box(), true, true);
  ASSERT_EQ(d.count, 1u);
  EXPECT_FALSE(d.draws[0].second);
  EXPECT_NEAR(turnAboutY(d.draws[0].transform), -88.2, 1e-9);
  expectPoint(moved(d.draws[0].transform, kCentre), {0, 0, -5 + 8 * 0.49}, "recedes");
  d = MovingSlideDraws(sa3DOborotRight, 0.51, box(), true, true);
  ASSERT_EQ(d.count, 1u);
  EXPECT_TRUE(d.draws[0].second);
  EXPECT_NEAR(turnAboutY(d.draws[0].transform), 88.2, 1e-9);
  d = MovingSlideDraws(sa3DOborotUp, 0.25, box(), true, true);
  EXPECT_NEAR(turnAboutX(d.draws[0].transform), -45, 1e-9);
  expectPoint(moved(d.draws[0].transform, kCentre), {0, 0, -5 + 6 * 0.25}, "up recedes by the height");
}

TEST(MovingTransforms, MoveOnACircleInDepth) {
  TMovingDraws d = MovingSlideDraws(sa3DMoveLeft, 0.5, box(), true, true);
  ASSERT_EQ(d.count, 2u);
  EXPECT_FALSE(d.draws[0].second);
  // The circle has radius 10 around (0, 0, 5). Half of the half-turn puts the slides at its two
  // sides, level with its middle.
  expectPoint(moved(d.draws[0].transform, kCentre), {-10, 0, 5}, "current");
  expectPoint(moved(d.draws[1].transform, kCentre), {10, 0, 5}, "next");
  d = MovingSlideDraws(sa3DMoveDown, 1, box(), true, true);
  // After the whole move the current slide is one diameter behind the front: -5 + 2 * 5.625 =
  // 6.25.
  expectPoint(moved(d.draws[0].transform, kCentre), {0, 0, -5 + 2 * 10 * 9.0 / 16}, "current at the back");
  expectPoint(moved(d.draws[1].transform, kCentre), kCentre, "next at the front");
  d = MovingSlideDraws(sa3DMoveRight, 0.25, box(), true, true);
  EXPECT_TRUE(d.draws[0].second);  // the order flips at 0.5
}

TEST(MovingTransforms, MissingSlidesAndOtherKinds) {
  // The last two arguments say whether the current and the next slide exist; an absent one is left
  // out and the other is still drawn.
  TMovingDraws d = MovingSlideDraws(sa3DBarabanLeft, 0.7, box(), true, false);
  ASSERT_EQ(d.count, 1u);
  EXPECT_FALSE(d.draws[0].second);
  d = MovingSlideDraws(saSdvigUp, 0.7, box(), false, true);
  ASSERT_EQ(d.count, 1u);
  EXPECT_TRUE(d.draws[0].second);
  // Kinds that don't move the slides, and values past the last kind, yield no draws at all.
  EXPECT_EQ(MovingSlideDraws(saLine, 0.5, box(), true, true).count, 0u);
  EXPECT_EQ(MovingSlideDraws(saNum, 0.5, box(), true, true).count, 0u);
}

}  // namespace
}  // namespace zt::engine
