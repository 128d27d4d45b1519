#include "platform/raster/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "platform/raster/polygon_filler.h"

namespace zt::raster {
namespace {

constexpr double kPi = std::numbers::pi;

// Covered area of a polygon filled into a 200 x 200 mask.
double filledArea(const FloatPolygon& poly, FillRule rule) {
  AlphaMask m(200, 200);
  fillPolygonMask(m, poly, rule);
  return double(m.total()) / 255.0;
}

std::uint8_t filledAt(const FloatPolygon& poly, FillRule rule, int x, int y) {
  AlphaMask m(200, 200);
  fillPolygonMask(m, poly, rule);
  return m.at(x, y);
}

StrokeStyle pen(float width, JoinStyle join, EndStyle end, float miterLimit = 4) {
  StrokeStyle s;
  s.width = width;
  s.join = join;
  s.end = end;
  s.miterLimit = miterLimit;
  return s;
}

TEST(Outline, SegmentAreaMatchesEachCap) {
  const double w = 10, len = 40, h = w / 2;
  struct Case {
    EndStyle end;
    double area;
  };
  const Case cases[] = {
      {EndStyle::Butt, w * len},
      {EndStyle::Square, w * (len + w)},
      {EndStyle::Round, w * len + kPi * h * h},
  };
  for (const Case& c : cases) {
    for (double degrees : {0.0, 30.0, 90.0, 135.0}) {
      const double a = degrees * kPi / 180;
      const FloatContour line{{100, 100}, {float(100 + len * std::cos(a)), float(100 + len * std::sin(a))}};
      const FloatPolygon outline = outlinePolyline(line, pen(float(w), JoinStyle::Bevel, c.end));
      ASSERT_EQ(outline.size(), 1u);
      EXPECT_NEAR(std::fabs(signedArea(outline)), c.area, 0.002 * c.area) << int(c.end) << " at " << degrees;
      for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd})
        EXPECT_NEAR(filledArea(outline, rule), c.area, 0.005 * c.area) << int(c.end) << " at " << degrees;
    }
  }
}

TEST(Outline, RightAngleJoinsAddTheirCornerPiece) {
  // (L, 0) then down to (L, L): two bars of w x L sharing an h x h square,
  // plus what the join adds at the outer corner.
  const double len = 40, w = 10, h = w / 2;
  const double base = 2 * len * w - h * h;
  struct Case {
    JoinStyle join;
    float miterLimit;
    double area;
  };
  const Case cases[] = {
      {JoinStyle::Bevel, 4, base + h * h / 2},
      {JoinStyle::Miter, 4, base + h * h},
      {JoinStyle::Miter, 1.2f, base + h * h / 2},  // sqrt 2 is beyond the limit: bevelled
      {JoinStyle::Round, 4, base + kPi * h * h / 4},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      FloatContour line{{50, 50}, {float(50 + len), 50}, {float(50 + len), float(50 + len)}};
      if (reversed) std::reverse(line.begin(), line.end());
      const FloatPolygon outline = outlinePolyline(line, pen(float(w), c.join, EndStyle::Butt, c.miterLimit));
      ASSERT_EQ(outline.size(), 1u);
      EXPECT_NEAR(std::fabs(signedArea(outline)), c.area, 0.002 * c.area) << int(c.join) << " " << reversed;
      for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd})
        EXPECT_NEAR(filledArea(outline, rule), c.area, 0.005 * c.area) << int(c.join) << " " << reversed;
    }
  }
}

