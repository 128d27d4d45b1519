#include "platform/raster/affine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/raster/resamplers.h"

namespace zt::raster {
namespace {

// cos and sin of an angle in degrees, exact at multiples of 90.
void cosSinDeg(double deg, double& c, double& s) {
  const double r = std::fmod(deg, 360.0);
  if (r == 0.0) {
    c = 1, s = 0;
  } else if (r == 90.0 || r == -270.0) {
    c = 0, s = 1;
  } else if (r == 180.0 || r == -180.0) {
    c = -1, s = 0;
  } else if (r == 270.0 || r == -90.0) {
    c = 0, s = -1;
  } else {
    const double rad = deg * std::numbers::pi / 180.0;
    c = std::cos(rad);
    s = std::sin(rad);
  }
}

double snapFloor(double v) {
  const double r = std::nearbyint(v);
  return std::fabs(v - r) < 1e-6 ? r : std::floor(v);
}
double snapCeil(double v) {
  const double r = std::nearbyint(v);
  return std::fabs(v - r) < 1e-6 ? r : std::ceil(v);
}

int clampToInt(double v) {
  constexpr double kLimit = 1 << 30;
  if (!(v > -kLimit)) return -(1 << 30);
  if (v > kLimit) return 1 << 30;
  return int(v);
}

// The columns [x0, x1) of a row where lo <= s0 + x ds < hi, for the point of
// column x (x real, s0 its value at x = 0).
void limitSpan(double s0, double ds, double lo, double hi, double& x0, double& x1) {
  if (ds == 0.0) {
    if (!(s0 >= lo && s0 < hi)) x1 = x0;  // empty
    return;
  }
  double a = (lo - s0) / ds, b = (hi - s0) / ds;
  if (ds < 0) std::swap(a, b);
  x0 = std::max(x0, a);
  x1 = std::min(x1, b);
}

}  // namespace

void AffineTransform::multiply(const AffineTransform& n) {
  const double a = n.a_ * a_ + n.c_ * b_;
  const double b = n.b_ * a_ + n.d_ * b_;
  const double c = n.a_ * c_ + n.c_ * d_;
  const double d = n.b_ * c_ + n.d_ * d_;
  const double e = n.a_ * e_ + n.c_ * f_ + n.e_;
  const double f = n.b_ * e_ + n.d_ * f_ + n.f_;
  *this = AffineTransform(a, b, c, d, e, f);
}

void AffineTransform::rotate(double angleDeg, double cx, double cy) {
  double co, si;
  cosSinDeg(angleDeg, co, si);
  // x' = cx + (x - cx) co + (y - cy) si, y' = cy - (x - cx) si + (y - cy) co
  multiply(AffineTransform(co, -si, si, co, cx - cx * co - cy * si, cy + cx * si - cy * co));
}

void AffineTransform::translate(double dx, double dy) {
  e_ += dx;
  f_ += dy;
}

void AffineTransform::scale(double sx, double sy) { multiply(AffineTransform(sx, 0, 0, sy, 0, 0)); }

FloatPoint AffineTransform::transform(FloatPoint p) const {
  double x, y;
  transform(p.x, p.y, x, y);
  return FloatPoint{float(x), float(y)};
}

std::optional<AffineTransform> AffineTransform::inverse() const {
  const double det = a_ * d_ - b_ * c_;
  const double scale = std::max({std::fabs(a_), std::fabs(b_), std::fabs(c_), std::fabs(d_)});
  if (!std::isfinite(det) || !(std::fabs(det) > 1e-12 * scale * scale) || !std::isfinite(e_) || !std::isfinite(f_))
    return std::nullopt;
  const double ia = d_ / det, ib = -b_ / det, ic = -c_ / det, id = a_ / det;
  return AffineTransform(ia, ib, ic, id, -(ia * e_ + ic * f_), -(ib * e_ + id * f_));
}

std::optional<FloatPoint> AffineTransform::reverseTransform(FloatPoint p) const {
  const auto inv = inverse();
  if (!inv) return std::nullopt;
  return inv->transform(p);
}

FloatRect AffineTransform::transformedBounds(const FloatRect& r) const {
  double xs[4], ys[4];
  transform(r.left, r.top, xs[0], ys[0]);
  transform(r.right, r.top, xs[1], ys[1]);
  transform(r.right, r.bottom, xs[2], ys[2]);
  transform(r.left, r.bottom, xs[3], ys[3]);
  return FloatRect{float(*std::min_element(xs, xs + 4)), float(*std::min_element(ys, ys + 4)),
                   float(*std::max_element(xs, xs + 4)), float(*std::max_element(ys, ys + 4))};
}

IntRect AffineTransform::transformedBoundsInt(const FloatRect& r) const {
  double xs[4], ys[4];
  transform(r.left, r.top, xs[0], ys[0]);
  transform(r.right, r.top, xs[1], ys[1]);
  transform(r.right, r.bottom, xs[2], ys[2]);
  transform(r.left, r.bottom, xs[3], ys[3]);
  return IntRect{clampToInt(snapFloor(*std::min_element(xs, xs + 4))),
                 clampToInt(snapFloor(*std::min_element(ys, ys + 4))),
                 clampToInt(snapCeil(*std::max_element(xs, xs + 4))),
                 clampToInt(snapCeil(*std::max_element(ys, ys + 4)))};
}

void drawTransformed(Bitmap32& dst, const Bitmap32& src, const AffineTransform& t) {
  drawTransformed(dst, src, src.boundsRect(), t);
}

void drawTransformed(Bitmap32& dst, const Bitmap32& src, const IntRect& srcRect, const AffineTransform& t) {
  if (&dst == &src) {
    const Bitmap32 copy(src);
    drawTransformed(dst, copy, srcRect, t);
    return;
  }
  const IntRect s = intersect(srcRect, src.boundsRect());
  if (s.isEmpty()) return;
  const auto inv = t.inverse();
  if (!inv) return;

  const Resampler& resampler = src.resampler();
  const auto sampler = resampler.makeSampler(src, s);
  const PixelAccessMode access = resampler.accessMode();
  const bool wrap = access == PixelAccessMode::Wrap;
  const double margin = access == PixelAccessMode::TransparentEdge ? sampler->reach() : 0.0;

  const FloatRect sf{float(s.left), float(s.top), float(s.right), float(s.bottom)};
  FloatRect grown = sf;
  grown.left -= float(margin), grown.top -= float(margin), grown.right += float(margin), grown.bottom += float(margin);
  const IntRect area = intersect(t.transformedBoundsInt(grown), dst.clipRect());
  if (area.isEmpty()) return;

  // Source position (relative to the part) of the centre of destination
  // pixel x of row y: (u0 + x du, v0 + x dv).
  const double du = inv->a(), dv = inv->b();
  std::vector<Color32> buf(std::size_t(area.width()));
  const DrawMode dm = src.drawMode();
  const CombineMode cm = src.combineMode();
  const std::uint8_t ma = src.masterAlpha();
  const double lo_u = -margin, hi_u = s.width() + margin;
  const double lo_v = -margin, hi_v = s.height() + margin;
  for (int y = area.top; y < area.bottom; ++y) {
    double u0, v0;
    inv->transform(0.5, y + 0.5, u0, v0);
    u0 -= s.left;
    v0 -= s.top;
    // The columns x with lo <= u0 + x du < hi (and likewise for v).
    double x0 = area.left, x1 = area.right;
    if (!wrap) {
      limitSpan(u0, du, lo_u, hi_u, x0, x1);
      limitSpan(v0, dv, lo_v, hi_v, x0, x1);
    }
    int xa = int(std::max<double>(area.left, std::ceil(std::min<double>(x0, area.right))));
    int xb = int(std::min<double>(area.right, std::ceil(std::max<double>(x1, area.left))));
    // Settle the ends on the exact test, which rounding may have missed.
    auto inside = [&](int x) {
      const double u = u0 + du * x, v = v0 + dv * x;
      return u >= lo_u && u < hi_u && v >= lo_v && v < hi_v;
    };
    if (!wrap) {
      while (xa > area.left && inside(xa - 1)) --xa;
      while (xa < xb && !inside(xa)) ++xa;
      while (xb < area.right && inside(xb)) ++xb;
      while (xb > xa && !inside(xb - 1)) --xb;
    }
    if (xa >= xb) continue;
    sampler->sampleSpan(u0 + du * xa, v0 + dv * xa, du, dv, xb - xa, buf.data());
    transferLine(buf.data(), dst.scanLine(y) + xa, std::size_t(xb - xa), dm, cm, ma);
  }
}

}  // namespace zt::raster
