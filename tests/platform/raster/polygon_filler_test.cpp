/*
 * Checks polygon filling with Google Test by comparing the alpha or colour left in small bitmaps
 * and masks with areas, probe pixels and reference values worked out by hand. Most shapes come
 * from the rectangle and circle helpers, go through a fill call with options, a pattern or a span
 * source, and are then read back pixel by pixel. Random polygons are instead held against an
 * independent point sampler. The last tests drive the scanline rasterizer directly through small
 * sinks, and check that one fill does not disturb the next. Fixed-point conversions and polygon
 * bounds come first, since the fills take both float and 16.16 points.
 */
#include "platform/raster/polygon_filler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/raster/fixed.h"

namespace zt::raster {
namespace {

constexpr double kPi = std::numbers::pi;

// Four corners in the order left-top, right-top, right-bottom, left-bottom; the closing edge is
// implied. Two rectangles made here wind the same way, which the overlap cases rely on.
FloatContour rect(float l, float t, float r, float b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// The n points lie on the circle, so the polygon is inscribed and slightly smaller than the true
// disc: with n = 256 the area is about 0.01% short of pi r squared.
FloatContour circle(float cx, float cy, float radius, int n) {
  FloatContour c;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    c.push_back({float(cx + radius * std::cos(a)), float(cy + radius * std::sin(a))});
  }
  return c;
}

// Sum of alpha / 255 over the bitmap: the covered area in pixels.
double alphaArea(const Bitmap32& b) {
  // The result is an area only if the bitmap started with alpha 0 and was filled with an opaque
  // colour; a colour of alpha 128 would count each full pixel as about half.
  double sum = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) sum += alphaOf(b.pixel(x, y));
  return sum / 255.0;
}

// Dividing by 255 gives the same unit as alphaArea, so mask and bitmap results can be compared
// directly.
double maskArea(const AlphaMask& m) { return double(m.total()) / 255.0; }

// Reference coverage by point sampling (n x n samples a pixel) with the crossing
// rule the fill rule asks for.
double sampledCoverage(const FloatPolygon& poly, int px, int py, FillRule rule, int n) {
  int inside = 0;
  for (int sy = 0; sy < n; ++sy) {
    for (int sx = 0; sx < n; ++sx) {
      // Samples sit at the middles of an n x n grid: with n = 16 they run from 1/32 to 31/32 of
      // the pixel, never on its border.
      const double x = px + (sx + 0.5) / n, y = py + (sy + 0.5) / n;
      int winding = 0;
      for (const FloatContour& c : poly) {
        for (std::size_t i = 0; i < c.size(); ++i) {
          const FloatPoint a = c[i], b = c[(i + 1) % c.size()];
          // The half-open test counts a vertex lying exactly on the sample line for only one of
          // two edges that pass through it. It also skips horizontal edges, so the division below
          // never has a zero divisor.
          if ((a.y <= y) != (b.y <= y)) {
            const double xc = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            // Only crossings to the left of the sample count: +1 for an edge going down the
            // screen, -1 for one going up. Their sum is the winding number at the sample.
            if (xc < x) winding += b.y > a.y ? 1 : -1;
          }
        }
      }
      // The low bit gives the parity for negative windings too: -1 & 1 is 1 (inside), -2 & 1 is 0
      // (outside).
      inside += rule == FillRule::NonZero ? winding != 0 : (winding & 1);
    }
  }
  return double(inside) / (n * n);
}

// In 16.16 one unit is 1/65536, so 1.0 is 65536. The range is lopsided: -32768.0 is exactly the
// smallest value and fits, while 32768.0 is one unit past the largest and saturates.
TEST(Fixed, ConversionsRoundHalfToEvenAndSaturate) {
  struct Case {
    double in;
    Fixed out;
    // What tryFixedFromDouble returns: false for NaN and for anything out of range, where
    // fixedFromDouble still yields 0 or the nearest limit.
    bool fits;
  };
  const Case cases[] = {
      {1.0, 65536, true},
      {0.5, 32768, true},
      {-1.5, -98304, true},
      {1.0 / 131072, 0, true},  // half a unit rounds to even (0)
      {3.0 / 131072, 2, true},  // one and a half units round to 2
      {-32768.0, std::numeric_limits<Fixed>::min(), true},
      {32768.0, std::numeric_limits<Fixed>::max(), false},
      {-40000.0, std::numeric_limits<Fixed>::min(), false},
      {1e30, std::numeric_limits<Fixed>::max(), false},
      {std::numeric_limits<double>::quiet_NaN(), 0, false},
      {-std::numeric_limits<double>::infinity(), std::numeric_limits<Fixed>::min(), false},
  };
  for (const Case& c : cases) {
    Fixed v = 12345;
    EXPECT_EQ(tryFixedFromDouble(c.in, v), c.fits) << c.in;
    EXPECT_EQ(fixedFromDouble(c.in), c.out) << c.in;
  }
  // -1 here is the raw value just below zero, so its floor is -1 and not 0. Likewise raw 1 has
  // ceiling 1, and raw -65537, a little below -1.0, has ceiling -1.
  EXPECT_EQ(fixedFloor(-1), -1);
  EXPECT_EQ(fixedCeil(1), 1);
  EXPECT_EQ(fixedCeil(-65537), -1);
  // A positive half rounds up to 1, and one unit beyond the negative half goes to -1.
  EXPECT_EQ(fixedRound(kFixedHalf), 1);
  EXPECT_EQ(fixedRound(-kFixedHalf - 1), -1);
  EXPECT_EQ(fixedMul(fixedFromDouble(1.5), fixedFromInt(-2)), fixedFromInt(-3));
  // 30000 * 30000 is 900 million, far above the 16.16 limit of just under 32768, so the product
  // saturates rather than wraps.
  EXPECT_EQ(fixedMul(fixedFromInt(30000), fixedFromInt(30000)), std::numeric_limits<Fixed>::max());
  EXPECT_EQ(fixedDiv(fixedFromInt(3), fixedFromInt(2)), fixedFromDouble(1.5));
  // Division by zero gives the limit with the sign of the numerator.
  EXPECT_EQ(fixedDiv(fixedFromInt(1), 0), std::numeric_limits<Fixed>::max());
  EXPECT_EQ(fixedDiv(fixedFromInt(-1), 0), std::numeric_limits<Fixed>::min());
  EXPECT_DOUBLE_EQ(fixedToDouble(fixedFromInt(-7) + kFixedHalf), -6.5);
}

TEST(PolygonBounds, SkipsNonFinitePointsAndEmptyPolygons) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(polygonBounds(FloatPolygon{}), (FloatRect{0, 0, 0, 0}));
  // A point with one NaN coordinate is dropped whole: the 100 beside the NaN does not reach the
  // bottom edge, which stays at 7. The empty contour in the middle adds nothing, not even a (0,
  // 0).
  EXPECT_EQ(polygonBounds(FloatPolygon{{{3, 4}, {nan, 100}}, {}, {{-1, 7}, {2, -5}}}), (FloatRect{-1, -5, 3, 7}));
  const FixedPolygon fixed{{{fixedFromInt(2), fixedFromInt(-3)}, {kFixedHalf, fixedFromInt(9)}}};
  EXPECT_EQ(polygonBounds(fixed), (FloatRect{0.5f, -3, 2, 9}));
}