TEST(Outline, ClosedSquareGivesARingUnderBothRules) {
  const double side = 100, w = 10, h = w / 2;
  const double mitered = (side + w) * (side + w) - (side - w) * (side - w);
  struct Case {
    JoinStyle join;
    double area;
  };
  const Case cases[] = {
      {JoinStyle::Miter, mitered},
      {JoinStyle::Bevel, mitered - 4 * h * h / 2},
      {JoinStyle::Round, mitered - 4 * (h * h - kPi * h * h / 4)},
  };
  // Clockwise, counter-clockwise and with the first point repeated at the end.
  const FloatContour square{{50, 50}, {150, 50}, {150, 150}, {50, 150}};
  const FloatContour backwards(square.rbegin(), square.rend());
  FloatContour repeated = square;
  repeated.push_back(square.front());
  for (const Case& c : cases) {
    for (const FloatContour* contour : {&square, &backwards, static_cast<const FloatContour*>(&repeated)}) {
      const FloatPolygon ring = outlinePolyline(*contour, pen(float(w), c.join, EndStyle::Closed));
      ASSERT_EQ(ring.size(), 2u);
      // Outer edge first, inner edge wound the other way.
      EXPECT_GT(std::fabs(signedArea(ring[0])), std::fabs(signedArea(ring[1])));
      EXPECT_LT(signedArea(ring[0]) * signedArea(ring[1]), 0);
      if (c.join == JoinStyle::Miter) {
        EXPECT_NEAR(std::fabs(signedArea(ring[0])), 110.0 * 110.0, 0.5);
      }
      for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        EXPECT_NEAR(filledArea(ring, rule), c.area, 0.003 * c.area) << int(c.join);
        EXPECT_EQ(filledAt(ring, rule, 100, 100), 0);
        EXPECT_EQ(filledAt(ring, rule, 100, 51), 255);
      }
    }
  }
}

TEST(Outline, DegenerateInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const double w = 10, h = 5;
  struct Case {
    const char* name;
    FloatContour points;
    StrokeStyle style;
    double area;
  };
  const Case cases[] = {
      {"repeated points", {{50, 50}, {50, 50}, {90, 50}, {90, 50}, {90, 50}}, pen(10, JoinStyle::Miter, EndStyle::Butt), 400},
      {"non-finite points", {{50, 50}, {nan, 3}, {90, 50}}, pen(10, JoinStyle::Miter, EndStyle::Butt), 400},
      {"point, round", {{50, 50}, {50, 50}}, pen(10, JoinStyle::Bevel, EndStyle::Round), kPi * h * h},
      {"point, square", {{50, 50}}, pen(10, JoinStyle::Bevel, EndStyle::Square), w * w},
      {"point, butt", {{50, 50}}, pen(10, JoinStyle::Bevel, EndStyle::Butt), 0},
      {"point, closed", {{50, 50}}, pen(10, JoinStyle::Round, EndStyle::Closed), 0},
      {"no points", {}, pen(10, JoinStyle::Round, EndStyle::Round), 0},
      {"zero width", {{50, 50}, {90, 50}}, pen(0, JoinStyle::Round, EndStyle::Round), 0},
      {"negative width", {{50, 50}, {90, 50}}, pen(-3, JoinStyle::Round, EndStyle::Round), 0},
      {"closed pair, round", {{50, 50}, {90, 50}}, pen(10, JoinStyle::Round, EndStyle::Closed), 400 + kPi * h * h},
      {"closed pair, miter", {{50, 50}, {90, 50}}, pen(10, JoinStyle::Miter, EndStyle::Closed), 400},
      // Straight back over itself: the turn gets the join, the rest is one bar.
      {"turn back, round", {{50, 50}, {90, 50}, {60, 50}}, pen(10, JoinStyle::Round, EndStyle::Butt), 400 + kPi * h * h / 2},
      {"turn back, bevel", {{50, 50}, {90, 50}, {60, 50}}, pen(10, JoinStyle::Bevel, EndStyle::Butt), 400},
      {"turn back, miter", {{50, 50}, {90, 50}, {60, 50}}, pen(10, JoinStyle::Miter, EndStyle::Square), 450},
  };
  for (const Case& c : cases) {
    const FloatPolygon outline = outlinePolyline(c.points, c.style);
    if (c.area == 0) {
      EXPECT_NEAR(filledArea(outline, FillRule::NonZero), 0, 1e-9) << c.name;
      continue;
    }
    EXPECT_NEAR(filledArea(outline, FillRule::NonZero), c.area, 0.005 * c.area) << c.name;
  }
}

