#include "platform/raster/shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/raster/blend.h"

namespace zt::raster {

namespace {

// Limits that keep absurd settings from asking for absurd memory.
constexpr float kMaxRadius = 2000;
constexpr int kMaxOffset = 16384;

// A float plane; outside it everything is 0.
struct Plane {
  int w = 0, h = 0;
  std::vector<float> v;

  Plane(int width, int height) : w(width), h(height), v(std::size_t(width) * std::size_t(height), 0.0f) {}
  float* row(int y) { return v.data() + std::size_t(y) * std::size_t(w); }
  float at(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? v[std::size_t(y) * std::size_t(w) + std::size_t(x)] : 0.0f;
  }
};

void boxRows(const Plane& src, Plane& dst, int r) {
  const double inv = 1.0 / (2 * r + 1);
  for (int y = 0; y < src.h; ++y) {
    const float* in = src.v.data() + std::size_t(y) * std::size_t(src.w);
    float* out = dst.row(y);
    double sum = 0;
    for (int j = 0; j < r && j < src.w; ++j) sum += in[j];
    for (int i = 0; i < src.w; ++i) {
      if (i + r < src.w) sum += in[i + r];
      if (i - r - 1 >= 0) sum -= in[i - r - 1];
      out[i] = float(sum * inv);
    }
  }
}

void boxColumns(const Plane& src, Plane& dst, int r) {
  const double inv = 1.0 / (2 * r + 1);
  std::vector<double> sum(std::size_t(src.w), 0.0);
  auto add = [&](int y, double sign) {
    const float* in = src.v.data() + std::size_t(y) * std::size_t(src.w);
    for (int x = 0; x < src.w; ++x) sum[std::size_t(x)] += sign * in[x];
  };
  for (int j = 0; j < r && j < src.h; ++j) add(j, 1);
  for (int y = 0; y < src.h; ++y) {
    if (y + r < src.h) add(y + r, 1);
    if (y - r - 1 >= 0) add(y - r - 1, -1);
    float* out = dst.row(y);
    for (int x = 0; x < src.w; ++x) out[x] = float(sum[std::size_t(x)] * inv);
  }
}

void kernelRows(const Plane& src, Plane& dst, const std::vector<double>& k) {
  const int r = int(k.size() / 2);
  for (int y = 0; y < src.h; ++y) {
    const float* in = src.v.data() + std::size_t(y) * std::size_t(src.w);
    float* out = dst.row(y);
    for (int i = 0; i < src.w; ++i) {
      double s = 0;
      const int j0 = std::max(-r, -i), j1 = std::min(r, src.w - 1 - i);
      for (int j = j0; j <= j1; ++j) s += k[std::size_t(j + r)] * in[i + j];
      out[i] = float(s);
    }
  }
}

void kernelColumns(const Plane& src, Plane& dst, const std::vector<double>& k) {
  const int r = int(k.size() / 2);
  std::vector<double> acc(std::size_t(src.w));
  for (int y = 0; y < src.h; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0);
    const int j0 = std::max(-r, -y), j1 = std::min(r, src.h - 1 - y);
    for (int j = j0; j <= j1; ++j) {
      const double weight = k[std::size_t(j + r)];
      const float* in = src.v.data() + std::size_t(y + j) * std::size_t(src.w);
      for (int x = 0; x < src.w; ++x) acc[std::size_t(x)] += weight * in[x];
    }
    float* out = dst.row(y);
    for (int x = 0; x < src.w; ++x) out[x] = float(acc[std::size_t(x)]);
  }
}

// Widths of three boxes whose combined variance is sigma squared (as near as
// odd widths allow).
void boxRadii(double sigma, int radii[3]) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
  const int m = int(std::nearbyint(mIdeal));
  for (int i = 0; i < n; ++i) radii[i] = ((i < m ? wl : wu) - 1) / 2;
}

void blurPlane(Plane& p, double sigma) {
  if (!(sigma > 0) || p.v.empty()) return;
  Plane tmp(p.w, p.h);
  if (sigma < 2.0) {
    const int r = std::max(1, int(std::ceil(3.0 * sigma)));
    std::vector<double> k(std::size_t(2 * r + 1));
    double total = 0;
    for (int i = -r; i <= r; ++i) total += k[std::size_t(i + r)] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double& w : k) w /= total;
    kernelRows(p, tmp, k);
    kernelColumns(tmp, p, k);
    return;
  }
  int radii[3];
  boxRadii(sigma, radii);
  for (int r : radii) {
    boxRows(p, tmp, r);
    std::swap(p.v, tmp.v);
  }
  for (int r : radii) {
    boxColumns(p, tmp, r);
    std::swap(p.v, tmp.v);
  }
}

