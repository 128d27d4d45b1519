/*
 * Checks the easing functions that turn a time within a span into a value between two ends, and
 * the position easing that moves a point along a path with the same progress. A table holds the
 * shaped progress of the modes at four times; the main test runs it over two spans and compares
 * names and ordinals as well. The other tests cover hand-calculated points, times outside the
 * span, ordinals without a mode, copying, and the paths. Ordinals matter because modes are also
 * made from stored numbers.
 */
#include "engine/animation/easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace zt::engine {
namespace {

// One mode with its expected results. A row's place in kModes must equal the mode's ordinal, as
// the first test compares the two, so a new mode goes in at its ordinal and not simply at the end.
struct ModeRow {
  TVrxEasingMode mode;
  std::string_view name;
  std::array<double, 4> progress;  // shaped progress at kTimes
};

// Fractions of the span, two of them above one half so that two-part modes show both halves. For
// QuadInOut, 0.2 lies in the first half and gives 0.4 * 0.4 / 2 = 0.08; for QuadOutIn, 0.8 lies in
// the second and gives 0.5 + 0.6 * 0.6 / 2 = 0.68.
constexpr std::array<double, 4> kTimes = {0.2, 0.5, 0.8, 0.95};

// Every mode in ordinal order, with its shaped progress computed separately
// from the equations. The times reach every branch of the bounce core and
// both halves of the in-out and out-in forms.
constexpr std::array<ModeRow, kEasingModeCount> kModes = {{
    {TVrxEasingMode::em_Linear, "Linear", {0.2000000, 0.5000000, 0.8000000, 0.9500000}},
    {TVrxEasingMode::em_BackIn, "BackIn", {-0.0144000, 0.0375000, 0.4224000, 0.8257875}},
    {TVrxEasingMode::em_BackOut, "BackOut", {0.5776000, 0.9625000, 1.0144000, 1.0015375}},
    {TVrxEasingMode::em_BackInOut, "BackInOut", {-0.0192400, 0.5000000, 1.0192400, 1.0043038}},
    {TVrxEasingMode::em_BackOutIn, "BackOutIn", {0.4424000, 0.5000000, 0.5576000, 0.8361500}},
    {TVrxEasingMode::em_BounceIn, "BounceIn", {0.0780000, 0.3046875, 0.6975000, 0.9810937}},
    {TVrxEasingMode::em_BounceOut, "BounceOut", {0.3025000, 0.6953125, 0.9220000, 0.9798906}},
    {TVrxEasingMode::em_BounceInOut, "BounceInOut", {0.1478750, 0.5000000, 0.8521250, 0.9922812}},
    {TVrxEasingMode::em_BounceOutIn, "BounceOutIn", {0.3830000, 0.5000000, 0.6170000, 0.9621875}},
    {TVrxEasingMode::em_CircIn, "CircIn", {0.0202041, 0.1339746, 0.4000000, 0.6877501}},
    {TVrxEasingMode::em_CircOut, "CircOut", {0.6000000, 0.8660254, 0.9797959, 0.9987492}},
    {TVrxEasingMode::em_CircInOut, "CircInOut", {0.0417424, 0.5000000, 0.9582576, 0.9974937}},
    {TVrxEasingMode::em_CircOutIn, "CircOutIn", {0.4000000, 0.5000000, 0.6000000, 0.7820551}},
    {TVrxEasingMode::em_CubicIn, "CubicIn", {0.0080000, 0.1250000, 0.5120000, 0.8573750}},
    {TVrxEasingMode::em_CubicOut, "CubicOut", {0.4880000, 0.8750000, 0.9920000, 0.9998750}},
    {TVrxEasingMode::em_CubicInOut, "CubicInOut", {0.0320000, 0.5000000, 0.9680000, 0.9995000}},
    {TVrxEasingMode::em_CubicOutIn, "CubicOutIn", {0.3920000, 0.5000000, 0.6080000, 0.8645000}},
    {TVrxEasingMode::em_ExpoIn, "ExpoIn", {0.0029062, 0.0302500, 0.2490000, 0.7061068}},
    {TVrxEasingMode::em_ExpoOut, "ExpoOut", {0.7507500, 0.9697187, 0.9970898, 0.9996176}},
    {TVrxEasingMode::em_ExpoInOut, "ExpoInOut", {0.0073125, 0.5002500, 0.9926836, 0.9995229}},
    {TVrxEasingMode::em_ExpoOutIn, "ExpoOutIn", {0.4692187, 0.5000000, 0.5307500, 0.7495000}},
    {TVrxEasingMode::em_QuadIn, "QuadIn", {0.0400000, 0.2500000, 0.6400000, 0.9025000}},
    {TVrxEasingMode::em_QuadOut, "QuadOut", {0.3600000, 0.7500000, 0.9600000, 0.9975000}},
    {TVrxEasingMode::em_QuadInOut, "QuadInOut", {0.0800000, 0.5000000, 0.9200000, 0.9950000}},
    {TVrxEasingMode::em_QuadOutIn, "QuadOutIn", {0.3200000, 0.5000000, 0.6800000, 0.9050000}},
    {TVrxEasingMode::em_QuartIn, "QuartIn", {0.0016000, 0.0625000, 0.4096000, 0.8145062}},
    {TVrxEasingMode::em_QuartOut, "QuartOut", {0.5904000, 0.9375000, 0.9984000, 0.9999938}},
    {TVrxEasingMode::em_QuartInOut, "QuartInOut", {0.0128000, 0.5000000, 0.9872000, 0.9999500}},
    {TVrxEasingMode::em_QuartOutIn, "QuartOutIn", {0.4352000, 0.5000000, 0.5648000, 0.8280500}},
    {TVrxEasingMode::em_QuintIn, "QuintIn", {0.0003200, 0.0312500, 0.3276800, 0.7737809}},
    {TVrxEasingMode::em_QuintOut, "QuintOut", {0.6723200, 0.9687500, 0.9996800, 0.9999997}},
    {TVrxEasingMode::em_QuintInOut, "QuintInOut", {0.0051200, 0.5000000, 0.9948800, 0.9999950}},
    {TVrxEasingMode::em_QuintOutIn, "QuintOutIn", {0.4611200, 0.5000000, 0.5388800, 0.7952450}},
    {TVrxEasingMode::em_SineIn, "SineIn", {0.0489435, 0.2928932, 0.6909830, 0.9215409}},
    {TVrxEasingMode::em_SineOut, "SineOut", {0.3090170, 0.7071068, 0.9510565, 0.9969173}},
    {TVrxEasingMode::em_SineInOut, "SineInOut", {0.0954915, 0.5000000, 0.9045085, 0.9938442}},
    {TVrxEasingMode::em_SineOutIn, "SineOutIn", {0.2938926, 0.5000000, 0.7061074, 0.9217828}},
    {TVrxEasingMode::em_ElasticIn, "ElasticIn", {-0.0039062, 0.0120234, 0.3236184, 0.8081095}},
    {TVrxEasingMode::em_ElasticOut, "ElasticOut", {0.9700651, 1.0359411, 1.0039062, 1.0005110}},
    {TVrxEasingMode::em_ElasticInOut, "ElasticInOut", {-0.0009355, 0.5000000, 1.0101131, 1.0005918}},
    {TVrxEasingMode::em_ElasticOutIn, "ElasticOutIn", {0.5750000, 0.5000000, 0.5750000, 0.9605799}},
    {TVrxEasingMode::em_CurveIn, "CurveIn", {0.0420246, 0.3939340, 0.8000000, 0.9500000}},
    {TVrxEasingMode::em_CurveOut, "CurveOut", {0.2000000, 0.3939340, 0.3909424, 0.4607705}},
    {TVrxEasingMode::em_CurveSine, "CurveSine", {-0.3090170, 0.5000000, 1.3090170, 1.4876883}},
    {TVrxEasingMode::em_CurveCosine, "CurveCosine", {1.0877853, 1.5000000, 1.0877853, 0.6564345}},
}};

TEST(Easing, EveryModeInOrdinalOrderWithItsNameAndShape) {
  const TVrxEasing easing;
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    const ModeRow& row = kModes[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(static_cast<std::size_t>(row.mode), i);
    // The member table and the free function must agree on the name.
    EXPECT_EQ(easing.mStr[i], row.name);
    EXPECT_EQ(EasingModeName(row.mode), row.name);

    TVrxEasing e;
    e.mMode = row.mode;
    for (std::size_t j = 0; j < kTimes.size(); ++j) {
      const double t = kTimes[j];
      SCOPED_TRACE(t);
      // Over 0 to 1 in both time and value the result is the shaped progress itself. The tolerance
      // leaves room for the table's seven decimals.
      EXPECT_NEAR(e.CallValue(t, 0, 1, 0, 1), row.progress[j], 1e-6);
      // Another span and other values: start + (end - start) * progress.
      EXPECT_NEAR(e.CallValue(2 + 2 * t, 2, 4, 10, 30), 10 + 20 * row.progress[j], 2e-5);
      // Equal values hold at every time, also for the modes that overshoot.
      EXPECT_EQ(e.CallValue(2 + 2 * t, 2, 4, 7.5, 7.5), 7.5);
    }
    // The ends are answered before any shaping.
    EXPECT_EQ(e.CallValue(2, 2, 4, 10, 30), 10);
    // Times before the span give the start value and times after it the end value, exactly. This
    // has to be decided apart from the curve, since CurveSine tends to half the distance below the
    // start.
    EXPECT_EQ(e.CallValue(1, 2, 4, 10, 30), 10);
    EXPECT_EQ(e.CallValue(4, 2, 4, 10, 30), 30);
    EXPECT_EQ(e.CallValue(9, 2, 4, 10, 30), 30);
  }
}

TEST(Easing, HandCheckedValues) {
  using M = TVrxEasingMode;
  // Single points worked out by hand, as a check on the table. CircIn at 0.5 is 1 - sqrt(1 - 0.25)
  // = 0.13397, and BackInOut at 0.25 and 0.75 mirror each other, adding up to 1.
  struct Case {
    M mode;
    double t;
    double expected;
  };
  // BounceOutIn at 0.75 / 2.75 is 0.175, which is not half of BounceOut's 0.675 at twice that
  // time. The one cannot be replaced by a halved call of the other without changing these results.
  const Case cases[] = {
      {M::em_BackIn, 0.5, 0.0375},
      {M::em_BackInOut, 0.25, -0.00422},
      {M::em_BackInOut, 0.75, 1.00422},
      {M::em_BounceOut, 1.5 / 2.75, 0.675},
      {M::em_BounceOutIn, 0.75 / 2.75, 0.175},
      {M::em_CircIn, 0.5, 0.13397},
      {M::em_ExpoIn, 0.5, 0.03025},
      {M::em_ExpoOut, 0.5, 0.96972},
      {M::em_ElasticOut, 0.25, 1.02388},
      {M::em_CurveIn, 0.5, 0.39393},
      {M::em_CurveOut, 0.999, 0.4992},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EasingModeName(c.mode));
    SCOPED_TRACE(c.t);
    TVrxEasing e;
    e.mMode = c.mode;
    // The expected values are rounded to as few as four decimals, hence a wider tolerance than for
    // the table.
    EXPECT_NEAR(e.CallValue(c.t, 0, 1, 0, 1), c.expected, 1e-4);
  }
}