TEST(Outline, WildValuesGiveFinitePointsOrNothing) {
  const float big = 3e38f, inf = std::numeric_limits<float>::infinity();
  const FloatContour lines[] = {
      {{-big, -big}, {big, big}, {-big, big}},
      {{0, 0}, {1e-30f, 0}, {2e-30f, 1e-30f}, {10, 10}},
      {{0, 0}, {inf, 0}, {10, 0}, {10, 10}},
  };
  for (float width : {1e-20f, 4.0f, 1e30f, inf}) {
    for (JoinStyle join : {JoinStyle::Bevel, JoinStyle::Miter, JoinStyle::Round}) {
      for (EndStyle end : {EndStyle::Butt, EndStyle::Square, EndStyle::Round, EndStyle::Closed}) {
        for (const FloatContour& line : lines) {
          const FloatPolygon outline = outlinePolyline(line, pen(width, join, end));
          std::size_t points = 0;
          for (const FloatContour& c : outline) points += c.size();
          EXPECT_LE(points, 100000u);
          // Whatever comes out can be filled.
          AlphaMask m(20, 20);
          fillPolygonMask(m, outline, FillRule::NonZero);
          if (width == 4.0f && &line == &lines[2] && end == EndStyle::Butt) {
            EXPECT_EQ(m.at(10, 5), 255);  // the infinite point is skipped
          }
        }
      }
    }
  }
}

TEST(Outline, ManyShortSegmentsOfACircle) {
  // A circle of radius 30 as 720 tiny segments, stroked 4 wide: a ring of
  // area 4 pi R h whatever the join.
  FloatContour points;
  for (int i = 0; i < 720; ++i) {
    const double a = 2 * kPi * i / 720;
    points.push_back({float(100 + 30 * std::cos(a)), float(100 + 30 * std::sin(a))});
  }
  const double ring = 4 * kPi * 30 * 2;
  for (JoinStyle join : {JoinStyle::Bevel, JoinStyle::Miter, JoinStyle::Round}) {
    const FloatPolygon outline = outlinePolyline(points, pen(4, join, EndStyle::Closed));
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd})
      EXPECT_NEAR(filledArea(outline, rule), ring, 0.005 * ring) << int(join);
  }
}

// Inside the pen's sweep: within half the width of some segment.
bool nearPolyline(const FloatContour& pts, double x, double y, double h) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const double ax = pts[i].x, ay = pts[i].y, bx = pts[i + 1].x, by = pts[i + 1].y;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - x, ey = ay + t * dy - y;
    if (ex * ex + ey * ey <= h * h) return true;
  }
  return false;
}

TEST(Outline, RoundPenCoversExactlyItsSweepUnderNonZero) {
  // With round joins and caps the outline is the set of points within half
  // the width of the polyline, however it turns, doubles back or crosses.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(20.0f, 60.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int round = 0; round < 9; ++round) {
    FloatContour pts;
    // Long strides, steps about as long as the pen is wide, and steps far
    // shorter than that (a jittery, sharply turning line).
    const int kind = round % 3;
    const int n = kind == 2 ? 40 : 3 + round;
    const float stride = kind == 1 ? 3.0f : 0.3f;
    for (int i = 0; i < n; ++i) {
      if (kind != 0 && i > 0) pts.push_back({pts.back().x + stride * unit(rng), pts.back().y + stride * unit(rng)});
      else pts.push_back({coord(rng), coord(rng)});
    }
    const double w = 3 + round;
    const FloatPolygon outline = outlinePolyline(pts, pen(float(w), JoinStyle::Round, EndStyle::Round));
    AlphaMask m(80, 80);
    fillPolygonMask(m, outline, FillRule::NonZero);
    int off = 0;
    double got = 0, expected = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        int in = 0;
        for (int sy = 0; sy < 8; ++sy)
          for (int sx = 0; sx < 8; ++sx) in += nearPolyline(pts, x + (sx + 0.5) / 8, y + (sy + 0.5) / 8, w / 2);
        const double ref = in / 64.0, cov = m.at(x, y) / 255.0;
        got += cov;
        expected += ref;
        if (std::fabs(ref - cov) > 0.08) ++off;
      }
    EXPECT_EQ(off, 0) << "round " << round;
    EXPECT_NEAR(got, expected, 0.005 * expected) << "round " << round;
  }
}