TEST(PolygonFiller, SquareAndCircleCoverTheirArea) {
  struct Case {
    const char* name;
    FloatPolygon poly;
    // Nominal area in pixels. For the circle this is the true disc, so the inscribed polygon may
    // fall slightly short of it.
    double area;
  };
  const FloatContour disc = circle(50.3f, 40.6f, 30.0f, 256);
  const Case cases[] = {
      {"square", {rect(10.3f, 12.7f, 50.6f, 40.2f)}, 40.3 * 27.5},
      {"integer square", {rect(10, 10, 30, 30)}, 400.0},
      {"circle", {disc}, kPi * 900.0},
      {"tiny triangle", {{{5.1f, 5.1f}, {5.6f, 5.2f}, {5.3f, 5.9f}}}, 0.5 * std::fabs(0.5 * 0.8 - 0.1 * 0.2)},
  };
  for (const Case& c : cases) {
    // None of these outlines crosses itself, so the winding inside is 1 or -1 and both rules must
    // give the same area.
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      Bitmap32 b(100, 80);
      FillOptions options;
      options.rule = rule;
      fillPolygon(b, c.poly, clBlack32, options);
      // 1% of the area, but at least 0.01 pixel: the tiny triangle has area 0.19, where 1% would
      // be only 0.0019, finer than 8-bit alpha can follow over a few pixels.
      EXPECT_NEAR(alphaArea(b), c.area, std::max(0.01 * c.area, 0.01)) << c.name;
      // Against the polygon's own area the match is much closer.
      EXPECT_NEAR(alphaArea(b), std::fabs(signedArea(c.poly)), 0.002 * std::fabs(signedArea(c.poly)) + 0.01)
          << c.name;
      // The same from 16.16 points and into a mask.
      Bitmap32 f(100, 80);
      fillPolygon(f, toFixed(c.poly), clBlack32, options);
      EXPECT_NEAR(alphaArea(f), alphaArea(b), 0.01 + 0.001 * c.area) << c.name;
      AlphaMask m(100, 80);
      fillPolygonMask(m, c.poly, rule);
      EXPECT_NEAR(maskArea(m), alphaArea(b), 0.01 + 0.001 * c.area) << c.name;
    }
  }
}