std::uint8_t toByte(double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

float clampRadius(float radius) { return std::isfinite(radius) ? std::clamp(radius, 0.0f, kMaxRadius) : 0.0f; }

// The bitmap's alpha, `pad` pixels of nothing around it, blurred for `radius`.
Plane blurredAlpha(const Bitmap32& bitmap, int pad, float radius) {
  Plane plane(bitmap.width() + 2 * pad, bitmap.height() + 2 * pad);
  for (int y = 0; y < bitmap.height(); ++y) {
    const Color32* src = bitmap.scanLine(y);
    float* dst = plane.row(y + pad) + pad;
    for (int x = 0; x < bitmap.width(); ++x) dst[x] = float(alphaOf(src[x]));
  }
  blurPlane(plane, double(radius) * 0.5);
  return plane;
}

// The shadow's strength per unit of alpha: opacity times the colour's alpha.
double strength(const ShadowStyle& style) {
  const double opacity = std::isfinite(style.opacity) ? std::clamp(double(style.opacity), 0.0, 1.0) : 0.0;
  return opacity * alphaOf(style.color) / 255.0;
}

}  // namespace

void blurMask(AlphaMask& mask, float sigma) {
  if (!(sigma > 0) || mask.empty()) return;
  Plane plane(mask.width(), mask.height());
  for (int y = 0; y < mask.height(); ++y) {
    const std::uint8_t* src = mask.scanLine(y);
    float* dst = plane.row(y);
    for (int x = 0; x < mask.width(); ++x) dst[x] = src[x];
  }
  blurPlane(plane, std::min(double(sigma), double(kMaxRadius)));
  for (int y = 0; y < mask.height(); ++y) {
    const float* src = plane.row(y);
    std::uint8_t* dst = mask.scanLine(y);
    for (int x = 0; x < mask.width(); ++x) dst[x] = toByte(src[x]);
  }
}

int shadowSpread(float radius) {
  radius = clampRadius(radius);
  return radius > 0 ? int(std::ceil(1.5 * double(radius))) : 0;
}

ShadowPlacement applyDropShadow(Bitmap32& bitmap, const ShadowStyle& style, bool enlarge) {
  if (bitmap.empty()) return {};
  const float radius = clampRadius(style.radius);
  const int pad = shadowSpread(radius);
  const int ox = std::clamp(style.offsetX, -kMaxOffset, kMaxOffset);
  const int oy = std::clamp(style.offsetY, -kMaxOffset, kMaxOffset);
  const Plane shadow = blurredAlpha(bitmap, pad, radius);
  const double k = strength(style);

  int ml = 0, mt = 0, mr = 0, mb = 0;
  if (enlarge) {
    ml = std::max(0, pad - ox);
    mr = std::max(0, pad + ox);
    mt = std::max(0, pad - oy);
    mb = std::max(0, pad + oy);
  }
  const int w = bitmap.width(), h = bitmap.height();
  Bitmap32 out(w + ml + mr, h + mt + mb);
  for (int y = 0; y < out.height(); ++y) {
    Color32* dst = out.scanLine(y);
    const int by = y - mt;
    const Color32* src = (by >= 0 && by < h) ? bitmap.scanLine(by) : nullptr;
    const int sy = by - oy + pad;
    for (int x = 0; x < out.width(); ++x) {
      const int bx = x - ml;
      const Color32 picture = (src && bx >= 0 && bx < w) ? src[bx] : clTransparent32;
      const std::uint8_t a = toByte(shadow.at(bx - ox + pad, sy) * k);
      dst[x] = a == 0 ? picture : mergeColor(picture, withAlpha(style.color, a));
    }
  }
  if (!enlarge) {
    // Keep the bitmap's own settings (clip rectangle, outer colour).
    for (int y = 0; y < h; ++y) std::copy(out.scanLine(y), out.scanLine(y) + w, bitmap.scanLine(y));
    return {};
  }
  const Color32 outer = bitmap.outerColor();
  bitmap = std::move(out);
  bitmap.setOuterColor(outer);
  return {ml, mt};
}

void applyInnerShadow(Bitmap32& bitmap, const ShadowStyle& style) {
  if (bitmap.empty()) return;
  const float radius = clampRadius(style.radius);
  const int pad = shadowSpread(radius);
  const int ox = std::clamp(style.offsetX, -kMaxOffset, kMaxOffset);
  const int oy = std::clamp(style.offsetY, -kMaxOffset, kMaxOffset);
  // The surface is 255 minus the alpha (0 outside the bitmap, so the surface
  // is everywhere there); blurring the alpha with nothing around it and
  // taking the complement blurs the surface.
  const Plane shape = blurredAlpha(bitmap, pad, radius);
  const double k = strength(style);
  if (k <= 0) return;
  for (int y = 0; y < bitmap.height(); ++y) {
    Color32* row = bitmap.scanLine(y);
    const int sy = y - oy + pad;
    for (int x = 0; x < bitmap.width(); ++x) {
      if (alphaOf(row[x]) == 0) continue;
      const double surface = 255.0 - double(shape.at(x - ox + pad, sy));
      const std::uint8_t a = toByte(surface * k);
      if (a != 0) row[x] = blendColor(withAlpha(style.color, a), row[x]);
    }
  }
}

}  // namespace zt::raster
