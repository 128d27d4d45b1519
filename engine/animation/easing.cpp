/*
 * Maps elapsed time to eased values and to positions along a path. EaseProgress picks a curve for
 * normalized time t, and TVrxEasing::CallValue scales its result between two numbers.
 * TVrxPositionEasing needs Init first: it stores the end points and derives the angles and radius
 * from which CallValue computes X and Y. Both CallValue methods return the given end points
 * outside the time span, so a curve need not land exactly on 0 or 1.
 */
#include "engine/animation/easing.h"

#include "engine/gpu/vectors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zt::engine {

// EasingModeName indexes this table with the enum value, so the order must follow TVrxEasingMode.
const std::array<std::string_view, kEasingModeCount> kEasingModeNames = {
    "Linear",
    "BackIn", "BackOut", "BackInOut", "BackOutIn",
    "BounceIn", "BounceOut", "BounceInOut", "BounceOutIn",
    "CircIn", "CircOut", "CircInOut", "CircOutIn",
    "CubicIn", "CubicOut", "CubicInOut", "CubicOutIn",
    "ExpoIn", "ExpoOut", "ExpoInOut", "ExpoOutIn",
    "QuadIn", "QuadOut", "QuadInOut", "QuadOutIn",
    "QuartIn", "QuartOut", "QuartInOut", "QuartOutIn",
    "QuintIn", "QuintOut", "QuintInOut", "QuintOutIn",
    "SineIn", "SineOut", "SineInOut", "SineOutIn",
    "ElasticIn", "ElasticOut", "ElasticInOut", "ElasticOutIn",
    "CurveIn", "CurveOut", "CurveSine", "CurveCosine",
};

const std::array<std::string_view, kMovingModeCount> kMovingModeNames = {
    "Line", "MinArc", "MaxArc", "Sin", "MinEllipse", "MaxEllipse", "Spring",
};

TVrxEasingMode EasingModeFromOrdinal(std::int64_t ordinal) {
  // Checked before the cast, so a stored number beyond the known modes falls back to linear.
  if (ordinal < 0 || ordinal >= kEasingModeCount) return TVrxEasingMode::em_Linear;
  return static_cast<TVrxEasingMode>(ordinal);
}

std::string_view EasingModeName(TVrxEasingMode mode) {
  const auto index = static_cast<std::size_t>(mode);
  // A negative value wraps to a huge index in the cast and also yields the empty view.
  return index < kEasingModeNames.size() ? kEasingModeNames[index] : std::string_view{};
}

namespace {

constexpr double kPi = std::numbers::pi;
// Makes backIn dip to about -0.018 near t = 0.27 before it rises.
constexpr double kBackOvershoot = 0.7;
constexpr double kBounceAmplitude = 1.3;
constexpr double kElasticAmplitude = 1.3;
constexpr double kElasticPeriod = 0.8;

using Shape = double (*)(double);

// The second half mirrors the first: Out over the first half, In over the
// second.
double outIn(Shape out, Shape in, double t) {
  if (t < 0.5) return out(2 * t) / 2;
  return in(2 * t - 1) / 2 + 0.5;
}

double backIn(double t) {
  const double s = kBackOvershoot;
  return t * t * ((s + 1) * t - s);
}

// Equals 1 - backIn(1 - t), so it overshoots 1 near the end by as much as backIn dips at the
// start.
double backOut(double t) {
  const double s = kBackOvershoot;
  const double u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}

double backInOut(double t) {
  // The overshoot is raised to 1.0675 because each half is scaled down by two. Both branches give
  // 0.5 at c = 1, whatever s is.
  const double s = 1.525 * kBackOvershoot;
  const double c = 2 * t;
  if (c < 1) return 0.5 * c * c * ((s + 1) * c - s);
  const double e = c - 2;
  return 0.5 * (e * e * ((s + 1) * e + s) + 2);
}

// The bounce core: the first arc is scaled by c, the dips between the later
// arcs are deepened by the amplitude a.
double bounce(double x, double c, double a) {
  if (x == 1) return c;
  if (x < 1 / 2.75) return c * 7.5625 * x * x;
  double u = 0;
  double k = 0;
  if (x < 2 / 2.75) {
    u = x - 1.5 / 2.75;
    k = 0.75;
  } else if (x < 2.5 / 2.75) {
    u = x - 2.25 / 2.75;
    k = 0.9375;
  } else {
    u = x - 2.625 / 2.75;
    k = 0.984375;
  }
  return c - a * (1 - (7.5625 * u * u + k));
}

double bounceOut(double t) { return bounce(t, 1, kBounceAmplitude); }

// The bounce run backwards and upside down, so the small arcs come first.
double bounceIn(double t) { return 1 - bounce(1 - t, 1, kBounceAmplitude); }

double bounceInOut(double t) {
  if (t == 1) return 1;
  if (t < 0.5) return bounceIn(2 * t) / 2;
  return bounceOut(2 * t - 1) / 2 + 0.5;
}

// Not built with outIn, because only the travel is halved here and not the amplitude. The first
// dip, near t = 0.27, falls to 0.5 - 1.3 * 0.25 = 0.175, where outIn would give 0.3375.
double bounceOutIn(double t) {
  if (t < 0.5) return bounce(2 * t, 0.5, kBounceAmplitude);
  return 1 - bounce(2 - 2 * t, 0.5, kBounceAmplitude);
}

double circIn(double t) { return 1 - std::sqrt(1 - t * t); }

double circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }

