#pragma once
// A 2D axis-aligned box. The empty box has finite sentinels, min (100000,
// 100000) and max (-100000, -100000), so a box that has seen no point
// reports a width of -200000; the first point grown into it becomes both its
// min and its max.

#include "engine/gpu/vectors.h"

namespace zt::engine {

class TAABB2 {
 public:
  static constexpr float kEmptyMin = 100000.0f;
  static constexpr float kEmptyMax = -100000.0f;

  TVector2 min;
  TVector2 max;

  TAABB2() { clear(); }

  void clear();
  void expandBy(const TVector3& aPoint) { expandBy(aPoint.x, aPoint.y); }
  void expandBy(const TVector2& aPoint) { expandBy(aPoint.x, aPoint.y); }
  void expandBy(float x, float y) {
    // Four independent tests: the first point of an empty box sets all four.
    if (x > max.x) max.x = x;
    if (y > max.y) max.y = y;
    if (x < min.x) min.x = x;
    if (y < min.y) min.y = y;
  }
  // Edges and corners count as inside.
  bool contains(double aPointX, double aPointY) const;
  // Corner I: x is max.x when I % 2 != 0 (truncating, so -1 counts as odd),
  // y is max.y when I / 2 != 0. Corners 0..3 are (min, min), (max, min),
  // (min, max), (max, max). z is 0.
  TVector3 Corner(int I) const;
  void Copy(const TAABB2& el) {
    min = el.min;
    max = el.max;
  }
};

}  // namespace zt::engine