// The square runs from 10.5 to 20.5 across, so columns 10 and 20 are each half covered: 0.5 * 255
// is about 128. A corner pixel is half covered both ways, 0.25 * 255, about 64.
TEST(PolygonFiller, EdgesThroughPixelMiddlesGiveHalfCoverage) {
  Bitmap32 b(40, 40);
  fillPolygon(b, FloatPolygon{rect(10.5f, 5.5f, 20.5f, 15.5f)}, clBlack32);
  struct Probe {
    int x, y;
    int alpha;
  };
  const Probe probes[] = {
      {10, 10, 128}, {20, 10, 128}, {15, 5, 128}, {15, 15, 128},  // the four sides
      {10, 5, 64},   {20, 15, 64},                                 // corners: a quarter
      {15, 10, 255}, {11, 6, 255},  {19, 14, 255},                 // inside
      {9, 10, 0},    {21, 10, 0},   {15, 4, 0},   {15, 16, 0},     // outside
  };
  for (const Probe& p : probes) EXPECT_NEAR(int(alphaOf(b.pixel(p.x, p.y))), p.alpha, 1) << p.x << "," << p.y;
}

TEST(PolygonFiller, PixelsMatchSampledCoverage) {
  // Random star-shaped (simple) polygons, and random self-crossing ones under
  // both rules, against 16 x 16 point samples per pixel: overlaps are
  // resolved by the rule, not added up, even in pixels where edges cross.
  std::mt19937 rng(7);
  // The seed makes runs repeatable with one standard library, but the standard does not fix how
  // this distribution turns generator output into floats, so another library may produce other
  // polygons.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int round = 0; round < 12; ++round) {
    FloatContour c;
    // Rounds 0 to 5 are stars with 5 to 10 points, rounds 6 to 11 free polygons with 11 to 16
    // points.
    const bool star = round < 6;
    const int n = 5 + round;
    for (int i = 0; i < n; ++i) {
      if (star) {
        // Each angle stays in its own slot, so angles rise steadily and neighbours are at most 1.8
        // slots apart. Even with n = 5 that is about 130 degrees, below 180, which keeps the
        // outline free of crossings. Radii of 4 to 15 about (16, 16) keep it inside the 32 x 32
        // mask.
        const double a = 2 * kPi * (i + 0.8 * unit(rng)) / n;
        const double r = 4 + 11 * unit(rng);
        c.push_back({float(16 + r * std::cos(a)), float(16 + r * std::sin(a))});
      } else {
        // Braced initialisers are evaluated left to right, so x takes the first random number and
        // y the second; the polygon does not depend on the compiler's argument order.
        c.push_back({1 + 30 * unit(rng), 1 + 30 * unit(rng)});
      }
    }
    const FloatPolygon poly{c};
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      AlphaMask m(32, 32);
      fillPolygonMask(m, poly, rule);
      int off = 0;
      double total = 0, expected = 0;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const double ref = sampledCoverage(poly, x, y, rule, 16);
          const double got = m.at(x, y) / 255.0;
          total += got;
          expected += ref;
          // One edge may account for 1/32, about 0.031, and rounding to 8 bits adds a few
          // thousandths; 0.04 leaves room for both.
          if (std::fabs(ref - got) > 0.04) ++off;
        }
      }
      // Both sample the same 16 lines down each pixel; across it the
      // reference's 16 points differ from the exact lengths by 1/32 at most
      // per edge.
      EXPECT_EQ(off, 0) << "round " << round;
      // Single-pixel deviations largely cancel over the whole mask, so the sum can be held to a
      // much tighter bound than the pixels.
      EXPECT_NEAR(total, expected, 0.002 * expected + 0.1) << "round " << round;
    }
  }
}

