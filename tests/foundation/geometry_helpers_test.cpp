#include "foundation/geometry_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zt {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(GeometryHelpers, FitSizeInto) {
  struct Case {
    TFloatPoint box, size;
    int mode;
    TFloatPoint expected;
  } cases[] = {
      {{100, 100}, {200, 100}, 0, {100, 50}},
      {{100, 100}, {200, 100}, 1, {200, 100}},
      {{100, 100}, {100, 200}, 0, {50, 100}},
      {{100, 100}, {100, 200}, 1, {100, 200}},
      {{300, 100}, {200, 100}, 0, {200, 100}},   // wide picture, wider box: the height limits
      {{300, 100}, {200, 100}, 1, {300, 150}},
      {{100, 300}, {100, 200}, 0, {100, 200}},   // tall picture, taller box: the width limits
      {{100, 300}, {100, 200}, 1, {150, 300}},
      {{50, 50}, {10, 10}, 0, {50, 50}},
      {{50, 50}, {10, 10}, 1, {50, 50}},
      {{100, 100}, {200, 100}, 2, {100, 100}},
      {{100, 100}, {0, 100}, 0, {100, 100}},
      {{100, 100}, {200, -1}, 1, {100, 100}},
      {{0, 100}, {200, 100}, 0, {0, 100}},
      {{100, 100}, {kNaN, 100}, 0, {100, 100}},
  };
  for (const Case& c : cases) {
    const TFloatPoint r = FitSizeInto(c.box, c.size, c.mode);
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.box.x << "x" << c.box.y << " " << c.size.x << "x" << c.size.y;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.box.x << "x" << c.box.y << " " << c.size.x << "x" << c.size.y;
  }
}

