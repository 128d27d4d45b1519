/*
 * Computes the scene's vector and line arithmetic. Dot products and line crossings widen to double
 * before multiplying, while lengths and cross products stay in float. Results written through a
 * reference are built as a whole first, so the output vector may also be an input.
 */
#include "engine/gpu/vectors.h"

#include <cmath>
#include <numbers>

namespace zt::engine {

double Dot2(const TVector2& a, const TVector2& b) { return double(a.x) * b.x + double(a.y) * b.y; }

double Dot3(const TVector3& a, const TVector3& b) {
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

void Cross3(const TVector3& a, const TVector3& b, TVector3& r) {
  const TVector3 result{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  r = result;  // `r` may be `a` or `b`
}

// For (3, 4) and length 10 the scale is 10 / 5 = 2 and the result (8, -6).
void NormalOfLength2(float x, float y, float length, float& nx, float& ny) {
  const double scale = double(length) / std::sqrt(double(x) * x + double(y) * y);
  nx = float(double(y) * scale);
  ny = float(-double(x) * scale);
}

double AngleOf2(double y, double x) {
  // A vertical direction is answered first, because the quotient below divides by x.
  if (x == 0) return y > 0 ? 0.0 : 180.0;
  if (x > 0) return std::atan(y / x);
  return std::atan(y / x) + std::numbers::pi;
}

float Length2(const TVector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

void Normalize2(TVector2& v) {
  const float length = Length2(v);
  v.x /= length;
  v.y /= length;
}

void Add2(const TVector2& a, const TVector2& b, TVector2& r) { r = TVector2{a.x + b.x, a.y + b.y}; }

void Negate2(const TVector2& a, TVector2& r) { r = TVector2{-a.x, -a.y}; }

float Length3(const TVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void Normalize3(TVector3& v) {
  const float length = Length3(v);
  v.x /= length;
  v.y /= length;
  v.z /= length;
}

void Sub3(const TVector3& a, const TVector3& b, TVector3& r) {
  r = TVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

void Scale3(const TVector3& a, TVector3& r, float s) { r = TVector3{a.x * s, a.y * s, a.z * s}; }

void Negate3(const TVector3& a, TVector3& r) { r = TVector3{-a.x, -a.y, -a.z}; }

bool IntersectLines2(const TLine2& l1, const TLine2& l2, TVector2& p) {
  // Solves l1.p + t * l1.d = l2.p + s * l2.d for t by Cramer's rule. The determinant grows with
  // both direction lengths, so very short directions count as parallel even when they cross
  // squarely. Example: l1 from (0, 0) along (1, 0) and l2 from (2, -1) along (0, 1) give det = -1,
  // t = 2 and p = (2, 0).
  const double det = double(l2.dx) * l1.dy - double(l1.dx) * l2.dy;
  if (std::fabs(det) < 0.001) return false;
  const double t = ((double(l2.px) - l1.px) * -double(l2.dy) + double(l2.dx) * (double(l2.py) - l1.py)) / det;
  p.x = float(l1.px + t * l1.dx);
  p.y = float(l1.py + t * l1.dy);
  return true;
}

}  // namespace zt::engine