TEST(PolygonFiller, FillRulesDecideOverlapsAndThePentagramCentre) {
  // A pentagram drawn in one stroke: its centre is wound twice.
  FloatContour star;
  for (int i = 0; i < 5; ++i) {
    // Starts at the top, (50, 10), and steps 144 degrees each time. Five steps make 720 degrees,
    // two full turns, hence the winding of 2 or -2 at the centre.
    const double a = -kPi / 2 + i * 4 * kPi / 5;
    star.push_back({float(50 + 40 * std::cos(a)), float(50 + 40 * std::sin(a))});
  }
  const FloatContour a = rect(10, 10, 40, 40);
  const FloatContour b = rect(25, 25, 55, 55);
  // The same points in reverse order wind the other way: where this overlaps the first rectangle,
  // 1 and -1 add up to 0, which non-zero leaves empty.
  FloatContour bReversed(b.rbegin(), b.rend());
  struct Case {
    const char* name;
    FloatPolygon poly;
    FillRule rule;
    int px, py;
    int alpha;
  };
  const Case cases[] = {
      {"star centre, non-zero", {star}, FillRule::NonZero, 50, 50, 255},
      {"star centre, even-odd", {star}, FillRule::EvenOdd, 50, 50, 0},
      {"star tip, non-zero", {star}, FillRule::NonZero, 50, 15, 255},
      {"star tip, even-odd", {star}, FillRule::EvenOdd, 50, 15, 255},
      {"same way overlap, non-zero", {a, b}, FillRule::NonZero, 30, 30, 255},
      {"same way overlap, even-odd", {a, b}, FillRule::EvenOdd, 30, 30, 0},
      {"same way, only one", {a, b}, FillRule::EvenOdd, 15, 15, 255},
      {"opposite ways overlap, non-zero", {a, bReversed}, FillRule::NonZero, 30, 30, 0},
      {"opposite ways, only one", {a, bReversed}, FillRule::NonZero, 50, 50, 255},
  };
  for (const Case& c : cases) {
    Bitmap32 bm(100, 100);
    FillOptions options;
    options.rule = c.rule;
    fillPolygon(bm, c.poly, clBlack32, options);
    // Exact values are expected because each probe pixel lies wholly inside one region, away from
    // edges.
    EXPECT_EQ(int(alphaOf(bm.pixel(c.px, c.py))), c.alpha) << c.name;
  }
}

TEST(PolygonFiller, StaysInsideTheClipRectangleAndSurvivesWildPoints) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    FloatPolygon poly;
    double area;  // inside the clip rectangle (10, 10)-(30, 25)
  };
  // Each area is the part left after clipping to 20 x 15 pixels. Far to the left, for example,
  // keeps x 10 to 20 and y 12 to 14, which is 20. With its non-finite points dropped, the mixed
  // contour is a 10 x 10 square.
  const Case cases[] = {
      {"covers everything", {rect(-5, -5, 200, 200)}, 300},
      {"far to the left", {rect(-1e7f, 12, 20, 14)}, 20},
      {"far to the right", {rect(15, 12, 1e7f, 14)}, 30},
      {"beyond the right edge", {rect(31, 0, 60, 60)}, 0},
      {"above", {rect(0, -50, 60, 10)}, 0},
      {"huge coordinates", {{{-3e38f, 15}, {3e38f, 15}, {3e38f, 20}, {-3e38f, 20}}}, 100},
      {"non-finite points skipped", {{{10, 10}, {nan, 5}, {20, 10}, {inf, inf}, {20, 20}, {10, 20}}}, 100},
      {"nothing but non-finite", {{{nan, nan}, {inf, 0}}}, 0},
      {"empty contours", {{}, {{12, 12}}, {{12, 12}, {20, 20}}}, 0},
  };
  for (const Case& c : cases) {
    // Alpha 0 lets coverage be read from alpha alone, while the white colour bits reveal a write
    // outside the clip that changes colour but not alpha.
    Bitmap32 b(50, 40, 0x00FFFFFFu);
    b.setClipRect({10, 10, 30, 25});
    fillPolygon(b, c.poly, clBlack32);
    double inside = 0;
    bool outsideTouched = false;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) {
        // Right and bottom are exclusive: column 30 and row 25 already count as outside.
        const bool in = x >= 10 && x < 30 && y >= 10 && y < 25;
        if (in) inside += alphaOf(b.pixel(x, y)) / 255.0;
        else if (b.pixel(x, y) != 0x00FFFFFFu) outsideTouched = true;
      }
    EXPECT_FALSE(outsideTouched) << c.name;
    EXPECT_NEAR(inside, c.area, 0.05) << c.name;
  }
}