double circInOut(double t) {
  const double c = 2 * t;
  if (c < 1) return -0.5 * (std::sqrt(1 - c * c) - 1);
  const double e = c - 2;
  return 0.5 * (std::sqrt(1 - e * e) + 1);
}

double cubicIn(double t) { return t * t * t; }

double cubicOut(double t) {
  const double u = t - 1;
  return u * u * u + 1;
}

double cubicInOut(double t) {
  const double c = 2 * t;
  if (c < 1) return 0.5 * c * c * c;
  const double e = c - 2;
  return 0.5 * (e * e * e + 2);
}

double expoIn(double t) {
  // The ends are returned as they are, since the formula gives 0.999 at t = 1 and about -0.00002
  // at t = 0.
  if (t == 0 || t == 1) return t;
  return std::exp2(10 * (t - 1)) - 0.001;
}

double expoOut(double t) {
  if (t == 1) return t;
  // The factor 1.001 makes up for the 1/1024 that the exponential still lacks near t = 1; at t = 0
  // the result is exactly 0.
  return 1.001 * (1 - std::exp2(-10 * t));
}

double expoInOut(double t) {
  if (t == 0 || t == 1) return t;
  const double c = 2 * t;
  if (c < 1) return 0.5 * std::exp2(10 * (c - 1)) - 0.0005;
  // The halves differ slightly at the middle: the first approaches 0.4995 and the second starts at
  // 0.50025.
  return 0.50025 * (2 - std::exp2(-10 * (c - 1)));
}

double quadIn(double t) { return t * t; }

double quadOut(double t) { return -t * (t - 2); }

double quadInOut(double t) {
  const double c = 2 * t;
  if (c < 1) return c * c / 2;
  // Shifted by 1 rather than 2, because e * (e - 2) already describes the falling half of the
  // parabola: e = 0 gives 0.5 and e = 1 gives 1.
  const double e = c - 1;
  return -0.5 * (e * (e - 2) - 1);
}

double quartIn(double t) { return t * t * t * t; }

double quartOut(double t) {
  const double u = t - 1;
  // An even power loses the sign of u, so it is subtracted from 1 here instead of added as in
  // cubicOut.
  return -(u * u * u * u - 1);
}

double quartInOut(double t) {
  const double c = 2 * t;
  if (c < 1) return 0.5 * c * c * c * c;
  const double e = c - 2;
  return -0.5 * (e * e * e * e - 2);
}

double quintIn(double t) { return t * t * t * t * t; }

double quintOut(double t) {
  const double u = t - 1;
  return u * u * u * u * u + 1;
}

double quintInOut(double t) {
  const double c = 2 * t;
  if (c < 1) return 0.5 * c * c * c * c * c;
  const double e = c - 2;
  return 0.5 * (e * e * e * e * e + 2);
}

double sineIn(double t) {
  // The cosine of kPi / 2 is not exactly 0 in floating point, so the end is returned directly.
  if (t == 1) return 1;
  return 1 - std::cos(t * kPi / 2);
}

double sineOut(double t) { return std::sin(t * kPi / 2); }

double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1); }

