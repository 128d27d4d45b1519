#pragma once
// Easing: shaped progress between two key times. A `TVrxEasing` holds one
// mode and answers the value at a time between a start value at a start time
// and an end value at an end time. Key frames ease every animated value of a
// layer through one easing, and every slide keeps one for the progress of its
// transition. Documents store the mode as its ordinal.
//
// The shapes are the classic easing equations with fixed parameters:
// overshoot 0.7 for the back modes, amplitude 1.3 for the bounce modes,
// amplitude 1.3 and period 0.8 for the elastic modes (whose sine runs over pi
// per period, not 2 pi), plus four curve modes of our own.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zt::engine {

// The ordinals are stored in documents: never reorder, insert or remove.
enum class TVrxEasingMode : std::uint8_t {
  em_Linear,
  em_BackIn, em_BackOut, em_BackInOut, em_BackOutIn,
  em_BounceIn, em_BounceOut, em_BounceInOut, em_BounceOutIn,
  em_CircIn, em_CircOut, em_CircInOut, em_CircOutIn,
  em_CubicIn, em_CubicOut, em_CubicInOut, em_CubicOutIn,
  em_ExpoIn, em_ExpoOut, em_ExpoInOut, em_ExpoOutIn,
  em_QuadIn, em_QuadOut, em_QuadInOut, em_QuadOutIn,
  em_QuartIn, em_QuartOut, em_QuartInOut, em_QuartOutIn,
  em_QuintIn, em_QuintOut, em_QuintInOut, em_QuintOutIn,
  em_SineIn, em_SineOut, em_SineInOut, em_SineOutIn,
  em_ElasticIn, em_ElasticOut, em_ElasticInOut, em_ElasticOutIn,
  em_CurveIn, em_CurveOut, em_CurveSine, em_CurveCosine,
  em_Number,  // the count of modes, not a mode
};

inline constexpr int kEasingModeCount = static_cast<int>(TVrxEasingMode::em_Number);

// Display names by ordinal: the enumerator without its "em_" prefix.
extern const std::array<std::string_view, kEasingModeCount> kEasingModeNames;

// The mode for an ordinal read from a document. Ordinals outside 0..44 give
// `em_Linear`, which is also how an easing treats a mode byte above 44, so a
// damaged document animates linearly and never indexes past the name table.
TVrxEasingMode EasingModeFromOrdinal(std::int64_t ordinal);

// The display name of a mode; empty for a byte above 44.
std::string_view EasingModeName(TVrxEasingMode mode);

// The shaping function of `mode` at progress t (0..1): `em_Linear` and every
// byte above 44 return t unchanged.
double EaseProgress(TVrxEasingMode mode, double t);

class TVrxEasing {
 public:
  TVrxEasing() = default;
  TVrxEasing(const TVrxEasing&) = default;
  TVrxEasing& operator=(const TVrxEasing&) = default;
  virtual ~TVrxEasing() = default;

  // Takes the other easing's mode and nothing else.
  virtual void Copy(const TVrxEasing& el);

  // StartValue at or before StartTime, EndValue at or after EndTime, and in
  // between StartValue + (EndValue - StartValue) * shaped progress. Equal
  // start and end values give that value at every time, also for the modes
  // that overshoot.
  double CallValue(double Time, double StartTime, double EndTime, double StartValue,
                   double EndValue) const;

  // Read and written directly by slides, layers and documents.
  TVrxEasingMode mMode = TVrxEasingMode::em_SineInOut;
  // The display names, index = ordinal.
  std::span<const std::string_view, kEasingModeCount> mStr{kEasingModeNames};
};

// The paths of the position easing.
enum class TVrxMovingMode : std::uint8_t {
  em_MovingLine,
  em_MovingMinArc,
  em_MovingMaxArc,
  em_MovingSin,
  em_MovingMinEllipse,
  em_MovingMaxEllipse,
  em_MovingSpring,
  em_MovingNumber,  // the count of paths, not a path
};

inline constexpr int kMovingModeCount = static_cast<int>(TVrxMovingMode::em_MovingNumber);

extern const std::array<std::string_view, kMovingModeCount> kMovingModeNames;

// Moves a 2D point along a path: a straight line, an arc about the origin, a
// sine, or a spring that spirals into the end point. The progress along the
// path is eased by the inherited mode, which starts linear. The ellipse paths
// compute their angles but place no point: CallValue leaves X and Y as they
// were for them. The sine path's offsets `mSinAngle` and `mSinY` stay 0
// unless a caller sets them.
class TVrxPositionEasing : public TVrxEasing {
 public:
  TVrxPositionEasing();

  // Sets the path. Does nothing when the path and all eight values equal the
  // stored ones.
  void Init(TVrxMovingMode aMovingMode, double aValue1, double aValue2, double aValue3, double aValue4,
            double x0, double y0, double x1, double y1);

  // Does nothing: a position easing keeps its own mode.
  void Copy(const TVrxEasing& el) override;

  // The point on the path at Time: (x0, y0) at or before StartTime, (x1, y1)
  // at or after EndTime. Hides the scalar CallValue, which stays reachable
  // through the base class.
  void CallValue(double Time, double StartTime, double EndTime, double& X, double& Y) const;

  TVrxMovingMode mMovingMode = TVrxMovingMode::em_MovingLine;
  std::array<double, 4> mValue{};
  double mX0 = 0, mX1 = 0, mY0 = 0, mY1 = 0;
  double mRadius = 0, mPhi0 = 0, mPhi1 = 0;
  double mSinAngle = 0, mSinY = 0;
  std::span<const std::string_view, kMovingModeCount> mMovingStr{kMovingModeNames};
};

}  // namespace zt::engine