TEST(PolygonFiller, TransformMapsPointsBeforeFilling) {
  // A 20 x 20 square about the origin, turned by 30 degrees and moved to (50, 40).
  const Matrix2x3 m = Matrix2x3::translation(50, 40).after(Matrix2x3::rotation(30));
  FillOptions options;
  // The options hold a pointer, so the matrix must stay alive until the fill call is over. It
  // rotates first and then translates; the other order would swing the centre away from (50, 40).
  options.transform = &m;
  Bitmap32 b(100, 80);
  fillPolygon(b, FloatPolygon{rect(-10, -10, 10, 10)}, clBlack32, options);
  EXPECT_NEAR(alphaArea(b), 400, 1);
  EXPECT_EQ(alphaOf(b.pixel(50, 40)), 255);
  // Probe pixels holding mapped points of the square's own frame.
  auto alphaAt = [&](float x, float y) {
    // Maps a point of the unrotated square to the screen and takes the pixel containing it, so
    // probes can be given in the square's own coordinates.
    const FloatPoint p = m.map(FloatPoint{x, y});
    return int(alphaOf(b.pixel(int(std::floor(p.x)), int(std::floor(p.y)))));
  };
  EXPECT_EQ(alphaAt(7, 7), 255);
  EXPECT_EQ(alphaAt(-7, 7), 255);
  // 12 is 2 units past the side at 10, more than a pixel's diagonal of about 1.41, so the probed
  // pixel cannot touch the square whatever the angle. The probes at 7 have 3 units to spare
  // inside.
  EXPECT_EQ(alphaAt(12, 12), 0);
  EXPECT_EQ(alphaAt(0, -12), 0);
  // Turned counter-clockwise on the screen: the square's right-hand corner
  // (10, 10) moves up, not down.
  const FloatPoint corner = m.map(FloatPoint{10, 10});
  EXPECT_NEAR(corner.x, 50 + 10 * std::cos(kPi / 6) + 10 * std::sin(kPi / 6), 1e-4);
  // 40 - 5 + 8.66 is 43.66, against 50 for the same corner without rotation.
  EXPECT_NEAR(corner.y, 40 - 10 * std::sin(kPi / 6) + 10 * std::cos(kPi / 6), 1e-4);
}

TEST(PolygonFiller, WithoutAntialiasingPixelsAreFullOrEmpty) {
  Bitmap32 b(100, 80);
  FillOptions options;
  options.antialiased = false;
  fillPolygon(b, FloatPolygon{circle(50, 40, 25, 200)}, clBlack32, options);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const int a = alphaOf(b.pixel(x, y));
      // ASSERT stops at the first wrong pixel instead of reporting thousands.
      ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
    }
  // Whole pixels make the outline coarse, so 2% is allowed, about 39 pixels out of 1963.
  EXPECT_NEAR(alphaArea(b), kPi * 625, 0.02 * kPi * 625);
}

