#include "platform/raster/curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zt::raster {
namespace {

using Points = std::vector<FloatPoint>;

double distanceToSegment(FloatPoint p, FloatPoint a, FloatPoint b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

double distanceToPolyline(FloatPoint p, const Points& line) {
  double best = std::numeric_limits<double>::infinity();
  if (line.size() == 1) return std::hypot(double(p.x) - line[0].x, double(p.y) - line[0].y);
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    best = std::min(best, distanceToSegment(p, line[i], line[i + 1]));
  return best;
}

FloatPoint cubicAt(const FloatPoint* c, double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
  return {float(a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x),
          float(a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y)};
}

FloatPoint quadAt(const FloatPoint* c, double t) {
  const double s = 1 - t;
  return {float(s * s * c[0].x + 2 * s * t * c[1].x + t * t * c[2].x),
          float(s * s * c[0].y + 2 * s * t * c[1].y + t * t * c[2].y)};
}

// The largest distance from densely sampled curve points to the polyline.
template <class Eval>
double maxDeviation(Eval eval, const Points& line) {
  double worst = 0;
  for (int i = 0; i <= 2000; ++i) worst = std::max(worst, distanceToPolyline(eval(i / 2000.0), line));
  return worst;
}

struct CubicCase {
  const char* name;
  FloatPoint c[4];
};

const CubicCase kCubics[] = {
    {"quarter circle r100", {{100, 0}, {100, 55.2285f}, {55.2285f, 100}, {0, 100}}},
    {"S curve", {{0, 0}, {300, -200}, {-100, 400}, {200, 200}}},
    {"cusp", {{0, 0}, {100, 100}, {0, 100}, {100, 0}}},
    {"loop", {{0, 0}, {200, 150}, {-100, 150}, {100, 0}}},
    {"straight, uneven controls", {{0, 0}, {90, 0}, {10, 0}, {100, 0}}},
    {"tiny", {{5, 5}, {5.2f, 5.1f}, {5.3f, 4.9f}, {5.5f, 5}}},
    {"huge glyph", {{0, 0}, {4000, -6000}, {8000, 6000}, {12000, 0}}},
    {"far from origin", {{10000, 10000}, {10040, 10000}, {10060, 10030}, {10060, 10080}}},
};

TEST(Curves, CubicStaysWithinTolerance) {
  for (const CubicCase& k : kCubics) {
    for (float tol : {0.05f, 0.25f, 1.0f}) {
      Points line{k.c[0]};
      appendCubicBezier(line, k.c[0], k.c[1], k.c[2], k.c[3], tol);
      SCOPED_TRACE(std::string(k.name) + " tol " + std::to_string(tol));
      EXPECT_EQ(line.front(), k.c[0]);
      EXPECT_EQ(line.back(), k.c[3]);
      EXPECT_LE(maxDeviation([&](double t) { return cubicAt(k.c, t); }, line), tol * 1.0001 + 1e-3);
    }
  }
}

TEST(Curves, QuadraticStaysWithinTolerance) {
  const FloatPoint quads[][3] = {
      {{0, 0}, {50, 100}, {100, 0}},
      {{0, 0}, {100, 0}, {0, 0.5f}},
      {{-300, 20}, {1000, 900}, {40, -700}},
      {{3, 3}, {3.1f, 3.4f}, {3.3f, 3}},
  };
  for (const auto& q : quads) {
    for (float tol : {0.05f, 0.25f, 1.0f}) {
      Points line{q[0]};
      appendQuadraticBezier(line, q[0], q[1], q[2], tol);
      EXPECT_EQ(line.back(), q[2]);
      EXPECT_LE(maxDeviation([&](double t) { return quadAt(q, t); }, line), tol * 1.0001 + 1e-3);
    }
  }
}

TEST(Curves, StepCountFollowsCurvatureAndTolerance) {
  // A straight, evenly parametrised curve needs no inner point at all.
  Points straight{{0, 0}};
  appendCubicBezier(straight, {0, 0}, {10, 10}, {20, 20}, {30, 30}, 0.01f);
  EXPECT_EQ(straight, (Points{{0, 0}, {30, 30}}));

  // A quarter circle of radius 100 at 0.25 px needs about 11 chords; the
  // flattening should not spend more than twice that.
  const CubicCase& quarter = kCubics[0];
  Points coarse{quarter.c[0]}, fine{quarter.c[0]};
  appendCubicBezier(coarse, quarter.c[0], quarter.c[1], quarter.c[2], quarter.c[3], 0.25f);
  appendCubicBezier(fine, quarter.c[0], quarter.c[1], quarter.c[2], quarter.c[3], 0.01f);
  EXPECT_GE(coarse.size(), 11u);
  EXPECT_LE(coarse.size(), 23u);
  EXPECT_GT(fine.size(), 3 * coarse.size());
}

TEST(Curves, DegenerateInputStaysSmall) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    FloatPoint c[4];
    float tol;
  } cases[] = {
      {"all points equal", {{7, 7}, {7, 7}, {7, 7}, {7, 7}}, 0.25f},
      {"NaN control", {{0, 0}, {nan, 3}, {4, 4}, {5, 5}}, 0.25f},
      {"enormous coordinates", {{0, 0}, {3e38f, -3e38f}, {-3e38f, 3e38f}, {1, 1}}, 0.25f},
      {"zero tolerance", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 0.0f},
      {"NaN tolerance", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, nan},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Points line{k.c[0]};
    appendCubicBezier(line, k.c[0], k.c[1], k.c[2], k.c[3], k.tol);
    EXPECT_LE(line.size(), std::size_t(kMaxFlattenSteps) + 1);
    EXPECT_EQ(line.back(), k.c[3]);
  }
  // A tolerance that is not above 0 means the default one.
  Points zero{{0, 0}}, standard{{0, 0}};
  appendCubicBezier(zero, {0, 0}, {0, 100}, {100, 100}, {100, 0}, 0.0f);
  appendCubicBezier(standard, {0, 0}, {0, 100}, {100, 100}, {100, 0}, kDefaultFlatness);
  EXPECT_EQ(zero, standard);
}

