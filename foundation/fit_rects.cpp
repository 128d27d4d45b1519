#include "foundation/fit_rects.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace zt {

namespace {

// Round half to even, kept inside the range of int (NaN gives 0).
int roundToInt(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= double(INT_MIN)) return INT_MIN;
  if (r >= double(INT_MAX)) return INT_MAX;
  return int(r);
}

struct Placed {
  double left, top, width, height;
};

// The fitted size, centred in (left, top, w, h). Equal aspects take the
// second branch, with the same result.
Placed fit(double left, double top, double w, double h, int W, int H) {
  const double aspect = double(W) / double(H);
  Placed p{};
  if (aspect > w / h) {
    p.width = w;
    p.height = w / aspect;
  } else {
    p.height = h;
    p.width = h * aspect;
  }
  p.left = left + (w - p.width) / 2;
  p.top = top + (h - p.height) / 2;
  return p;
}

}  // namespace

TFloatPoint RotatePoint(TFloatPoint P, TFloatPoint C, float angle) {
  const double a = double(angle) * std::numbers::pi / 180.0;
  const double dx = double(P.x) - C.x, dy = double(P.y) - C.y;
  const double c = std::cos(a), s = std::sin(a);
  return TFloatPoint{float(C.x + c * dx - s * dy), float(C.y + s * dx + c * dy)};
}

TFloatRect CalcFitRectF(const TFloatRect& R, int W, int H, int horizontal, int vertical) {
  if (W < 1 || H < 1) return R;
  const double w = double(R.right) - R.left, h = double(R.bottom) - R.top;
  const Placed p = fit(R.left, R.top, w, h, W, H);
  double left = p.left, top = p.top;
  if (horizontal == 0) left = R.left;
  if (horizontal == 1) left = double(R.right) - p.width;
  if (vertical == 0) top = R.top;
  if (vertical == 1) top = double(R.bottom) - p.height;
  return TFloatRect{float(left), float(top), float(left + p.width), float(top + p.height)};
}

TRect CalcFitRect(const TRect& R, int W, int H, int horizontal, int vertical) {
  if (W < 1 || H < 1) return R;
  const double w = double(R.right) - R.left, h = double(R.bottom) - R.top;
  const Placed p = fit(R.left, R.top, w, h, W, H);
  const int width = roundToInt(p.width), height = roundToInt(p.height);
  int left = roundToInt(p.left), top = roundToInt(p.top);
  if (horizontal == 0) left = R.left;
  if (horizontal == 1) left = roundToInt(double(R.right) - width);
  if (vertical == 0) top = R.top;
  if (vertical == 1) top = roundToInt(double(R.bottom) - height);
  return TRect{left, top, roundToInt(double(left) + width), roundToInt(double(top) + height)};
}

TFloatRect CalcFillRectF(const TFloatRect& R, int W, int H) {
  if (W <= 0 || H <= 0) return R;
  const double w = double(R.right) - R.left, h = double(R.bottom) - R.top;
  const double aspect = double(W) / double(H);
  if (aspect >= w / h) {
    const double width = h * aspect;
    const double left = R.left + (w - width) / 2;
    return TFloatRect{float(left), R.top, float(left + std::nearbyint(width)), R.bottom};
  }
  const double height = w / aspect;
  const double top = R.top + (h - height) / 2;
  return TFloatRect{R.left, float(top), R.right, float(top + std::nearbyint(height))};
}

TRect CalcFillRect(const TRect& R, int W, int H) {
  if (W <= 0 || H <= 0) return R;
  const double w = double(R.right) - R.left, h = double(R.bottom) - R.top;
  const double aspect = double(W) / double(H);
  if (aspect >= w / h) {
    const int width = roundToInt(h * aspect);
    const int left = roundToInt(R.left + (w - h * aspect) / 2);
    return TRect{left, R.top, roundToInt(double(left) + width), R.bottom};
  }
  const int height = roundToInt(w / aspect);
  const int top = roundToInt(R.top + (h - w / aspect) / 2);
  return TRect{R.left, top, R.right, roundToInt(double(top) + height)};
}

}  // namespace zt