TEST(PolygonFiller, CombineModesAndPartialCoverage) {
  const Color32 halfRed = color32(255, 0, 0, 128);
  // Merge over opaque white: alpha stays 255, colour half way.
  Bitmap32 merge(10, 10, clWhite32);
  fillPolygon(merge, FloatPolygon{rect(0, 0, 10, 10)}, halfRed);
  EXPECT_EQ(alphaOf(merge.pixel(5, 5)), 255);
  // White's green of 255 keeps the share 1 - 128/255, which gives 127.
  EXPECT_NEAR(int(greenOf(merge.pixel(5, 5))), 127, 1);
  // Blend over a transparent bitmap keeps its alpha 0.
  Bitmap32 blend(10, 10, 0x00000000u);
  FillOptions options;
  options.combine = CombineMode::Blend;
  fillPolygon(blend, FloatPolygon{rect(0, 0, 10, 10)}, clWhite32, options);
  // The colour bits do become white; only the alpha stays as it was.
  EXPECT_EQ(blend.pixel(5, 5), 0x00FFFFFFu);
  // Merge at a half-covered pixel: alpha follows coverage times colour alpha.
  Bitmap32 edge(10, 10);
  fillPolygon(edge, FloatPolygon{rect(0, 0, 5.5f, 10)}, halfRed);
  // Column 5 is half covered, so alpha is 0.5 * 128 = 64. Red stays at the full 255, because a
  // transparent destination contributes no colour.
  EXPECT_NEAR(int(alphaOf(edge.pixel(5, 5))), 64, 1);
  EXPECT_EQ(redOf(edge.pixel(5, 5)), 255);
  // A fully transparent colour draws nothing.
  Bitmap32 none(10, 10, clWhite32);
  fillPolygon(none, FloatPolygon{rect(0, 0, 10, 10)}, 0x00FF0000u);
  EXPECT_EQ(none.pixel(5, 5), clWhite32);
}

TEST(PolygonFiller, PatternIsTiledFromItsOffset) {
  // A 3 x 2 pattern whose pixels say where they are.
  Bitmap32 pattern(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pattern.pixel(x, y) = color32(std::uint8_t(x), std::uint8_t(y), 0);
  struct Case {
    int ox, oy;
  };
  // Negative offsets and offsets larger than the pattern must wrap as well.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{-4, 3}, Case{7, -5}}) {
    Bitmap32 b(20, 20);
    PatternFill fill;
    fill.pattern = &pattern;
    fill.offsetX = c.ox;
    fill.offsetY = c.oy;
    fillPolygon(b, FloatPolygon{rect(2, 2, 18, 18)}, fill);
    // Steps of 3 down and 2 across share no factor with the pattern's height 2 and width 3, so all
    // six pattern pixels are still met.
    for (int y = 2; y < 18; y += 3)
      for (int x = 2; x < 18; x += 2) {
        // C++ % keeps the sign of the dividend, so the size is added before a second %. With x = 2
        // and offset 7: -5 % 3 is -2, plus 3 is 1.
        const int px = ((x - c.ox) % 3 + 3) % 3, py = ((y - c.oy) % 2 + 2) % 2;
        EXPECT_EQ(b.pixel(x, y), color32(std::uint8_t(px), std::uint8_t(py), 0)) << x << "," << y;
      }
    EXPECT_EQ(b.pixel(1, 1), clTransparent32);
  }
}

TEST(PolygonFiller, PatternCopyAndMasterAlpha) {
  Bitmap32 pattern(1, 1, color32(0, 0, 255, 100));
  PatternFill fill;
  fill.pattern = &pattern;
  // Copy: a covered pixel becomes the pattern pixel, alpha included; a half
  // covered one moves half way.
  fill.copy = true;
  Bitmap32 copy(10, 10, color32(255, 0, 0));
  fillPolygon(copy, FloatPolygon{rect(0, 0, 5.5f, 10)}, fill);
  EXPECT_EQ(copy.pixel(2, 2), color32(0, 0, 255, 100));
  const Color32 half = copy.pixel(5, 2);
  EXPECT_NEAR(int(redOf(half)), 127, 1);
  EXPECT_NEAR(int(blueOf(half)), 128, 1);
  // Halfway between the old alpha 255 and the pattern's 100 is 177.5.
  EXPECT_NEAR(int(alphaOf(half)), 177, 1);
  EXPECT_EQ(copy.pixel(7, 2), color32(255, 0, 0));
  // Blend with master alpha 128 over transparent: alpha 100 * 128 / 255.
  fill.copy = false;
  fill.masterAlpha = 128;
  Bitmap32 blended(10, 10);
  fillPolygon(blended, FloatPolygon{rect(0, 0, 10, 10)}, fill);
  EXPECT_NEAR(int(alphaOf(blended.pixel(3, 3))), 50, 1);
  // No pattern, no drawing.
  Bitmap32 untouched(4, 4, clWhite32);
  fillPolygon(untouched, FloatPolygon{rect(0, 0, 4, 4)}, PatternFill{});
  EXPECT_EQ(untouched.pixel(1, 1), clWhite32);
}