// The elastic cores: an exponentially decaying sine of period p and amplitude
// a, starting at b and travelling c over the duration d.
double elasticCoreIn(double x, double b, double c, double d, double a, double p) {
  if (x == 0) return b;
  double g = x / d;
  if (g == 1) return b + c;
  double s = 0;
  if (std::fabs(c) > a) {
    a = c;
    s = p / 4;
  } else {
    // This phase makes the sine term equal c at g = 0, so the curve runs into b + c without a
    // jump. It needs c no larger than a; for c = 1, a = 1.3 and p = 0.8, s is about 0.2235.
    s = std::asin(c / a) * p / kPi;
  }
  g -= 1;
  return b - a * std::exp2(10 * g) * std::sin((g * d - s) * kPi / p);
}

// Here the phase cancels c at the start, so the curve leaves 0 smoothly, then swings around c with
// shrinking strength.
double elasticCoreOut(double x, double c, double a, double p) {
  if (x == 0) return 0;
  if (x == 1) return c;
  double s = 0;
  if (a < c) {
    a = c;
    s = p / 4;
  } else {
    s = std::asin(c / a) * p / kPi;
  }
  return c + a * std::exp2(-10 * x) * std::sin((x - s) * kPi / p);
}

double elasticIn(double t) { return elasticCoreIn(t, 0, 1, 1, kElasticAmplitude, kElasticPeriod); }

double elasticOut(double t) { return elasticCoreOut(t, 1, kElasticAmplitude, kElasticPeriod); }

double elasticInOut(double t) {
  if (t == 0) return 0;
  const double c = 2 * t;
  if (c == 2) return 1;
  double a = kElasticAmplitude;
  const double p = kElasticPeriod;
  double s = 0;
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    s = std::asin(1 / a) * p / kPi;
  }
  // g runs from -1 to 1, and the exponent peaks at the middle. There the sine is -1 / a, so both
  // branches give 0.5.
  const double g = c - 1;
  const double e = (g - s) * kPi / p;
  if (c < 1) return -0.5 * a * std::exp2(10 * g) * std::sin(e);
  return 0.5 * a * std::exp2(-10 * g) * std::sin(e) + 1;
}

// Each half travels 0.5 but keeps the full amplitude, so it swings wider than outIn over the
// elastic shapes would.
double elasticOutIn(double t) {
  if (t < 0.5) return elasticCoreOut(2 * t, 0.5, kElasticAmplitude, kElasticPeriod);
  return elasticCoreIn(2 * t - 1, 0.5, 0.5, 1, kElasticAmplitude, kElasticPeriod);
}

// The curve modes blend a quarter sine that rises from 0 to 0.5 with plain
// progress. The blend weight is computed in single precision.
double curveBase(double t) { return 0.5 + 0.5 * std::sin(t * kPi / 2 - kPi / 2); }

// The weight is 1 up to x = 0.15, falls evenly and is 0 from x = 0.65; x = 0.4 gives 0.5.
double curveWeight(double x) {
  const float w = 1.3f - 2.0f * static_cast<float>(x);
  return std::clamp(w, 0.0f, 1.0f);
}

// Starts on the sine and moves over to plain progress. At t = 0.4 the base is about 0.095 and the
// weight 0.5, which gives about 0.248.
double curveIn(double t) {
  const double w = curveWeight(t);
  return curveBase(t) * w + t * (1 - w);
}

// Approaches 0.5 as t approaches 1; CallValue answers the end value once the
// end time is reached.
double curveOut(double t) {
  // The weight runs the other way: plain progress up to t = 0.35, the sine alone from t = 0.85.
  const double w = curveWeight(1 - t);
  return curveBase(t) * w + t * (1 - w);
}

// Runs from -0.5 to 1.5, so values lie outside the start and end values near both ends.
double curveSine(double t) { return std::sin(kPi * t - kPi / 2) + 0.5; }

// Rises from 0.5 to 1.5 at the middle and returns to 0.5.
double curveCosine(double t) { return std::cos(kPi * t - kPi / 2) + 0.5; }

}  // namespace

