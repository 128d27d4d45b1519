// The camera, shape and frame layers without a GL context: construction
// values, the shapes' outlines, the clamping of sizes read from documents
// and the camera transform.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/layer_camera.h"
#include "engine/scene/layer_shapes.h"

namespace zt::engine {
namespace {

struct Point {
  double x, y;
};

void expectPoint(const TCustomVertex& v, Point p, const std::string& what, double tolerance = 1e-3) {
  EXPECT_NEAR(v.position.x, p.x, tolerance) << what;
  EXPECT_NEAR(v.position.y, p.y, tolerance) << what;
}

// An empty list gives back the box as default-constructed, so DefaultOutlines asserts the number
// of points before it measures one.
TAABB2 boxOf(const std::vector<TCustomVertex>& points) {
  TAABB2 box;
  for (const TCustomVertex& v : points) box.expandBy(v.position);
  return box;
}

TEST(ShapeLayers, ConstructionValues) {
  struct Case {
    const char* what;
    // The factories return the base type that the camera and the four shapes share, so one loop
    // can read the same fields from all of them.
    std::function<std::unique_ptr<TLayerImage>()> make;
    TLayerKind kind;
    const char* role;
    int level;
    bool blur, keepsProportion;
    double r1, r2, r3;
    int points;
  };
  const Case cases[] = {
      {"camera", [] { return std::make_unique<TLayerCamera>(); }, TLayerKind::Camera, "camera", -1, false, true, 0,
       0, 0.05, 100},
      {"rectangle", [] { return std::make_unique<TLayerRectangle>(); }, TLayerKind::Rectangle, "rectangle", 100000,
       true, false, 1.0, 0.6, 0.044, 100},
      {"triangle", [] { return std::make_unique<TLayerTriangle>(); }, TLayerKind::Triangle, "triangle", 100000,
       true, false, 1.0, 0, 0.05, 3},
      {"ellipse", [] { return std::make_unique<TLayerEllipce>(); }, TLayerKind::Ellipse, "ellipse", 100000, true,
       false, 1.0, 0.8, 0.05, 100},
      {"star", [] { return std::make_unique<TLayerStar>(); }, TLayerKind::Star, "star", 100000, true, false, 1.0,
       0.5, 0.05, 5},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<TLayerImage> layer = c.make();
    EXPECT_EQ(layer->kind(), c.kind) << c.what;
    EXPECT_EQ(layer->name, c.role) << c.what;
    EXPECT_EQ(layer->renderLevel, c.level) << c.what;
    EXPECT_EQ(layer->blur, c.blur) << c.what;
    EXPECT_EQ(layer->mSaveProportion, c.keepsProportion) << c.what;
    EXPECT_DOUBLE_EQ(layer->radius1, c.r1) << c.what;
    EXPECT_DOUBLE_EQ(layer->radius2, c.r2) << c.what;
    EXPECT_DOUBLE_EQ(layer->radius3, c.r3) << c.what;
    EXPECT_EQ(layer->numPoints, c.points) << c.what;
    // The expected value is worked out from the row's kind, so it is true for the camera row and
    // false for the four shapes.
    EXPECT_EQ(layer->isCamera(), c.kind == TLayerKind::Camera) << c.what;
    // Allocate makes a default layer of the same kind.
    const std::unique_ptr<TLayer> fresh = layer->Allocate();
    // Allocate hands back a plain TLayer, so the comparison is limited to what that base offers.
    // The name has to equal the role again because nothing has renamed the new layer.
    EXPECT_EQ(fresh->kind(), c.kind) << c.what;
    EXPECT_EQ(fresh->name, c.role) << c.what;
  }

  // The star is placed relative to the screen: at its middle, full size.
  const TLayerStar star;
  EXPECT_TRUE(star.mKeyFrames.LayerScaleXMode && star.mKeyFrames.LayerScaleYMode);
  EXPECT_TRUE(star.mKeyFrames.LayerTranslateXMode && star.mKeyFrames.LayerTranslateYMode);
  EXPECT_EQ(star.mKeyFrames.LayerTranslateScreen, (TVector2{0.5f, 0.5f}));
  EXPECT_EQ(star.mKeyFrames.LayerScaleScreen, (TVector2{1, 1}));
  EXPECT_EQ(star.mKeyFrames.LayerScale, (TVector2{1, 1}));
  EXPECT_EQ(star.mKeyFrames.LayerTranslate, (TVector2{0, 0}));
  // The triangle serves as the contrast: the screen-relative mode belongs to the star's own
  // construction and is not a default of every shape.
  EXPECT_FALSE(TLayerTriangle().mKeyFrames.LayerScaleXMode);
}

TEST(ShapeLayers, DefaultOutlines) {
  struct Case {
    const char* what;
    std::function<std::vector<TCustomVertex>()> outline;
    std::size_t count;
    Point first, second, last;
    double minX, maxX, minY, maxY;
  };
  const Case cases[] = {
      // A rounded rectangle 1 wide and 0.6 high: the first and the last point
      // share the angle 0 and are the two ends of the top side.
      {"rectangle", [] { return TLayerRectangle().outline(); }, 100, {0.456, -0.3}, {0.4588, -0.2999},
       {-0.456, -0.3}, -0.5, 0.5, -0.3, 0.3},
      // An upright equilateral triangle, apex at the top of the screen.
      {"triangle", [] { return TLayerTriangle().outline(); }, 3, {0, -1}, {0.866, 0.5}, {-0.866, 0.5}, -0.866,
       0.866, -1, 0.5},
      // The ellipse closes on itself.
      {"ellipse", [] { return TLayerEllipce().outline(); }, 100, {0, -0.8}, {0.0634, -0.7984}, {0, -0.8}, -1, 1,
       -0.8, 0.8},
      // Outer and inner points alternate.
      {"star", [] { return TLayerStar().outline(); }, 10, {0, -1}, {0.294, -0.405}, {-0.294, -0.405}, -0.951,
       0.951, -1, 0.809},
  };
  for (const Case& c : cases) {
    const std::vector<TCustomVertex> points = c.outline();
    // This has to be an ASSERT: it leaves the test before points[1] and back() could read past the
    // end of a list that came out too short.
    ASSERT_EQ(points.size(), c.count) << c.what;
    expectPoint(points.front(), c.first, std::string(c.what) + " first");
    expectPoint(points[1], c.second, std::string(c.what) + " second");
    expectPoint(points.back(), c.last, std::string(c.what) + " last");
    const TAABB2 box = boxOf(points);
    EXPECT_NEAR(box.min.x, c.minX, 1e-3) << c.what;
    EXPECT_NEAR(box.max.x, c.maxX, 1e-3) << c.what;
    EXPECT_NEAR(box.min.y, c.minY, 1e-3) << c.what;
    EXPECT_NEAR(box.max.y, c.maxY, 1e-3) << c.what;
    for (const TCustomVertex& v : points) {
      // The depth -5 is also the one the camera turns about, which the camera tests below rely on.
      EXPECT_FLOAT_EQ(v.position.z, -5) << c.what;
      EXPECT_EQ(v.color, (TVector4{1, 1, 1, 1})) << c.what;
    }
  }
}

// A texture coordinate is the point's place in the box, from 0 to 1, times the used part of the
// picture (w, h) or of the mask (wm, hm). The apex lies half-way across, so it gets 0.5 * 0.5 =
// 0.25 in the picture and 0.5 * 0.75 = 0.375 in the mask. The base at y 0.5 lies (0.5 + 1) / 2 =
// 0.75 down the box, since the box reaches to y 1 and does not end at the base.
TEST(ShapeLayers, OutlinesMapTheirBoxOntoTheUsedPictureAndMask) {
  TLayerTriangle triangle;
  triangle.w = 0.5;
  triangle.h = 0.25;
  triangle.wm = 0.75;
  triangle.hm = 1;
  triangle.setColor({1, 0, 0});
  const std::vector<TCustomVertex> t = triangle.outline();
  // Apex (0, -1) of the box (-1, -1)..(1, 1).
  EXPECT_FLOAT_EQ(t[0].texCoord.x, 0.25f);
  EXPECT_FLOAT_EQ(t[0].texCoord.y, 0);
  EXPECT_FLOAT_EQ(t[0].texCoord2.x, 0.375f);
  EXPECT_FLOAT_EQ(t[1].texCoord.y, 0.75f * 0.25f);
  EXPECT_EQ(t[0].color, (TVector4{1, 0, 0, 1}));

  TLayerRectangle rectangle;
  rectangle.w = 1;
  rectangle.h = 1;
  rectangle.radius3 = 0;  // sharp corners: the box is the rectangle itself
  const std::vector<TCustomVertex> r = rectangle.outline();
  TAABB2 tex;
  for (const TCustomVertex& v : r) tex.expandBy(v.texCoord.x, v.texCoord.y);
  EXPECT_NEAR(tex.min.x, 0, 1e-6);
  EXPECT_NEAR(tex.max.x, 1, 1e-6);
  EXPECT_NEAR(tex.min.y, 0, 1e-6);
  EXPECT_NEAR(tex.max.y, 1, 1e-6);
  // The ellipse's box is r1 x r2, the star's r1 x r1.
  TLayerEllipce ellipse;
  ellipse.h = 1;
  // The first point is the top of the ellipse at y -0.8. It maps to 0 only if the box is 0.8 high
  // on each side of the middle; a box of r1 x r1 would give (1 - 0.8) / 2 = 0.1.
  EXPECT_NEAR(ellipse.outline().front().texCoord.y, 0, 1e-6);
  TLayerStar star;
  star.h = 1;
  EXPECT_NEAR(star.outline()[1].texCoord.y, (1 - 0.405) / 2, 1e-3);
}

TEST(ShapeLayers, SizesAndCountsFromADocumentNeverBreakTheOutline) {
  // An ordered comparison with NaN is false, so a clamp that merely tests for "less than the
  // minimum" would let it through. That is why NaN has a case beside zero and negative sizes.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double r1, r2, r3;
    int points;
  };
  const Case cases[] = {
      {"zero sizes", 0, 0, 0, 100},     {"negative sizes", -1, -0.5, -0.1, 100},
      {"not numbers", nan, inf, nan, 100}, {"no points", 1, 1, 0.1, 0},
      {"one point", 1, 1, 0.1, 1},       {"negative count", 1, 1, 0.1, -7},
      {"a huge count", 1, 1, 0.1, 2000000000},
  };
  const std::function<std::unique_ptr<TLayerShapeBase>()> kinds[] = {
      [] { return std::make_unique<TLayerRectangle>(); },
      [] { return std::make_unique<TLayerTriangle>(); },
      [] { return std::make_unique<TLayerEllipce>(); },
      [] { return std::make_unique<TLayerStar>(); },
  };
  for (const Case& c : cases) {
    for (const auto& make : kinds) {
      const std::unique_ptr<TLayerShapeBase> layer = make();
      layer->radius1 = c.r1;
      layer->radius2 = c.r2;
      layer->radius3 = c.r3;
      layer->numPoints = c.points;
      // With the full picture and mask in use, a wrong texture coordinate shows up unscaled.
      // Mapping a box of zero size onto 0 to 1 would otherwise mean dividing by zero, which the
      // isfinite checks below would catch.
      layer->w = 1;
      layer->h = 1;
      layer->wm = 1;
      layer->hm = 1;
      const std::vector<TCustomVertex> points = layer->outline();
      const std::string what = std::string(c.what) + " " + layer->name;
      EXPECT_GE(points.size(), std::size_t(kMinOutlinePoints)) << what;
      // The star yields two vertices for each of its points, so the limit has to hold for the
      // finished outline and not just for numPoints.
      EXPECT_LE(points.size(), std::size_t(kMaxOutlinePoints)) << what;
      for (const TCustomVertex& v : points) {
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << what;
        ASSERT_TRUE(std::isfinite(v.texCoord.x) && std::isfinite(v.texCoord.y)) << what;
        ASSERT_TRUE(std::isfinite(v.texCoord2.x) && std::isfinite(v.texCoord2.y)) << what;
      }
      // The stored values stay as read.
      EXPECT_EQ(layer->numPoints, c.points) << what;
    }
  }
  EXPECT_DOUBLE_EQ(ShapeSize(0.25), 0.25);
  EXPECT_DOUBLE_EQ(ShapeSize(0), kMinShapeSize);
  EXPECT_DOUBLE_EQ(ShapeSize(-3), kMinShapeSize);
}

TEST(ShapeLayers, GeometryIsBuiltFromTheOutline) {
  TLayerRectangle rectangle;
  rectangle.createGeometry(true);
  EXPECT_TRUE(rectangle.mWasCreate);
  // Three rings of the outline; the layer's box is the rectangle's.
  EXPECT_EQ(rectangle.geom.sizeOfVertices(), 300u);
  EXPECT_EQ(rectangle.mGeomShadow.sizeOfVertices(), 300u);
  EXPECT_NEAR(rectangle.aabb.max.x, 0.5, 1e-3);
  EXPECT_NEAR(rectangle.aabb.max.y, 0.3, 1e-3);
  EXPECT_NEAR(rectangle.aabb.min.x, -0.5, 1e-3);

  // A changed parameter shows after the next build.
  TLayerTriangle triangle;
  triangle.radius1 = 2;
  triangle.createGeometry(true);
  // With radius1 at 2 the outline runs from y -2 at the apex to 1 at the base. The expected 2 is
  // therefore the apex's distance from the middle, not the lower edge of the triangle.
  EXPECT_NEAR(triangle.aabb.max.y, 2, 1e-3);
  EXPECT_NEAR(triangle.aabb.max.x, 2 * 0.866, 1e-3);
}

// The transform applied to a point (w = 1).
TPoint3d apply(const TMatrix4d& m, double x, double y, double z) {
  // The matrix is stored column by column, as OpenGL does, so the translation sits in elements 12
  // to 14. The resulting w is not computed, which is enough for turns and moves but not for a
  // projection.
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

TEST(CameraLayer, TransformTurnsTheSceneAboutTheMiddleOfTheScreenAtLayerDepth) {
  struct Case {
    const char* what;
    double oxy, oyz, oxz, tx, ty, tz, fTranslateX;
    TPoint3d in, out;
  };
  // The order of steps decides the result. In "turned and moved" the point (1, 0) turns to (0, 1)
  // and then moves to (1, 1); moving first would give (2, 0) and then (0, 2). In "two turns in
  // order" the turn about x takes (0, 1, -5) to (0, 0, -4), which the turn about z leaves alone;
  // the other order would end at (-1, 0, -5).
  const Case cases[] = {
      {"at rest", 0, 0, 0, 0, 0, 0, 0, {1, 2, -5}, {1, 2, -5}},
      {"the middle stays where it is", 90, 30, 20, 0, 0, 0, 0, {0, 0, -5}, {0, 0, -5}},
      {"a quarter turn in the screen plane", 90, 0, 0, 0, 0, 0, 0, {1, 0, -5}, {0, 1, -5}},
      {"a quarter turn about x", 0, 90, 0, 0, 0, 0, 0, {0, 1, -5}, {0, 0, -4}},
      {"a quarter turn about y", 0, 0, 90, 0, 0, 0, 0, {1, 0, -5}, {0, 0, -6}},
      {"moved", 0, 0, 0, 1, -2, 3, 0.5, {0, 0, -5}, {1.5, -2, -2}},
      // Turned first about the middle, then moved.
      {"turned and moved", 90, 0, 0, 1, 0, 0, 0, {1, 0, -5}, {1, 1, -5}},
      // The turns multiply in as z, then x: a vertex takes the turn about x
      // first.
      {"two turns in order", 90, 90, 0, 0, 0, 0, 0, {0, 1, -5}, {0, 0, -4}},
  };
  for (const Case& c : cases) {
    TLayerCamera camera;
    // A new camera already has a key frame at index 0. The reference writes straight into it, so
    // the values must be set before update is called.
    TKeyFrameValueArray& v = camera.mKeyFrames.GetItems(0)->KeyFrameValue;
    v[KeyFrameValueAngleOXY] = c.oxy;
    v[KeyFrameValueAngleOYZ] = c.oyz;
    v[KeyFrameValueAngleOXZ] = c.oxz;
    v[KeyFrameValueTranslateX] = c.tx;
    v[KeyFrameValueTranslateY] = c.ty;
    v[KeyFrameValueTranslateZ] = c.tz;
    // If the scale were applied, the "at rest" row would no longer return its point unchanged.
    v[KeyFrameValueScaleX] = 3;  // the camera has no scale
    // This offset adds to the key frame's own translation: in the "moved" row 1 + 0.5 gives x 1.5.
    camera.fTranslateX = c.fTranslateX;
    camera.update(0, 0, 5);
    const TPoint3d p = apply(camera.CameraTransform(), c.in.x, c.in.y, c.in.z);
    EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.what;
    EXPECT_NEAR(p.z, c.out.z, 1e-9) << c.what;
  }
}

TEST(CameraLayer, EasedBetweenKeyFramesAndAlwaysLoaded) {
  TLayerCamera camera;
  auto second = std::make_unique<TKeyFrame>();
  // Key frame times are fractions of the whole length: time 1 is the end, and update(2.5, 0, 5)
  // lands at 2.5 / 5 = 0.5.
  second->time = 1;
  second->KeyFrameValue[KeyFrameValueAngleOXY] = 90;
  // The camera takes over the key frame here, so second is empty afterwards and its values have to
  // be filled in beforehand.
  camera.mKeyFrames.Add(std::move(second));
  // Linear easing makes the half-way value exactly 45 degrees, so (1, 0) must land on the cosine
  // and sine of 45, both the square root of 0.5.
  camera.mKeyFrames.animation.mMode = TVrxEasingMode::em_Linear;
  camera.update(2.5, 0, 5);  // half-way: 45 degrees
  const TPoint3d p = apply(camera.CameraTransform(), 1, 0, -5);
  EXPECT_NEAR(p.x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(p.y, std::sqrt(0.5), 1e-9);
  // No pictures, no meshes.
  EXPECT_TRUE(camera.wasLoad(0, 0));
  camera.createGeometry(true);
  // Even when asked to build, the camera leaves the created flag unset and its mesh empty.
  EXPECT_FALSE(camera.mWasCreate);
  EXPECT_EQ(camera.geom.sizeOfVertices(), 0u);

  // A copy takes the key frames and the viewport.
  camera.resize(1, 2, 300, 200, 400, 300);
  TLayerCamera copy;
  copy.Copy(camera);
  EXPECT_EQ(copy.mKeyFrames.Count(), 2);
  // The width is the third argument of resize and the window height the last, so both are 300
  // here, while the viewport's own height is 200.
  EXPECT_EQ(copy.mScreen.width.load(), 300);
  EXPECT_EQ(copy.mScreen.windowHeight.load(), 300);
  EXPECT_EQ(copy.mFirstRender.load(), 1);
}

}  // namespace
}  // namespace zt::engine
