#include "platform/raster/lines.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/blend.h"

namespace zt::raster {
namespace {

constexpr double kLimit = 1 << 30;

bool usable(float v) { return std::isfinite(v) && std::fabs(v) < float(kLimit); }

void plot(Bitmap32& bmp, long long x, long long y, Color32 color) {
  const IntRect& c = bmp.clipRect();
  if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return;
  Color32& p = bmp.pixel(int(x), int(y));
  p = combineColor(color, p, bmp.combineMode());
}

void plotCoverage(Bitmap32& bmp, long long x, long long y, Color32 color, double cover) {
  if (!(cover > 0.0)) return;
  const long a = std::lrint(double(alphaOf(color)) * std::min(cover, 1.0));
  if (a <= 0) return;
  plot(bmp, x, y, withAlpha(color, std::uint8_t(a)));
}

// The steps i in [0, n] of a walk from p to p + n * d (per axis) that can
// land inside [lo - 1, hi]: [first, last], empty when first > last.
void clipSteps(double p, double d, int lo, int hi, long long n, long long& first, long long& last) {
  const double a = lo - 1.0, b = hi;
  if (d == 0.0) {
    if (p < a || p > b) last = first - 1;
    return;
  }
  double t0 = (a - p) / d, t1 = (b - p) / d;
  if (t0 > t1) std::swap(t0, t1);
  first = std::max(first, static_cast<long long>(std::max(0.0, std::floor(t0))));
  last = std::min(last, static_cast<long long>(std::min(double(n), std::ceil(t1))));
}

Color32 lerpColor(Color32 a, Color32 b, float t) {
  auto ch = [&](int shift) {
    const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
    return Color32(std::lrint(ca + (cb - ca) * t)) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

}  // namespace

void lineF(Bitmap32& bmp, float x1, float y1, float x2, float y2, Color32 color, bool lastPixel) {
  if (!usable(x1) || !usable(y1) || !usable(x2) || !usable(y2) || bmp.empty()) return;
  const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  // Work along the major axis "m" with the minor axis "n".
  const double m1 = steep ? y1 : x1, n1 = steep ? x1 : y1;
  const double m2 = steep ? y2 : x2, n2 = steep ? x2 : y2;
  const long long s = std::llrint(m1), e = std::llrint(m2);
  const long long dir = e >= s ? 1 : -1;
  const long long count = (e - s) * dir + (lastPixel ? 1 : 0);  // pixels along the major axis
  if (count <= 0) return;
  const double slope = m2 != m1 ? (n2 - n1) / (m2 - m1) : 0.0;
  const IntRect& c = bmp.clipRect();
  // Only the steps whose major coordinate can be inside the clip rectangle.
  long long first = 0, last = count - 1;
  clipSteps(double(s), double(dir), steep ? c.top : c.left, steep ? c.bottom : c.right, count - 1, first, last);
  for (long long i = first; i <= last; ++i) {
    const long long m = s + i * dir;
    const double n = n1 + (double(m) - m1) * slope;
    const double fl = std::floor(n);
    const double f = n - fl;
    const long long ni = static_cast<long long>(fl);
    if (steep) {
      plotCoverage(bmp, ni, m, color, 1.0 - f);
      plotCoverage(bmp, ni + 1, m, color, f);
    } else {
      plotCoverage(bmp, m, ni, color, 1.0 - f);
      plotCoverage(bmp, m, ni + 1, color, f);
    }
  }
}

void Stipple::normalise() {
  const float n = float(pattern_.size());
  if (n == 0 || !std::isfinite(counter_)) {
    counter_ = 0;
    return;
  }
  counter_ = std::fmod(counter_, n);
  if (counter_ < 0) counter_ += n;
  if (counter_ >= n) counter_ = 0;
}

Color32 Stipple::next() {
  if (pattern_.empty()) return clTransparent32;
  normalise();
  const std::size_t i = std::min(std::size_t(counter_), pattern_.size() - 1);
  const float f = counter_ - float(i);
  const Color32 c = f > 0.0f ? lerpColor(pattern_[i], pattern_[(i + 1) % pattern_.size()], f) : pattern_[i];
  counter_ += step_;
  normalise();
  return c;
}

void Stipple::skip(long long count) {
  if (pattern_.empty() || count <= 0) return;
  const double n = double(pattern_.size());
  counter_ = float(std::fmod(double(counter_) + std::fmod(double(count) * double(step_), n), n));
  normalise();
}

void lineStipple(Bitmap32& bmp, float x1, float y1, float x2, float y2, Stipple& stipple, bool lastPixel) {
  if (stipple.empty() || !usable(x1) || !usable(y1) || !usable(x2) || !usable(y2)) return;
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  const long long n = std::llrint(std::max(std::fabs(dx), std::fabs(dy)));
  const long long total = n + (lastPixel ? 1 : 0);
  if (total <= 0) return;
  const double sx = n > 0 ? dx / double(n) : 0.0, sy = n > 0 ? dy / double(n) : 0.0;
  long long first = 0, last = total - 1;
  const IntRect& c = bmp.clipRect();
  clipSteps(x1, sx, c.left, c.right, total - 1, first, last);
  clipSteps(y1, sy, c.top, c.bottom, total - 1, first, last);
  if (first > last) {
    stipple.skip(total);
    return;
  }
  stipple.skip(first);
  for (long long i = first; i <= last; ++i) {
    const Color32 color = stipple.next();
    plot(bmp, std::llrint(x1 + sx * double(i)), std::llrint(y1 + sy * double(i)), color);
  }
  stipple.skip(total - 1 - last);
}

}  // namespace zt::raster