TEST(Easing, CurveModesLeaveTheRangeAndCurveOutJumpsAtTheEnd) {
  TVrxEasing e;
  e.mMode = TVrxEasingMode::em_CurveOut;
  // 4.998 is 0.999 of the way from 3 to 5. The curve has only come to about 0.4992 there, so the
  // value is near 19.98 and then jumps to 30 at the end time.
  EXPECT_NEAR(e.CallValue(4.998, 3, 5, 10, 30), 10 + 20 * 0.4992, 20 * 1e-4);
  EXPECT_EQ(e.CallValue(5, 3, 5, 10, 30), 30);

  // Just after the start the sine curve sits half the distance below the start.
  e.mMode = TVrxEasingMode::em_CurveSine;
  // Progress here is 0.0000005, where the shape is close to -0.5: 10 - 0.5 * 20 = 0. At exactly 3
  // the answer would be the start value, 10.
  EXPECT_NEAR(e.CallValue(3.000001, 3, 5, 10, 30), 0, 1e-3);
}

TEST(Easing, BytesAboveTheLastModeActAsLinear) {
  // 45 is the first number after em_CurveCosine, and 255 is the largest a byte can hold.
  for (int ordinal : {45, 46, 100, 255}) {
    SCOPED_TRACE(ordinal);
    TVrxEasing e;
    e.mMode = static_cast<TVrxEasingMode>(ordinal);
    EXPECT_DOUBLE_EQ(e.CallValue(0.3, 0, 1, 0, 1), 0.3);
    // A quarter of the way from 2 to 6, so 10 + 20 * 0.25 = 15.
    EXPECT_DOUBLE_EQ(e.CallValue(3, 2, 6, 10, 30), 15);
    // An ordinal without a mode has an empty name; the name table must not be read past its end.
    EXPECT_EQ(EasingModeName(e.mMode), "");
  }
}