TEST(Curves, PointCountRulesOfTheForms) {
  // For each count of control points 0..8: does the form draw anything?
  struct Form {
    const char* name;
    std::vector<FloatPoint> (*flatten)(std::span<const FloatPoint>, float);
    bool draws[9];
  } forms[] = {
      {"cubic Bezier", flattenCubicBezier, {false, false, false, false, true, false, false, true, false}},
      {"quadratic Bezier", flattenQuadraticBezier,
       {false, false, false, true, false, true, false, true, false}},
      {"cubic spline", flattenCubicSpline, {false, false, false, false, true, false, true, false, true}},
      {"quadratic spline", flattenQuadraticSpline, {false, false, false, true, true, true, true, true, true}},
  };
  Points control;
  for (int i = 0; i < 8; ++i) control.push_back({float(i * 10), float((i % 2) * 25)});
  for (const Form& f : forms) {
    for (std::size_t n = 0; n <= 8; ++n) {
      SCOPED_TRACE(std::string(f.name) + " with " + std::to_string(n) + " points");
      const Points line = f.flatten(std::span(control.data(), n), kDefaultFlatness);
      EXPECT_EQ(!line.empty(), f.draws[n]);
      if (!line.empty()) {
        EXPECT_EQ(line.front(), control[0]);
        EXPECT_EQ(line.back(), control[n - 1]);
      }
    }
  }
}

TEST(Curves, BezierChainPassesThroughItsOnCurvePoints) {
  const Points cubic{{0, 0}, {10, 40}, {30, 40}, {40, 0}, {50, -40}, {70, -40}, {80, 0}};
  const Points line = flattenCubicBezier(cubic, 0.1f);
  for (std::size_t on : {0u, 3u, 6u})
    EXPECT_NE(std::find(line.begin(), line.end(), cubic[on]), line.end()) << "point " << on;
  EXPECT_LE(maxDeviation([&](double t) { return cubicAt(&cubic[3], t); }, line), 0.1 + 1e-3);

  const Points quad{{0, 0}, {20, 40}, {40, 0}, {60, -40}, {80, 0}};
  const Points qline = flattenQuadraticBezier(quad, 0.1f);
  EXPECT_NE(std::find(qline.begin(), qline.end(), quad[2]), qline.end());
  EXPECT_LE(maxDeviation([&](double t) { return quadAt(&quad[2], t); }, qline), 0.1 + 1e-3);
}

TEST(Curves, SplinesMirrorThePreviousControlPoint) {
  // A cubic spline is the Bezier chain whose first control point of every
  // further piece mirrors the previous second control point at the joint.
  const Points spline{{0, 0}, {10, 30}, {30, 30}, {40, 0}, {70, 10}, {80, 40}, {100, 50}, {120, 0}};
  const Points chain{{0, 0},  {10, 30}, {30, 30}, {40, 0},  {50, -30}, {70, 10},
                     {80, 40}, {90, 70}, {100, 50}, {120, 0}};
  EXPECT_EQ(flattenCubicSpline(spline, 0.1f), flattenCubicBezier(chain, 0.1f));

  // A quadratic spline mirrors its control point at every joint: controls
  // (20, 40), then (60, -40), then (100, 40).
  const Points qspline{{0, 0}, {20, 40}, {40, 0}, {80, 0}, {120, 0}};
  const Points qchain{{0, 0}, {20, 40}, {40, 0}, {60, -40}, {80, 0}, {100, 40}, {120, 0}};
  EXPECT_EQ(flattenQuadraticSpline(qspline, 0.1f), flattenQuadraticBezier(qchain, 0.1f));
}

}  // namespace
}  // namespace zt::raster
