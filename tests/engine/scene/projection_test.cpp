/*
 * Checks the matrix helpers and the two mappings between scene points and window pixels.
 * ProjectPoint takes a point through view, projection and viewport to a window position with
 * depth, and UnProjectPoint goes back through the inverse, so it depends on InvertMatrix
 * succeeding. Window y counts from the bottom, whereas the scene camera has +y pointing down the
 * screen, and many of the expected signs follow from that. Failing calls return false and leave
 * their output untouched.
 */
#include "engine/scene/projection.h"

#include <gtest/gtest.h>

#include <random>

namespace zt::engine {
namespace {

constexpr TViewport kViewport16x9 = {0, 0, 1600, 900};

TEST(Projection, InverseTimesMatrixIsIdentity) {
  // The fixed seed repeats the same matrices on each run, so a reported round can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  for (int round = 0; round < 20; ++round) {
    TMatrix4d m;
    for (double& e : m) e = value(random);
    TMatrix4d inverse;
    ASSERT_TRUE(InvertMatrix(m, inverse));
    const TMatrix4d product = MultiplyMatrices(inverse, m);
    const TMatrix4d identity = IdentityMatrix();
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(product[i], identity[i], 1e-9) << "round " << round << " at " << i;
  }
}

TEST(Projection, SingularMatrixIsRefusedAndLeavesTheOutputAlone) {
  TMatrix4d m = IdentityMatrix();
  // Element 5 is the second one on the diagonal. With it gone the determinant is 0 and no inverse
  // exists.
  m[5] = 0;  // a zero row
  TMatrix4d out;
  // Filled with a marker value, so that a partly written result would be noticed.
  out.fill(42);
  EXPECT_FALSE(InvertMatrix(m, out));
  EXPECT_EQ(out[0], 42);
}

TEST(Projection, ProductAppliesTheRightFactorFirst) {
  // a translates by +1 in x, b scales x by 2: a·b maps x = 1 to 3, b·a to 4.
  TMatrix4d a = IdentityMatrix();
  // Matrices are stored column by column, as OpenGL takes them, so the translation sits in
  // elements 12 to 14.
  a[12] = 1;
  TMatrix4d b = IdentityMatrix();
  b[0] = 2;
  const TViewport viewport = {0, 0, 2, 2};
  TPoint3d w;
  const TMatrix4d identity = IdentityMatrix();
  // With an identity projection and a 2-pixel viewport, window x = object x + 1.
  ASSERT_TRUE(ProjectPoint({1, 0, 0}, MultiplyMatrices(a, b), identity, viewport, w));
  EXPECT_DOUBLE_EQ(w.x, 4.0);
  ASSERT_TRUE(ProjectPoint({1, 0, 0}, MultiplyMatrices(b, a), identity, viewport, w));
  EXPECT_DOUBLE_EQ(w.x, 5.0);
}

TEST(Projection, SceneCameraPutsTheOriginOfTheLayerPlaneInTheMiddleWithYDown) {
  const TMatrix4d view = SceneViewMatrix();
  const TMatrix4d projection = SceneProjectionMatrix(16.0 / 9.0);
  TPoint3d centre, right, below;
  ASSERT_TRUE(ProjectPoint({0, 0, kSceneLayerDepth}, view, projection, kViewport16x9, centre));
  ASSERT_TRUE(ProjectPoint({1, 0, kSceneLayerDepth}, view, projection, kViewport16x9, right));
  ASSERT_TRUE(ProjectPoint({0, 1, kSceneLayerDepth}, view, projection, kViewport16x9, below));
  EXPECT_NEAR(centre.x, 800, 1e-9);
  EXPECT_NEAR(centre.y, 450, 1e-9);
  // A window depth between 0 and 1 means the layer plane lies between the near and far planes and
  // is not clipped away.
  EXPECT_GT(centre.z, 0);
  EXPECT_LT(centre.z, 1);
  EXPECT_GT(right.x, centre.x);  // +x to the right
  EXPECT_LT(below.y, centre.y);  // +y down the screen: window y counts from the bottom
}

TEST(Projection, WorldBoxOfA16To9ViewportAtLayerDepth) {
  const TMatrix4d view = SceneViewMatrix();
  const TMatrix4d projection = SceneProjectionMatrix(16.0 / 9.0);
  TPoint3d centre;
  // A window position needs a depth to be turned back into a point. Projecting a point of the
  // layer plane first supplies the depth at which the corners land on that same plane.
  ASSERT_TRUE(ProjectPoint({0, 0, kSceneLayerDepth}, view, projection, kViewport16x9, centre));
  TPoint3d topLeft, bottomRight;
  // The window's bottom-left row 900 is the top of the picture because y is down.
  ASSERT_TRUE(UnProjectPoint({0, 900, centre.z}, view, projection, kViewport16x9, topLeft));
  ASSERT_TRUE(UnProjectPoint({1600, 0, centre.z}, view, projection, kViewport16x9, bottomRight));
  // The half extents keep the viewport's shape: 4.145 / 2.332 is about 16 / 9.
  EXPECT_NEAR(topLeft.x, -4.145, 0.001);
  EXPECT_NEAR(topLeft.y, -2.332, 0.001);
  EXPECT_NEAR(bottomRight.x, 4.145, 0.001);
  EXPECT_NEAR(bottomRight.y, 2.332, 0.001);
  EXPECT_NEAR(topLeft.z, kSceneLayerDepth, 1e-6);
}

TEST(Projection, UnprojectReversesProjectThroughAnOffsetViewport) {
  const TMatrix4d view = SceneViewMatrix();
  const TMatrix4d projection = SceneProjectionMatrix(4.0 / 3.0);
  // The offset of 56 and 10 has to be added on the way out and taken off on the way back; a
  // viewport starting at 0 would hide a mistake there.
  const TViewport viewport = {56, 10, 400, 300};
  const TPoint3d points[] = {{0, 0, -5}, {1.5, -0.7, -5}, {-2, 1, -3}, {0.3, 0.2, 12}};
  for (const TPoint3d& p : points) {
    TPoint3d w, back;
    ASSERT_TRUE(ProjectPoint(p, view, projection, viewport, w));
    ASSERT_TRUE(UnProjectPoint(w, view, projection, viewport, back));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
    EXPECT_NEAR(back.z, p.z, 1e-6);
  }
}

// Three different divisions or inversions are impossible here: by w for a point level with the
// eye, by a viewport width of 0, and of an all-zero view matrix. The output is shared by the three
// calls and must still hold its 9 at the end.
TEST(Projection, DegenerateInputsAreRefused) {
  const TMatrix4d view = SceneViewMatrix();
  const TMatrix4d projection = SceneProjectionMatrix(1.0);
  TPoint3d out{9, 9, 9};
  // A point in the eye's plane has w = 0.
  EXPECT_FALSE(ProjectPoint({1, 1, -10}, view, projection, {0, 0, 100, 100}, out));
  EXPECT_FALSE(UnProjectPoint({1, 1, 0.5}, view, projection, {0, 0, 0, 100}, out));
  TMatrix4d zero{};
  EXPECT_FALSE(UnProjectPoint({1, 1, 0.5}, zero, projection, {0, 0, 100, 100}, out));
  EXPECT_EQ(out.x, 9);
}

TEST(Projection, OrthoMapsTheWindowRectangleToPixels) {
  // The overlay's projection: left 0, right W, bottom H, top 0 (rows from the top).
  const TMatrix4d ortho = OrthoMatrix(0, 320, 180, 0, -1, 1);
  const TViewport viewport = {0, 0, 320, 180};
  TPoint3d w;
  ASSERT_TRUE(ProjectPoint({10, 20, 0}, IdentityMatrix(), ortho, viewport, w));
  EXPECT_NEAR(w.x, 10, 1e-9);
  // Bottom is passed as 180 and top as 0, so row 20 from the top comes out 160 pixels above the
  // window's bottom edge.
  EXPECT_NEAR(w.y, 180 - 20, 1e-9);
}

}  // namespace
}  // namespace zt::engine