TEST(GeometryHelpers, CalcScaleFactors) {
  struct Case {
    TFloatPoint a, b;
    int mode;
    TFloatPoint expected;
  } cases[] = {
      {{200, 50}, {100, 100}, 0, {2, 0.5f}},
      {{200, 50}, {100, 100}, 1, {0.5f, 0.5f}},
      {{200, 50}, {100, 100}, 2, {2, 2}},
      {{200, 50}, {100, 100}, 7, {2, 0.5f}},
      {{200, 0}, {100, 100}, 0, {1, 1}},
      {{200, 50}, {-100, 100}, 2, {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(CalcScaleFactors(c.a, c.b, c.mode), c.expected) << c.mode;
}

TEST(GeometryHelpers, ScaleAndUnscaleRectangles) {
  const TFloatRect r{10, 20, 30, 40};
  EXPECT_EQ(ScaleFloatRect(r, 2, 0.5f), (TFloatRect{20, 10, 60, 20}));
  EXPECT_EQ(UnscaleFloatRect(r, 2, 0.5f), (TFloatRect{5, 40, 15, 80}));
  EXPECT_EQ(UnscaleFloatRect(ScaleFloatRect(r, 4, 8), 4, 8), r);
}

TEST(GeometryHelpers, RotatePointDeg) {
  struct Case {
    TFloatPoint p;
    float angle;
    TFloatPoint expected;
  } cases[] = {
      {{10, 0}, 0, {10, 0}},     {{10, 0}, 90, {0, 10}},   {{10, 0}, 180, {-10, 0}},
      {{10, 0}, -90, {0, -10}},  {{3, 4}, 90, {-4, 3}},    {{1, 1}, 45, {0, std::sqrt(2.0f)}},
      {{10, 0}, 450, {0, 10}},   {{0, 0}, 33, {0, 0}},
  };
  for (const Case& c : cases) {
    const TFloatPoint r = RotatePointDeg(c.p, c.angle);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.angle;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5) << c.angle;
  }
}

TEST(GeometryHelpers, AngleBetweenDeg) {
  struct Case {
    TFloatPoint a, c, b;
    float expected;
  } cases[] = {
      {{1, 0}, {0, 0}, {1, 0}, 0},
      {{1, 0}, {0, 0}, {0, 1}, 270},  // cross (0·0 − 1·1) < 0
      {{0, 1}, {0, 0}, {1, 0}, 90},
      {{1, 0}, {0, 0}, {-1, 0}, 180},
      {{11, 5}, {10, 5}, {10, 4}, 90},
      {{11, 5}, {10, 5}, {10, 6}, 270},
      {{2, 2}, {0, 0}, {5, 5}, 0},    // parallel: cosine clamped to 1
      {{2, 2}, {0, 0}, {-5, -5}, 180},
      {{0, 0}, {0, 0}, {3, 4}, 90},   // a on the centre: a zero cosine
      {{3, 4}, {3, 4}, {3, 4}, 90},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AngleBetweenDeg(c.a, c.c, c.b), c.expected, 1e-4)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
}

TEST(GeometryHelpers, NormalizeAngle360) {
  struct Case {
    float angle, expected;
  } cases[] = {
      {0, 0},      {45, 45},     {359.5f, 359.5f}, {360, 0},    {-90, 270}, {720, 0},
      {-360, 0},   {-720, 0},    {725, 5},         {-1, 359},   {kNaN, 0},  {kInf, 0},
      {-kInf, 0},  {-1e-6f, 0},  // 360 − 1e-6 rounds to 360 in single precision
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NormalizeAngle360(c.angle), c.expected) << c.angle;
  for (float huge : {1e30f, -1e30f, 3.4e38f, -3.4e38f, 123456789.0f}) {
    const float r = NormalizeAngle360(huge);
    EXPECT_GE(r, 0) << huge;
    EXPECT_LT(r, 360) << huge;
  }
}

TEST(GeometryHelpers, PointSideTriangleAndQuad) {
  EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, 5}), 1);
  EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, -5}), -1);
  EXPECT_EQ(PointSide({0, 0}, {10, 0}, {20, 0}), 0);

  const TFloatPoint a{0, 0}, b{10, 0}, c{0, 10};
  struct TriCase {
    TFloatPoint p;
    bool inside;
  } tri[] = {{{2, 2}, true},  {{5, 0}, false}, {{0, 0}, false},
             {{5, 5}, false}, {{6, 6}, false}, {{-1, 2}, false}};
  for (const TriCase& t : tri) {
    EXPECT_EQ(PointInTriangle(a, b, c, t.p), t.inside) << t.p.x << "," << t.p.y;
    EXPECT_EQ(PointInTriangle(a, c, b, t.p), t.inside) << "reversed " << t.p.x << "," << t.p.y;
  }

  // (5, 5) and (2, 2) lie on the diagonal from Q1 to Q3.
  const TFloatPoint q1{0, 0}, q2{10, 0}, q3{10, 10}, q4{0, 10};
  struct QuadCase {
    TFloatPoint p;
    bool inside;
  } quad[] = {{{7, 3}, true},  {{3, 7}, true},  {{5, 5}, false},
              {{2, 2}, false}, {{0, 5}, false}, {{11, 5}, false}};
  for (const QuadCase& q : quad)
    EXPECT_EQ(PointInQuad(q1, q2, q3, q4, q.p), q.inside) << q.p.x << "," << q.p.y;
}

TEST(GeometryHelpers, Clamps) {
  EXPECT_EQ(ClampInt(0, -5, 10), 0);
  EXPECT_EQ(ClampInt(0, 5, 10), 5);
  EXPECT_EQ(ClampInt(0, 15, 10), 10);
  EXPECT_EQ(ClampFloat(0, -0.5f, 1), 0);
  EXPECT_EQ(ClampFloat(0, 0.25f, 1), 0.25f);
  EXPECT_EQ(ClampFloat(0, 2, 1), 1);
  EXPECT_EQ(ClampFloat(-1, -kInf, 1), -1);
  EXPECT_TRUE(std::isnan(ClampFloat(0, kNaN, 1)));
  EXPECT_EQ(ClampFloatPoint({2, -1}, 0, 1), (TFloatPoint{1, 0}));
  EXPECT_EQ(ClampFloatPoint({0.5f, 100}, 0, 100), (TFloatPoint{0.5f, 100}));
  EXPECT_EQ(ClampFloatRect({-5, 3, 12000, 7}, 0, 10000), (TFloatRect{0, 3, 10000, 7}));
}

}  // namespace
}  // namespace zt
