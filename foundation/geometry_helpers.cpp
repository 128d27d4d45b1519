#include "foundation/geometry_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zt {

TFloatPoint FitSizeInto(TFloatPoint box, TFloatPoint size, int mode) {
  if (!(box.x > 0) || !(box.y > 0) || !(size.x > 0) || !(size.y > 0)) return box;
  const double bw = box.x, bh = box.y, sw = size.x, sh = size.y;
  if (mode == 0) {
    double w, h;
    if (sw >= sh) {
      w = bw;
      h = bw * sh / sw;
      if (h > bh) {
        h = bh;
        w = bh * sw / sh;
      }
    } else {
      h = bh;
      w = bh * sw / sh;
      if (w > bw) {
        w = bw;
        h = bw * sh / sw;
      }
    }
    return {float(w), float(h)};
  }
  if (mode == 1) {
    if (sw / sh >= bw / bh) return {float(bh * sw / sh), box.y};
    return {box.x, float(bw * sh / sw)};
  }
  return box;
}

TFloatPoint CalcScaleFactors(TFloatPoint a, TFloatPoint b, int mode) {
  if (!(a.x > 0) || !(a.y > 0) || !(b.x > 0) || !(b.y > 0)) return {1, 1};
  TFloatPoint f{a.x / b.x, a.y / b.y};
  if (mode == 1) f.x = f.y = std::min(f.x, f.y);
  if (mode == 2) f.x = f.y = std::max(f.x, f.y);
  return f;
}

TFloatRect ScaleFloatRect(const TFloatRect& r, float sx, float sy) {
  return {r.left * sx, r.top * sy, r.right * sx, r.bottom * sy};
}

TFloatRect UnscaleFloatRect(const TFloatRect& r, float sx, float sy) {
  return {r.left / sx, r.top / sy, r.right / sx, r.bottom / sy};
}

TFloatPoint RotatePointDeg(TFloatPoint p, float angle) {
  const double radians = double(angle) * std::numbers::pi / 180.0;
  const double c = float(std::cos(radians)), s = float(std::sin(radians));
  return {float(p.x * c - p.y * s), float(p.x * s + p.y * c)};
}

float AngleBetweenDeg(TFloatPoint a, TFloatPoint c, TFloatPoint b) {
  const double ux = double(a.x) - c.x, uy = double(a.y) - c.y;
  const double vx = double(b.x) - c.x, vy = double(b.y) - c.y;
  double l = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  if (l == 0) l = 1;
  double cosine = (ux * vx + uy * vy) / l;
  if (std::fabs(cosine) > 1 - 1e-12) cosine = cosine < 0 ? -1 : 1;
  double t = std::acos(cosine);
  if (uy * vx - ux * vy < 0) t = 2 * std::numbers::pi - t;
  return float(t * 180.0 / std::numbers::pi);
}

float NormalizeAngle360(float angle) {
  if (!std::isfinite(angle)) return 0;
  float r = std::fmod(angle, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0;  // 360 itself, or a tiny negative angle rounding up to it
  return r;
}

int PointSide(TFloatPoint a, TFloatPoint b, TFloatPoint p) {
  const double cross = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

bool PointInTriangle(TFloatPoint a, TFloatPoint b, TFloatPoint c, TFloatPoint p) {
  const int s1 = PointSide(a, b, p), s2 = PointSide(b, c, p), s3 = PointSide(c, a, p);
  return s1 != 0 && s1 == s2 && s2 == s3;
}

bool PointInQuad(TFloatPoint q1, TFloatPoint q2, TFloatPoint q3, TFloatPoint q4, TFloatPoint p) {
  return PointInTriangle(q1, q2, q3, p) || PointInTriangle(q1, q3, q4, p);
}

int ClampInt(int min, int value, int max) { return value < min ? min : (value > max ? max : value); }

float ClampFloat(float min, float value, float max) {
  return value < min ? min : (value > max ? max : value);
}

TFloatPoint ClampFloatPoint(TFloatPoint p, float min, float max) {
  return {ClampFloat(min, p.x, max), ClampFloat(min, p.y, max)};
}

TFloatRect ClampFloatRect(const TFloatRect& r, float min, float max) {
  return {ClampFloat(min, r.left, max), ClampFloat(min, r.top, max), ClampFloat(min, r.right, max),
          ClampFloat(min, r.bottom, max)};
}

}  // namespace zt
