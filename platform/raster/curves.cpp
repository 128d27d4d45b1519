#include "platform/raster/curves.h"

#include <algorithm>
#include <cmath>

namespace zt::raster {
namespace {

double length(double x, double y) { return std::hypot(x, y); }

float usableTolerance(float tolerance) { return tolerance > 0 ? tolerance : kDefaultFlatness; }

// Steps that keep a piece whose bound on |B''| is `maxSecond` within tolerance.
int stepsFor(double maxSecond, float tolerance) {
  if (!std::isfinite(maxSecond)) return 1;
  const double n = std::ceil(std::sqrt(maxSecond / (8.0 * double(tolerance))));
  if (!(n >= 1)) return 1;
  return n > kMaxFlattenSteps ? kMaxFlattenSteps : int(n);
}

void push(std::vector<FloatPoint>& out, FloatPoint p) {
  if (out.empty() || !(out.back() == p)) out.push_back(p);
}

FloatPoint mirrored(FloatPoint control, FloatPoint at) {
  return FloatPoint{2 * at.x - control.x, 2 * at.y - control.y};
}

}  // namespace

void appendCubicBezier(std::vector<FloatPoint>& out, FloatPoint p0, FloatPoint p1, FloatPoint p2,
                       FloatPoint p3, float tolerance) {
  const double d1 = length(double(p0.x) - 2.0 * p1.x + p2.x, double(p0.y) - 2.0 * p1.y + p2.y);
  const double d2 = length(double(p1.x) - 2.0 * p2.x + p3.x, double(p1.y) - 2.0 * p2.y + p3.y);
  const int n = stepsFor(6.0 * std::max(d1, d2), usableTolerance(tolerance));
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n, s = 1.0 - t;
    const double a = s * s * s, b = 3.0 * s * s * t, c = 3.0 * s * t * t, d = t * t * t;
    push(out, FloatPoint{float(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                         float(a * p0.y + b * p1.y + c * p2.y + d * p3.y)});
  }
  push(out, p3);
}

void appendQuadraticBezier(std::vector<FloatPoint>& out, FloatPoint p0, FloatPoint p1, FloatPoint p2,
                           float tolerance) {
  const double d = length(double(p0.x) - 2.0 * p1.x + p2.x, double(p0.y) - 2.0 * p1.y + p2.y);
  const int n = stepsFor(2.0 * d, usableTolerance(tolerance));
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n, s = 1.0 - t;
    const double a = s * s, b = 2.0 * s * t, c = t * t;
    push(out, FloatPoint{float(a * p0.x + b * p1.x + c * p2.x), float(a * p0.y + b * p1.y + c * p2.y)});
  }
  push(out, p2);
}

std::vector<FloatPoint> flattenCubicBezier(std::span<const FloatPoint> points, float tolerance) {
  std::vector<FloatPoint> out;
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) return out;
  out.push_back(points[0]);
  for (std::size_t i = 0; i + 3 < points.size(); i += 3)
    appendCubicBezier(out, points[i], points[i + 1], points[i + 2], points[i + 3], tolerance);
  return out;
}

std::vector<FloatPoint> flattenQuadraticBezier(std::span<const FloatPoint> points, float tolerance) {
  std::vector<FloatPoint> out;
  if (points.size() < 3 || points.size() % 2 == 0) return out;
  out.push_back(points[0]);
  for (std::size_t i = 0; i + 2 < points.size(); i += 2)
    appendQuadraticBezier(out, points[i], points[i + 1], points[i + 2], tolerance);
  return out;
}

std::vector<FloatPoint> flattenCubicSpline(std::span<const FloatPoint> points, float tolerance) {
  std::vector<FloatPoint> out;
  if (points.size() < 4 || points.size() % 2 != 0) return out;
  out.push_back(points[0]);
  appendCubicBezier(out, points[0], points[1], points[2], points[3], tolerance);
  FloatPoint control = points[2];
  FloatPoint end = points[3];
  for (std::size_t i = 4; i + 1 < points.size(); i += 2) {
    const FloatPoint first = mirrored(control, end);
    appendCubicBezier(out, end, first, points[i], points[i + 1], tolerance);
    control = points[i];
    end = points[i + 1];
  }
  return out;
}

std::vector<FloatPoint> flattenQuadraticSpline(std::span<const FloatPoint> points, float tolerance) {
  std::vector<FloatPoint> out;
  if (points.size() < 3) return out;
  out.push_back(points[0]);
  appendQuadraticBezier(out, points[0], points[1], points[2], tolerance);
  FloatPoint control = points[1];
  FloatPoint end = points[2];
  for (std::size_t i = 3; i < points.size(); ++i) {
    control = mirrored(control, end);
    appendQuadraticBezier(out, end, control, points[i], tolerance);
    end = points[i];
  }
  return out;
}

}  // namespace zt::raster