TEST(Easing, StoredOrdinalsAreBoundsChecked) {
  using M = TVrxEasingMode;
  // 256 + 35 would turn into 35, SineInOut, if it were cut to a byte before the check. It has to
  // come out as Linear, so the range is tested on the full 64-bit number.
  const struct {
    std::int64_t ordinal;
    M mode;
  } cases[] = {
      {0, M::em_Linear},           {1, M::em_BackIn},       {35, M::em_SineInOut},
      {44, M::em_CurveCosine},     {45, M::em_Linear},      {-1, M::em_Linear},
      {256 + 35, M::em_Linear},    {1LL << 40, M::em_Linear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ordinal);
    EXPECT_EQ(EasingModeFromOrdinal(c.ordinal), c.mode);
  }
}

TEST(Easing, NewEasingIsSineInOutAndCopyTakesTheMode) {
  TVrxEasing a;
  EXPECT_EQ(a.mMode, TVrxEasingMode::em_SineInOut);
  // The default differs from the fallback: a new easing is SineInOut, while a stored ordinal out
  // of range becomes Linear.
  EXPECT_EQ(static_cast<int>(a.mMode), 35);

  TVrxEasing b;
  b.mMode = TVrxEasingMode::em_BounceOut;
  a.Copy(b);
  EXPECT_EQ(a.mMode, TVrxEasingMode::em_BounceOut);
}

