#include "platform/raster/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zt::raster {

Matrix2x3 Matrix2x3::rotation(double degrees) {
  const double a = degrees * (std::numbers::pi / 180.0);
  const double c = std::cos(a), s = std::sin(a);
  return {c, -s, s, c, 0, 0};
}

Matrix2x3 Matrix2x3::after(const Matrix2x3& f) const {
  Matrix2x3 r;
  r.m11 = m11 * f.m11 + m21 * f.m12;
  r.m12 = m12 * f.m11 + m22 * f.m12;
  r.m21 = m11 * f.m21 + m21 * f.m22;
  r.m22 = m12 * f.m21 + m22 * f.m22;
  r.dx = m11 * f.dx + m21 * f.dy + dx;
  r.dy = m12 * f.dx + m22 * f.dy + dy;
  return r;
}

FixedPoint toFixed(FloatPoint p) { return {fixedFromFloat(p.x), fixedFromFloat(p.y)}; }
FloatPoint toFloat(FixedPoint p) { return {fixedToFloat(p.x), fixedToFloat(p.y)}; }

FixedPolygon toFixed(const FloatPolygon& polygon) {
  FixedPolygon out(polygon.size());
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    out[i].reserve(polygon[i].size());
    for (const FloatPoint& p : polygon[i]) out[i].push_back(toFixed(p));
  }
  return out;
}

FloatPolygon toFloat(const FixedPolygon& polygon) {
  FloatPolygon out(polygon.size());
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    out[i].reserve(polygon[i].size());
    for (const FixedPoint& p : polygon[i]) out[i].push_back(toFloat(p));
  }
  return out;
}

namespace {

template <class Polygon, class ToFloat>
FloatRect boundsOf(const Polygon& polygon, ToFloat toFloatPoint) {
  bool any = false;
  FloatRect r;
  for (const auto& contour : polygon) {
    for (const auto& q : contour) {
      const FloatPoint p = toFloatPoint(q);
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      if (!any) {
        r = {p.x, p.y, p.x, p.y};
        any = true;
      } else {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
      }
    }
  }
  return r;
}

}  // namespace

FloatRect polygonBounds(const FloatPolygon& polygon) {
  return boundsOf(polygon, [](FloatPoint p) { return p; });
}

FloatRect polygonBounds(const FixedPolygon& polygon) {
  return boundsOf(polygon, [](FixedPoint p) { return toFloat(p); });
}

double signedArea(const FloatContour& contour) {
  const std::size_t n = contour.size();
  if (n < 3) return 0;
  // Relative to the first point, which keeps large coordinates precise.
  const double ox = contour[0].x, oy = contour[0].y;
  double sum = 0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double x0 = contour[i].x - ox, y0 = contour[i].y - oy;
    const double x1 = contour[i + 1].x - ox, y1 = contour[i + 1].y - oy;
    sum += x0 * y1 - x1 * y0;
  }
  return sum * 0.5;
}

double signedArea(const FloatPolygon& polygon) {
  double sum = 0;
  for (const FloatContour& c : polygon) sum += signedArea(c);
  return sum;
}

void transformPolygon(FloatPolygon& polygon, const Matrix2x3& m) {
  for (FloatContour& c : polygon)
    for (FloatPoint& p : c) p = m.map(p);
}

}  // namespace zt::raster
