#pragma once
// Small vectors of 32-bit floats and the helpers the scene code computes with.
// The helpers check nothing: normalising a zero vector gives non-finite
// components, so callers that can meet one test for it first.

#include <vector>

namespace zt::engine {

struct TVector2 {
  float x = 0, y = 0;
  friend bool operator==(const TVector2&, const TVector2&) = default;
};

struct TVector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const TVector3&, const TVector3&) = default;
};

struct TVector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const TVector4&, const TVector4&) = default;
};

using TVector2Array = std::vector<TVector2>;
using TVector3Array = std::vector<TVector3>;

// A 2D line: a point and a direction (not necessarily of unit length).
struct TLine2 {
  float px = 0, py = 0, dx = 0, dy = 0;
};

double Dot2(const TVector2& a, const TVector2& b);
double Dot3(const TVector3& a, const TVector3& b);
void Cross3(const TVector3& a, const TVector3& b, TVector3& r);

// (nx, ny) = (y, -x) * length / |(x, y)|: the direction turned a quarter turn
// (clockwise with y up) and scaled to `length`.
void NormalOfLength2(float x, float y, float length, float& nx, float& ny);

// The direction angle of (x, y) for the position easing: 0 when x = 0 and
// y > 0, 180 when x = 0 otherwise (degrees), atan(y / x) when x > 0 and
// atan(y / x) + pi when x < 0 (radians). The mixed units are the easing's
// own; use nothing else with it.
double AngleOf2(double y, double x);

void Normalize2(TVector2& v);
float Length2(const TVector2& v);
void Add2(const TVector2& a, const TVector2& b, TVector2& r);
void Negate2(const TVector2& a, TVector2& r);

void Normalize3(TVector3& v);
float Length3(const TVector3& v);
void Sub3(const TVector3& a, const TVector3& b, TVector3& r);
void Scale3(const TVector3& a, TVector3& r, float s);
void Negate3(const TVector3& a, TVector3& r);

// The crossing point of two lines. Lines whose direction determinant is
// below 0.001 in magnitude count as parallel: the result is false and `p` is
// left as it was. Products are formed in double precision.
bool IntersectLines2(const TLine2& l1, const TLine2& l2, TVector2& p);

}  // namespace zt::engine