TEST(PositionEasing, StartsLinearAndIgnoresCopy) {
  TVrxPositionEasing p;
  EXPECT_EQ(p.mMode, TVrxEasingMode::em_Linear);
  TVrxEasing other;
  other.mMode = TVrxEasingMode::em_QuadIn;
  p.Copy(other);
  // Copying from a plain easing leaves the position easing's own mode alone; a test that wants
  // another mode sets mMode directly, as the last one does.
  EXPECT_EQ(p.mMode, TVrxEasingMode::em_Linear);
  EXPECT_EQ(p.mMovingStr[0], "Line");
  EXPECT_EQ(p.mMovingStr[6], "Spring");
}

TEST(PositionEasing, PointsAlongThePaths) {
  using P = TVrxMovingMode;
  // Both coordinates of the point at 45 degrees on the circle of radius 5 that runs through (3, 4)
  // and (4, 3), about 3.5355.
  const double r = 5 / std::sqrt(2.0);
  const struct {
    P path;
    double v1;
    double x0, y0, x1, y1;
    double midX, midY;  // the point half way with linear progress
  } cases[] = {
      // A straight line.
      {P::em_MovingLine, 0, 1, 2, 5, -2, 3, 0},
      // An arc about the origin from (3, 4) to (4, 3): half way is at 45 degrees.
      {P::em_MovingMinArc, 0, 3, 4, 4, 3, r, r},
      // A spring from (1, 0) into the origin turning by pi: half way it has
      // turned a quarter and closed half the distance.
      {P::em_MovingSpring, std::numbers::pi, 1, 0, 0, 0, 0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.path));
    TVrxPositionEasing p;
    // The start and end points go in last. Of the four numbers before them only the first varies
    // here; for the spring it is the angle to turn by.
    p.Init(c.path, c.v1, 0, 0, 0, c.x0, c.y0, c.x1, c.y1);
    double x = 0;
    double y = 0;
    p.CallValue(2, 2, 4, x, y);
    // The ends must be hit exactly, without rounding from the path's arithmetic; only the middle
    // point gets a tolerance.
    EXPECT_EQ(x, c.x0);
    EXPECT_EQ(y, c.y0);
    // Time 3 is half way through the span 2 to 4, and a new position easing is linear, so the
    // progress is 0.5.
    p.CallValue(3, 2, 4, x, y);
    EXPECT_NEAR(x, c.midX, 1e-9);
    EXPECT_NEAR(y, c.midY, 1e-9);
    p.CallValue(4, 2, 4, x, y);
    EXPECT_EQ(x, c.x1);
    EXPECT_EQ(y, c.y1);
  }
}

TEST(PositionEasing, EasedProgressAndEllipsesPlaceNoPoint) {
  TVrxPositionEasing p;
  p.mMode = TVrxEasingMode::em_QuadIn;
  p.Init(TVrxMovingMode::em_MovingLine, 0, 0, 0, 0, 0, 0, 8, 4);
  double x = 0;
  double y = 0;
  p.CallValue(0.5, 0, 1, x, y);
  // QuadIn makes 0.25 of the half-way time, so the point is a quarter along the line to (8, 4).
  EXPECT_DOUBLE_EQ(x, 2);
  EXPECT_DOUBLE_EQ(y, 1);

  for (TVrxMovingMode path : {TVrxMovingMode::em_MovingMinEllipse, TVrxMovingMode::em_MovingMaxEllipse}) {
    p.Init(path, 2, 0, 0, 0, 3, 4, 4, 3);
    // Marker values that no path would give here. For the two ellipse paths CallValue writes
    // neither coordinate, so a caller keeps whatever it passed in and must set both beforehand.
    x = -7;
    y = -9;
    p.CallValue(0.5, 0, 1, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -9);
  }
}

}  // namespace
}  // namespace zt::engine