// Expects t within 0 to 1; beyond that the circ shapes would take the root of a negative number.
// The result itself may leave that range, as with the back, bounce and elastic modes.
double EaseProgress(TVrxEasingMode mode, double t) {
  using M = TVrxEasingMode;
  switch (mode) {
    case M::em_Linear: return t;
    case M::em_BackIn: return backIn(t);
    case M::em_BackOut: return backOut(t);
    case M::em_BackInOut: return backInOut(t);
    case M::em_BackOutIn: return outIn(backOut, backIn, t);
    case M::em_BounceIn: return bounceIn(t);
    case M::em_BounceOut: return bounceOut(t);
    case M::em_BounceInOut: return bounceInOut(t);
    case M::em_BounceOutIn: return bounceOutIn(t);
    case M::em_CircIn: return circIn(t);
    case M::em_CircOut: return circOut(t);
    case M::em_CircInOut: return circInOut(t);
    case M::em_CircOutIn: return outIn(circOut, circIn, t);
    case M::em_CubicIn: return cubicIn(t);
    case M::em_CubicOut: return cubicOut(t);
    case M::em_CubicInOut: return cubicInOut(t);
    case M::em_CubicOutIn: return outIn(cubicOut, cubicIn, t);
    case M::em_ExpoIn: return expoIn(t);
    case M::em_ExpoOut: return expoOut(t);
    case M::em_ExpoInOut: return expoInOut(t);
    case M::em_ExpoOutIn: return outIn(expoOut, expoIn, t);
    case M::em_QuadIn: return quadIn(t);
    case M::em_QuadOut: return quadOut(t);
    case M::em_QuadInOut: return quadInOut(t);
    case M::em_QuadOutIn: return outIn(quadOut, quadIn, t);
    case M::em_QuartIn: return quartIn(t);
    case M::em_QuartOut: return quartOut(t);
    case M::em_QuartInOut: return quartInOut(t);
    case M::em_QuartOutIn: return outIn(quartOut, quartIn, t);
    case M::em_QuintIn: return quintIn(t);
    case M::em_QuintOut: return quintOut(t);
    case M::em_QuintInOut: return quintInOut(t);
    case M::em_QuintOutIn: return outIn(quintOut, quintIn, t);
    case M::em_SineIn: return sineIn(t);
    case M::em_SineOut: return sineOut(t);
    case M::em_SineInOut: return sineInOut(t);
    case M::em_SineOutIn: return outIn(sineOut, sineIn, t);
    case M::em_ElasticIn: return elasticIn(t);
    case M::em_ElasticOut: return elasticOut(t);
    case M::em_ElasticInOut: return elasticInOut(t);
    case M::em_ElasticOutIn: return elasticOutIn(t);
    case M::em_CurveIn: return curveIn(t);
    case M::em_CurveOut: return curveOut(t);
    case M::em_CurveSine: return curveSine(t);
    case M::em_CurveCosine: return curveCosine(t);
    // The count marker, like a value outside the enumeration, ends in plain linear progress.
    case M::em_Number: break;
  }
  return t;
}

void TVrxEasing::Copy(const TVrxEasing& el) { mMode = el.mMode; }

double TVrxEasing::CallValue(double Time, double StartTime, double EndTime, double StartValue,
                             double EndValue) const {
  // These two tests also cover a span of zero length, so the division below never has a zero
  // divisor.
  if (Time <= StartTime) return StartValue;
  if (Time >= EndTime) return EndValue;
  const double d = EndValue - StartValue;
  if (d == 0) return StartValue;
  const double t = (Time - StartTime) / (EndTime - StartTime);
  // With QuadIn, a quarter of the way from 10 to 20 gives t = 0.25, progress 0.0625 and the value
  // 10.625.
  return StartValue + d * EaseProgress(mMode, t);
}

TVrxPositionEasing::TVrxPositionEasing() { mMode = TVrxEasingMode::em_Linear; }

void TVrxPositionEasing::Copy(const TVrxEasing&) {}

namespace {

// Brings the two path angles within half a turn of each other by moving the
// start angle a turn up, and if that overshoots, a turn down from the first.
void bringAnglesTogether(double& phi0, double phi1) {
  // With phi0 = 3 and phi1 = -3, adding a turn gives 9.28, which is farther away, so two turns are
  // taken off: -3.28, only 0.28 from phi1. phi1 itself is not changed.
  if (std::fabs(phi1 - phi0) > kPi) {
    phi0 += 2 * kPi;
    if (std::fabs(phi1 - phi0) > kPi) phi0 -= 4 * kPi;
  }
}

}  // namespace