// Paints each pixel with its own position, x in red and y in green, and records every position
// requested. Wrong offsets therefore show up as wrong colours. Coordinates must stay below 256 to
// fit a channel.
class PositionColours : public SpanSource {
 public:
  void colors(int x, int y, int count, Color32* out) override {
    for (int i = 0; i < count; ++i) {
      out[i] = color32(std::uint8_t(x + i), std::uint8_t(y), 0);
      asked.insert({x + i, y});
    }
  }
  // A set, so it tells whether a pixel was asked for, not how often.
  std::set<std::pair<int, int>> asked;
};

TEST(PolygonFiller, SpanSourceIsAskedOnlyForCoveredPixels) {
  PositionColours source;
  Bitmap32 b(60, 30);
  // Two squares side by side with a gap: the gap's pixels are never asked for.
  fillPolygon(b, FloatPolygon{rect(2, 2, 12.5f, 20), rect(40, 5, 50, 25)}, source);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool covered = alphaOf(b.pixel(x, y)) != 0;
      // Checks both directions: no covered pixel was missed, and no empty one was requested.
      EXPECT_EQ(source.asked.count({x, y}) == 1, covered) << x << "," << y;
      if (covered) {
        // Holds for the half-covered column 12 too, since over a transparent bitmap coverage
        // lowers alpha and leaves the colour alone.
        EXPECT_EQ(redOf(b.pixel(x, y)), x);
        EXPECT_EQ(greenOf(b.pixel(x, y)), y);
      }
    }
  EXPECT_NEAR(int(alphaOf(b.pixel(12, 10))), 128, 1);
}

TEST(PolygonFiller, MaskOperations) {
  struct Case {
    MaskOp op;
    std::uint8_t before;
    std::uint8_t full;   // a fully covered pixel afterwards
    std::uint8_t half;   // a half covered pixel afterwards
  };
  // With a half coverage of 128, Over on 100 gives 100 + 155 * 128/255, about 178. Max takes the
  // larger of 128 and the old value. Erase keeps 127/255 of 200, about 100.
  const Case cases[] = {
      {MaskOp::Over, 0, 255, 128},   {MaskOp::Over, 100, 255, 178},  {MaskOp::Max, 100, 255, 128},
      {MaskOp::Max, 200, 255, 200},  {MaskOp::Erase, 200, 0, 100},   {MaskOp::Erase, 0, 0, 0},
  };
  for (const Case& c : cases) {
    AlphaMask m(10, 4, c.before);
    fillPolygonMask(m, FloatPolygon{rect(0, 0, 5.5f, 4)}, FillRule::NonZero, c.op);
    EXPECT_NEAR(int(m.at(2, 1)), int(c.full), 1) << int(c.op) << " " << int(c.before);
    EXPECT_NEAR(int(m.at(5, 1)), int(c.half), 1) << int(c.op) << " " << int(c.before);
    // Column 8 lies beyond the edge at 5.5, so no operation may change it.
    EXPECT_EQ(m.at(8, 1), c.before);
  }
}

TEST(ScanlineRasterizer, SweepsAgainWithAnotherRule) {
  struct Collect : CoverageSink {
    double sum = 0;
    void coverRow(int, int, int count, const std::uint8_t* c) override {
      for (int i = 0; i < count; ++i) sum += c[i] / 255.0;
    }
  };
  ScanlineRasterizer r(IntRect{0, 0, 100, 100});
  r.addPolygon(FloatPolygon{rect(10, 10, 40, 40), rect(20, 20, 30, 30)});
  Collect nonZero, evenOdd;
  r.sweep(FillRule::NonZero, true, nonZero);
  // A sweep does not use up the added edges, so the same polygons can be swept again under another
  // rule. The inner 10 x 10 square has winding 2: non-zero fills it for 900 in all, even-odd
  // leaves it out for 800.
  r.sweep(FillRule::EvenOdd, true, evenOdd);
  EXPECT_NEAR(nonZero.sum, 900, 0.01);
  EXPECT_NEAR(evenOdd.sum, 800, 0.01);
  r.reset(IntRect{0, 0, 100, 100});
  EXPECT_TRUE(r.empty());
}