TEST(Outline, EveryContourOfAPolygon) {
  const FloatPolygon two{{{10, 10}, {50, 10}}, {{10, 50}, {50, 50}}};
  const FloatPolygon open = outlinePolygon(two, pen(4, JoinStyle::Bevel, EndStyle::Butt));
  EXPECT_EQ(open.size(), 2u);
  EXPECT_NEAR(filledArea(open, FillRule::NonZero), 2 * 40 * 4, 1);
  const FloatPolygon squares{{{10, 10}, {30, 10}, {30, 30}, {10, 30}}, {{60, 60}, {90, 60}, {90, 90}, {60, 90}}};
  const FloatPolygon rings = outlinePolygon(squares, pen(2, JoinStyle::Miter, EndStyle::Closed));
  EXPECT_EQ(rings.size(), 4u);
  EXPECT_NEAR(filledArea(rings, FillRule::EvenOdd), (22 * 22 - 18 * 18) + (32 * 32 - 28 * 28), 1);
}

TEST(Outline, GrowWidensTheShapeOnEverySide) {
  const FloatContour square{{40, 40}, {60, 40}, {60, 60}, {40, 60}};  // 20 x 20
  const FloatContour backwards(square.rbegin(), square.rend());
  struct Case {
    JoinStyle join;
    double area;
  };
  const Case cases[] = {
      {JoinStyle::Miter, 26.0 * 26.0},
      {JoinStyle::Bevel, 26.0 * 26.0 - 4 * 4.5},
      {JoinStyle::Round, 400 + 4 * 20 * 3 + kPi * 9},
  };
  for (const Case& c : cases) {
    for (const FloatContour* contour : {&square, &backwards}) {
      const FloatPolygon grown = growPolygon(FloatPolygon{*contour}, 3, c.join);
      EXPECT_NEAR(filledArea(grown, FillRule::NonZero), c.area, 0.005 * c.area) << int(c.join);
      EXPECT_EQ(filledAt(grown, FillRule::NonZero, 50, 50), 255);
      EXPECT_EQ(filledAt(grown, FillRule::NonZero, 37, 50), 255);
      EXPECT_EQ(filledAt(grown, FillRule::NonZero, 35, 50), 0);
    }
  }
  // A ring-shaped glyph (outer contour one way, its hole the other): the hole
  // shrinks while the outside grows.
  const FloatContour hole{{60, 60}, {60, 80}, {80, 80}, {80, 60}};
  const FloatContour outer{{50, 50}, {90, 50}, {90, 90}, {50, 90}};
  const FloatPolygon glyph{outer, hole};
  ASSERT_LT(signedArea(outer) * signedArea(hole), 0);
  const FloatPolygon grown = growPolygon(glyph, 2, JoinStyle::Miter);
  EXPECT_NEAR(filledArea(grown, FillRule::NonZero), 44.0 * 44.0 - 16.0 * 16.0, 2);
  EXPECT_EQ(filledAt(grown, FillRule::NonZero, 70, 70), 0);
  EXPECT_EQ(filledAt(grown, FillRule::NonZero, 61, 70), 255);
  // Nothing to grow by.
  EXPECT_EQ(growPolygon(glyph, 0, JoinStyle::Round), glyph);
  EXPECT_EQ(growPolygon(glyph, -1, JoinStyle::Round), glyph);
}

}  // namespace
}  // namespace zt::raster