void TVrxPositionEasing::Init(TVrxMovingMode aMovingMode, double aValue1, double aValue2, double aValue3,
                              double aValue4, double x0, double y0, double x1, double y1) {
  // Repeated calls with identical arguments keep the derived angles and radius; the comparison is
  // exact, so the smallest change recomputes them.
  if (aMovingMode == mMovingMode && aValue1 == mValue[0] && aValue2 == mValue[1] && aValue3 == mValue[2] &&
      aValue4 == mValue[3] && x0 == mX0 && y0 == mY0 && x1 == mX1 && y1 == mY1) {
    return;
  }
  mMovingMode = aMovingMode;
  mValue = {aValue1, aValue2, aValue3, aValue4};
  mX0 = x0;
  mX1 = x1;
  mY0 = y0;
  mY1 = y1;

  using P = TVrxMovingMode;
  switch (aMovingMode) {
    case P::em_MovingMinArc:
    case P::em_MovingMaxArc:
    case P::em_MovingMinEllipse:
    case P::em_MovingMaxEllipse: {
      const bool ellipse = aMovingMode == P::em_MovingMinEllipse || aMovingMode == P::em_MovingMaxEllipse;
      const bool maxPath = aMovingMode == P::em_MovingMaxArc || aMovingMode == P::em_MovingMaxEllipse;
      // Angles are measured from the Y axis, with x as radius times sine and y as radius times
      // cosine. A minimal arc from (3, 4) gets the angle atan(0.75), about 0.644, and the radius 3
      // / 0.6 = 5. The formulas divide by x0 and y0, so both must be non-zero.
      const double a = ellipse ? std::atan(aValue1 * x0 / y0) : std::atan(x0 / y0);
      mPhi0 = maxPath ? kPi - a : a;
      mPhi1 = AngleOf2(x1 * std::sin(mPhi0) / x0, y1 * std::cos(mPhi0) / y0);
      mRadius = x0 / std::sin(mPhi0);
      bringAnglesTogether(mPhi0, mPhi1);
      if (ellipse) {
        if (mPhi1 > mPhi0) {
          mPhi1 += 2 * kPi;
        } else {
          mPhi0 -= 2 * kPi;
        }
      }
      break;
    }
    case P::em_MovingSpring:
      // The start in polar form as seen from the end point: from (3, 4) to (0, 0) this is distance
      // 5 and the angle of (0.6, 0.8). The two points must differ, since the distance is a
      // divisor.
      mRadius = std::hypot(x0 - x1, y0 - y1);
      mPhi0 = AngleOf2((x0 - x1) / mRadius, (y0 - y1) / mRadius);
      break;
    case P::em_MovingLine:
    case P::em_MovingSin:
    case P::em_MovingNumber:
      break;
  }
}

void TVrxPositionEasing::CallValue(double Time, double StartTime, double EndTime, double& X,
                                   double& Y) const {
  if (Time <= StartTime) {
    X = mX0;
    Y = mY0;
    return;
  }
  if (Time >= EndTime) {
    X = mX1;
    Y = mY1;
    return;
  }
  // Easing acts on the progress, not on the coordinates, so an overshooting mode carries a line or
  // an arc past its end point along the same path.
  const double t = EaseProgress(mMode, (Time - StartTime) / (EndTime - StartTime));
  const double phi = mPhi0 + t * (mPhi1 - mPhi0);
  using P = TVrxMovingMode;
  switch (mMovingMode) {
    case P::em_MovingLine:
      X = mX0 + t * (mX1 - mX0);
      Y = mY0 + t * (mY1 - mY0);
      break;
    case P::em_MovingMinArc:
    case P::em_MovingMaxArc:
      // The radius comes from the start point alone; the end point contributes its angle, and its
      // exact coordinates are returned once EndTime is reached.
      X = mRadius * std::sin(phi);
      Y = mRadius * std::cos(phi);
      break;
    case P::em_MovingSin:
      X = (phi - mSinAngle) / mValue[1];
      Y = mValue[0] * std::sin(phi) + mSinY;
      break;
    case P::em_MovingSpring: {
      // mValue[0] is the angle in radians turned over the whole move, while the radius shrinks to
      // 0: at t = 0.5 half the turn is done at half the radius.
      const double angle = mPhi0 + t * mValue[0];
      X = (1 - t) * mRadius * std::sin(angle);
      Y = (1 - t) * mRadius * std::cos(angle);
      break;
    }
    case P::em_MovingMinEllipse:
    case P::em_MovingMaxEllipse:
    case P::em_MovingNumber:
      break;
  }
}

}  // namespace zt::engine