TEST(ScanlineRasterizer, RowsComeInChunksOfCoveredPixelsOnly) {
  // Three rectangles side by side, the last running on past the right edge:
  // every row of them comes as three chunks holding no empty pixel, the
  // middle one starting with a half-covered pixel, the last one reaching to
  // the edge.
  struct Chunk {
    int y, x, count;
    bool hasEmpty;
    double sum;
  };
  struct Collect : CoverageSink {
    std::vector<Chunk> chunks;
    void coverRow(int y, int x, int count, const std::uint8_t* c) override {
      Chunk k{y, x, count, false, 0};
      for (int i = 0; i < count; ++i) {
        // Once set it stays set, so one zero anywhere in the chunk is remembered.
        k.hasEmpty = k.hasEmpty || c[i] == 0;
        k.sum += c[i] / 255.0;
      }
      chunks.push_back(k);
    }
  };
  ScanlineRasterizer r(IntRect{0, 0, 60, 20});
  r.addPolygon(FloatPolygon{rect(2, 2, 10, 10), rect(20.5f, 2, 30, 10), rect(45, 2, 100, 10)});
  Collect sink;
  r.sweep(FillRule::NonZero, true, sink);
  // ASSERT, because the loop below relies on eight rows of three chunks each.
  ASSERT_EQ(sink.chunks.size(), 3u * 8u);
  // The second rectangle starts at 20.5, so its chunk begins at pixel 20 and has 10 pixels but
  // sums to 9.5. The third would run to 100 and is cut at 60, leaving 15.
  const int xs[] = {2, 20, 45}, counts[] = {8, 10, 15};
  const double sums[] = {8, 9.5, 15};
  for (std::size_t i = 0; i < sink.chunks.size(); ++i) {
    const Chunk& k = sink.chunks[i];
    // Chunks are expected row by row from the top and left to right within a row, so i / 3 is the
    // row and i % 3 the rectangle.
    EXPECT_EQ(k.y, 2 + int(i / 3)) << i;
    EXPECT_EQ(k.x, xs[i % 3]) << i;
    EXPECT_EQ(k.count, counts[i % 3]) << i;
    EXPECT_FALSE(k.hasEmpty) << i;
    EXPECT_NEAR(k.sum, sums[i % 3], 0.01) << i;
  }
}

TEST(PolygonFiller, AFillLeavesNothingBehindForTheNext) {
  // The fill calls keep their working buffers from call to call: a small
  // fill after a big one with another clip comes out as it did before it.
  FloatContour star;
  for (int i = 0; i < 7; ++i) {
    // Steps of 6 pi / 7 go round three times in seven points, giving a self-crossing star with
    // holes under even-odd, where leftover state would easily show.
    const double a = i * 6 * kPi / 7;
    star.push_back({float(16 + 14 * std::cos(a)), float(16 + 14 * std::sin(a))});
  }
  AlphaMask before(32, 32), after(32, 32), big(300, 200);
  fillPolygonMask(before, FloatPolygon{star}, FillRule::EvenOdd);
  // Differs from the small fill in size, rule and shape, and its rectangle starts left of the
  // mask, so the fills on either side of it share little.
  fillPolygonMask(big, FloatPolygon{rect(-10, 3.3f, 290.7f, 190), star}, FillRule::NonZero);
  fillPolygonMask(after, FloatPolygon{star}, FillRule::EvenOdd);
  int differ = 0, covered = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      differ += before.at(x, y) != after.at(x, y);
      covered += before.at(x, y) != 0;
    }
  EXPECT_EQ(differ, 0);
  // Without this, two empty masks would also count as equal.
  EXPECT_GT(covered, 200);
}

}  // namespace
}  // namespace zt::raster
