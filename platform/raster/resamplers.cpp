#include "platform/raster/resamplers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zt::raster {
namespace {

// ---------------------------------------------------------------------------
// The sampled rectangle and its access mode.

struct View {
  const Color32* bits = nullptr;
  std::ptrdiff_t stride = 0;
  int w = 0, h = 0;
  Color32 outer = clTransparent32;
  PixelAccessMode mode = PixelAccessMode::Safe;
  const Color32* row(int y) const { return bits + y * stride; }
  Color32 at(int x, int y) const { return bits[y * stride + x]; }
};

View makeView(const Bitmap32& src, const IntRect& srcRect, PixelAccessMode mode) {
  const IntRect r = intersect(srcRect, src.boundsRect());
  View v;
  v.mode = mode;
  v.outer = src.outerColor();
  if (r.isEmpty()) return v;
  v.bits = src.bits() + std::ptrdiff_t(r.top) * src.width() + r.left;
  v.stride = src.width();
  v.w = r.width();
  v.h = r.height();
  return v;
}

int wrapIndex(long long i, int n) {
  long long m = i % n;
  if (m < 0) m += n;
  return int(m);
}

// floor(u) as an index; far-away and NaN positions become a large negative
// or positive index, which every access mode treats as outside (or wraps).
constexpr double kFar = 1.0e9;
long long floorIndex(double u) {
  if (!(u > -kFar)) return -static_cast<long long>(kFar);
  if (u > kFar) return static_cast<long long>(kFar);
  return static_cast<long long>(std::floor(u));
}

// ---------------------------------------------------------------------------
// Premultiplied accumulation. Colours are weighted by alpha plus a tiny
// epsilon: where any pixel is visible the epsilon is far below rounding, and
// where every pixel is transparent the plain average of the colours remains.

constexpr float kEps = 1.0f / 1024.0f;

struct Acc {
  float a = 0, k = 0, r = 0, g = 0, b = 0;
  void add(Color32 c, float w) {
    const float al = float(alphaOf(c));
    a += w * al;
    const float wk = w * (al + kEps);
    k += wk;
    r += wk * float(redOf(c));
    g += wk * float(greenOf(c));
    b += wk * float(blueOf(c));
  }
};

std::uint32_t toByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return std::uint32_t(std::lrintf(v));
}

Color32 toColor(float a, float k, float r, float g, float b) {
  if (!(k > 0.0f)) return clTransparent32;
  const float inv = 1.0f / k;
  return (toByte(a) << 24) | (toByte(r * inv) << 16) | (toByte(g * inv) << 8) | toByte(b * inv);
}

Color32 toColor(const Acc& s) { return toColor(s.a, s.k, s.r, s.g, s.b); }

// ---------------------------------------------------------------------------
// Separable stretching: per destination column (and row) a list of source
// indices and weights, already mapped by the access mode.

struct Taps {
  std::vector<int> first;  // taps of destination i are [first[i], first[i + 1])
  std::vector<int> index;
  std::vector<float> weight;
  int minIndex = 0, maxIndex = -1;

  void add(long long j, float w, int n, PixelAccessMode mode) {
    if (w == 0.0f) return;
    int i;
    if (j >= 0 && j < n) {
      i = int(j);
    } else if (mode == PixelAccessMode::Wrap) {
      i = wrapIndex(j, n);
    } else if (mode == PixelAccessMode::Safe) {
      i = j < 0 ? 0 : n - 1;
    } else {
      return;  // transparent outside: the weight is lost, so alpha fades
    }
    index.push_back(i);
    weight.push_back(w);
  }
  void close() { first.push_back(int(index.size())); }
  void finish() {
    if (index.empty()) return;
    const auto [lo, hi] = std::minmax_element(index.begin(), index.end());
    minIndex = *lo;
    maxIndex = *hi;
  }
};

// Source position (in source pixels) of the centre of destination pixel i
// when n source pixels are stretched over m destination pixels.
double centreOf(int i, int n, int m) { return (double(i) + 0.5) * double(n) / double(m); }

// Taps of destination pixels [a, b) from a filter of half-width `radius`
// that is widened by the scale when reducing.
template <class Filter>
Taps filterTaps(int n, int m, int a, int b, double radius, const Filter& filter, PixelAccessMode mode) {
  Taps t;
  t.first.reserve(std::size_t(b - a) + 1);
  const double scale = double(n) / double(m);
  const double widen = scale > 1.0 ? scale : 1.0;
  const double support = radius * widen;
  std::vector<float> ws;
  for (int i = a; i < b; ++i) {
    t.first.push_back(int(t.index.size()));
    const double c = centreOf(i, n, m);
    const long long j0 = static_cast<long long>(std::ceil(c - support - 0.5));
    const long long j1 = static_cast<long long>(std::floor(c + support - 0.5));
    ws.clear();
    double sum = 0;
    for (long long j = j0; j <= j1; ++j) {
      const float w = float(filter((double(j) + 0.5 - c) / widen));
      ws.push_back(w);
      sum += w;
    }
    if (!(std::fabs(sum) > 1e-9)) {
      t.add(static_cast<long long>(std::floor(c)), 1.0f, n, mode);
      continue;
    }
    for (long long j = j0; j <= j1; ++j) t.add(j, float(ws[std::size_t(j - j0)] / sum), n, mode);
  }
  t.close();
  t.finish();
  return t;
}

// Equal weights over the source pixels [floor(i n / m), floor((i + 1) n / m))
// (at least one): the draft reduction.
Taps boxAverageTaps(int n, int m, int a, int b) {
  Taps t;
  t.first.reserve(std::size_t(b - a) + 1);
  for (int i = a; i < b; ++i) {
    t.first.push_back(int(t.index.size()));
    const long long s0 = (long long)i * n / m;
    long long s1 = (long long)(i + 1) * n / m;
    if (s1 <= s0) s1 = s0 + 1;
    if (s1 > n) s1 = n;
    const float w = 1.0f / float(s1 - s0);
    for (long long j = s0; j < s1; ++j) t.add(j, w, n, PixelAccessMode::Safe);
  }
  t.close();
  t.finish();
  return t;
}

float triangle(double x) {
  const double ax = std::fabs(x);
  return ax < 1.0 ? float(1.0 - ax) : 0.0f;
}

void separableStretch(const View& v, const Taps& tx, const Taps& ty, const IntRect& area, const RowSink& sink) {
  const int outW = area.width();
  std::vector<Color32> out(std::size_t(outW), clTransparent32);
  const int x0 = tx.minIndex;
  const int spanW = tx.maxIndex - tx.minIndex + 1;
  std::vector<float> buf(std::size_t(std::max(spanW, 0)) * 5);
  for (int r = 0; r < area.height(); ++r) {
    const int tb = ty.first[std::size_t(r)];
    const int te = ty.first[std::size_t(r) + 1];
    if (spanW <= 0 || tb == te) {
      std::fill(out.begin(), out.end(), clTransparent32);
      sink(area.top + r, out.data());
      continue;
    }
    std::fill(buf.begin(), buf.end(), 0.0f);
    for (int t = tb; t < te; ++t) {
      const float w = ty.weight[std::size_t(t)];
      const Color32* s = v.row(ty.index[std::size_t(t)]) + x0;
      float* p = buf.data();
      for (int x = 0; x < spanW; ++x, p += 5) {
        const Color32 c = s[x];
        const float al = float(c >> 24);
        const float wk = w * (al + kEps);
        p[0] += w * al;
        p[1] += wk;
        p[2] += wk * float((c >> 16) & 0xFF);
        p[3] += wk * float((c >> 8) & 0xFF);
        p[4] += wk * float(c & 0xFF);
      }
    }
    for (int i = 0; i < outW; ++i) {
      float a = 0, k = 0, cr = 0, cg = 0, cb = 0;
      for (int t = tx.first[std::size_t(i)]; t < tx.first[std::size_t(i) + 1]; ++t) {
        const float w = tx.weight[std::size_t(t)];
        const float* p = buf.data() + std::size_t(tx.index[std::size_t(t)] - x0) * 5;
        a += w * p[0];
        k += w * p[1];
        cr += w * p[2];
        cg += w * p[3];
        cb += w * p[4];
      }
      out[std::size_t(i)] = toColor(a, k, cr, cg, cb);
    }
    sink(area.top + r, out.data());
  }
}

struct StretchSetup {
  View view;
  IntRect area;
  bool ok = false;
};

StretchSetup prepareStretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect, const IntRect& area,
                            PixelAccessMode mode) {
  StretchSetup s;
  s.view = makeView(src, srcRect, mode);
  s.area = intersect(area, dstRect);
  // Sizes beyond 2^30 (whose width would overflow) are refused.
  constexpr long long kMax = 1LL << 30;
  const long long w = (long long)dstRect.right - dstRect.left, h = (long long)dstRect.bottom - dstRect.top;
  s.ok = s.view.w > 0 && s.view.h > 0 && w > 0 && h > 0 && w <= kMax && h <= kMax && !s.area.isEmpty();
  return s;
}

// ---------------------------------------------------------------------------
// Point samplers.

class NearestSampler final : public Sampler {
 public:
  explicit NearestSampler(const View& v) : v_(v) {}
  double reach() const override { return 0.0; }
  void sampleSpan(double u0, double v0, double du, double dv, int count, Color32* out) const override {
    for (int i = 0; i < count; ++i) {
      const long long x = floorIndex(u0 + du * i);
      const long long y = floorIndex(v0 + dv * i);
      out[i] = fetch(x, y);
    }
  }

 private:
  Color32 fetch(long long x, long long y) const {
    if (v_.w <= 0) return v_.mode == PixelAccessMode::Safe ? v_.outer : clTransparent32;
    if (x >= 0 && y >= 0 && x < v_.w && y < v_.h) return v_.at(int(x), int(y));
    switch (v_.mode) {
      case PixelAccessMode::Wrap: return v_.at(wrapIndex(x, v_.w), wrapIndex(y, v_.h));
      case PixelAccessMode::Safe: return v_.outer;
      case PixelAccessMode::TransparentEdge: break;
    }
    return clTransparent32;
  }
  View v_;
};

// Shared by the filtering samplers: a sample point outside the rectangle in
// Safe mode gives the outer colour; in the other modes the taps decide.
bool outsideSafe(const View& v, double u, double w) {
  return v.mode == PixelAccessMode::Safe && !(u >= 0.0 && u < double(v.w) && w >= 0.0 && w < double(v.h));
}

// Maps a tap index by the access mode; false when the tap is transparent.
bool mapTap(long long j, int n, PixelAccessMode mode, int& out) {
  if (j >= 0 && j < n) {
    out = int(j);
    return true;
  }
  switch (mode) {
    case PixelAccessMode::Wrap: out = wrapIndex(j, n); return true;
    case PixelAccessMode::Safe: out = j < 0 ? 0 : n - 1; return true;
    case PixelAccessMode::TransparentEdge: break;
  }
  return false;
}

class BilinearSampler final : public Sampler {
 public:
  explicit BilinearSampler(const View& v) : v_(v) {}
  double reach() const override { return 0.5; }
  void sampleSpan(double u0, double v0, double du, double dv, int count, Color32* out) const override {
    for (int i = 0; i < count; ++i) out[i] = sample(u0 + du * i, v0 + dv * i);
  }

 private:
  Color32 sample(double u, double w) const {
    if (v_.w <= 0) return v_.mode == PixelAccessMode::Safe ? v_.outer : clTransparent32;
    if (outsideSafe(v_, u, w)) return v_.outer;
    if (!std::isfinite(u) || !std::isfinite(w)) return clTransparent32;
    const double tu = u - 0.5, tw = w - 0.5;
    const long long x0 = floorIndex(tu), y0 = floorIndex(tw);
    const float fx = float(tu - std::floor(tu)), fy = float(tw - std::floor(tw));
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < v_.w && y0 + 1 < v_.h) {
      // All four taps inside, the common case.
      const Color32* r0 = v_.row(int(y0)) + x0;
      const Color32* r1 = r0 + v_.stride;
      if (fx == 0.0f && fy == 0.0f) return r0[0];
      const Color32 c00 = r0[0], c01 = r0[1], c10 = r1[0], c11 = r1[1];
      if (c00 == c01 && c00 == c10 && c00 == c11) return c00;
      Acc acc;
      acc.add(c00, (1.0f - fx) * (1.0f - fy));
      acc.add(c01, fx * (1.0f - fy));
      acc.add(c10, (1.0f - fx) * fy);
      acc.add(c11, fx * fy);
      return toColor(acc);
    }
    int xs[2] = {0, 0}, ys[2] = {0, 0};
    const bool xin[2] = {mapTap(x0, v_.w, v_.mode, xs[0]), mapTap(x0 + 1, v_.w, v_.mode, xs[1])};
    const bool yin[2] = {mapTap(y0, v_.h, v_.mode, ys[0]), mapTap(y0 + 1, v_.h, v_.mode, ys[1])};
    const float wx[2] = {1.0f - fx, fx}, wy[2] = {1.0f - fy, fy};
    // Exactly on a pixel centre: the pixel itself, bit for bit.
    if (fx == 0.0f && fy == 0.0f) return xin[0] && yin[0] ? v_.at(xs[0], ys[0]) : clTransparent32;
    Acc acc;
    for (int b = 0; b < 2; ++b) {
      if (!yin[b] || wy[b] == 0.0f) continue;
      for (int a = 0; a < 2; ++a) {
        if (!xin[a] || wx[a] == 0.0f) continue;
        acc.add(v_.at(xs[a], ys[b]), wx[a] * wy[b]);
      }
    }
    return toColor(acc);
  }
  View v_;
};

class KernelSampler final : public Sampler {
 public:
  KernelSampler(const View& v, const Kernel& k) : v_(v), radius_(std::max(0.0f, k.width())) {
    const int n = int(std::ceil(radius_ * kRes)) * 2 + 1;
    table_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) table_[std::size_t(i)] = k.filter(float(i) / kRes - float(n / 2) / kRes);
  }
  double reach() const override { return std::max(0.0, double(radius_) - 0.5); }
  void sampleSpan(double u0, double v0, double du, double dv, int count, Color32* out) const override {
    for (int i = 0; i < count; ++i) out[i] = sample(u0 + du * i, v0 + dv * i);
  }

 private:
  static constexpr float kRes = 256.0f;

  float filter(double x) const {
    const long idx = std::lrint(x * kRes) + long(table_.size() / 2);
    if (idx < 0 || idx >= long(table_.size())) return 0.0f;
    return table_[std::size_t(idx)];
  }

  Color32 sample(double u, double w) const {
    if (v_.w <= 0) return v_.mode == PixelAccessMode::Safe ? v_.outer : clTransparent32;
    if (outsideSafe(v_, u, w)) return v_.outer;
    if (!std::isfinite(u) || !std::isfinite(w)) return clTransparent32;
    constexpr int kMaxTaps = 64;
    float wx[kMaxTaps], wy[kMaxTaps];
    long long jx[kMaxTaps], jy[kMaxTaps];
    const int nx = taps(u, wx, jx, kMaxTaps);
    const int ny = taps(w, wy, jy, kMaxTaps);
    float sx = 0, sy = 0;
    for (int i = 0; i < nx; ++i) sx += wx[i];
    for (int i = 0; i < ny; ++i) sy += wy[i];
    if (!(std::fabs(sx) > 1e-6f) || !(std::fabs(sy) > 1e-6f)) {
      // No weight at all: the pixel under the point.
      int x = 0, y = 0;
      if (!mapTap(floorIndex(u), v_.w, v_.mode, x) || !mapTap(floorIndex(w), v_.h, v_.mode, y)) return clTransparent32;
      return v_.at(x, y);
    }
    Acc acc;
    const float norm = 1.0f / (sx * sy);
    for (int b = 0; b < ny; ++b) {
      int y = 0;
      if (wy[b] == 0.0f || !mapTap(jy[b], v_.h, v_.mode, y)) continue;
      for (int a = 0; a < nx; ++a) {
        int x = 0;
        if (wx[a] == 0.0f || !mapTap(jx[a], v_.w, v_.mode, x)) continue;
        acc.add(v_.at(x, y), wx[a] * wy[b] * norm);
      }
    }
    return toColor(acc);
  }

  int taps(double c, float* ws, long long* js, int maxTaps) const {
    const long long j0 = -floorIndex(-(c - radius_ - 0.5));  // ceil
    int n = 0;
    for (long long j = j0; n < maxTaps; ++j) {
      const double d = double(j) + 0.5 - c;
      if (d > radius_) break;
      ws[n] = filter(d);
      js[n] = j;
      ++n;
    }
    return n;
  }

  View v_;
  float radius_;
  std::vector<float> table_;
};

}  // namespace

std::unique_ptr<Kernel> makeKernel(KernelKind kind) {
  switch (kind) {
    case KernelKind::Box: break;
  }
  return std::make_unique<BoxKernel>();
}

std::unique_ptr<Resampler> makeResampler(ResamplerKind kind) {
  switch (kind) {
    case ResamplerKind::Nearest: return std::make_unique<NearestResampler>();
    case ResamplerKind::Linear: return std::make_unique<LinearResampler>();
    case ResamplerKind::Draft: return std::make_unique<DraftResampler>();
    case ResamplerKind::Kernel: return std::make_unique<KernelResampler>();
  }
  return std::make_unique<NearestResampler>();
}

// ---------------------------------------------------------------------------

void NearestResampler::stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect,
                               const IntRect& area, const RowSink& sink) const {
  const StretchSetup s = prepareStretch(src, srcRect, dstRect, area, access_);
  if (!s.ok) return;
  const int n = s.view.w, m = dstRect.width();
  const int nh = s.view.h, mh = dstRect.height();
  // Column of the source under the centre of each destination column.
  std::vector<int> cols(std::size_t(s.area.width()));
  for (int x = s.area.left; x < s.area.right; ++x) {
    const long long i = (long long)x - dstRect.left;
    cols[std::size_t(x - s.area.left)] = int(((2 * i + 1) * n) / (2LL * m));
  }
  std::vector<Color32> out(cols.size());
  for (int y = s.area.top; y < s.area.bottom; ++y) {
    const long long j = (long long)y - dstRect.top;
    const Color32* row = s.view.row(int(((2 * j + 1) * nh) / (2LL * mh)));
    for (std::size_t i = 0; i < cols.size(); ++i) out[i] = row[cols[i]];
    sink(y, out.data());
  }
}

std::unique_ptr<Sampler> NearestResampler::makeSampler(const Bitmap32& src, const IntRect& srcRect) const {
  return std::make_unique<NearestSampler>(makeView(src, srcRect, access_));
}

void LinearResampler::stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect,
                              const IntRect& area, const RowSink& sink) const {
  const StretchSetup s = prepareStretch(src, srcRect, dstRect, area, access_);
  if (!s.ok) return;
  const Taps tx = filterTaps(s.view.w, dstRect.width(), s.area.left - dstRect.left, s.area.right - dstRect.left,
                             1.0, triangle, access_);
  const Taps ty = filterTaps(s.view.h, dstRect.height(), s.area.top - dstRect.top, s.area.bottom - dstRect.top,
                             1.0, triangle, access_);
  separableStretch(s.view, tx, ty, s.area, sink);
}

std::unique_ptr<Sampler> LinearResampler::makeSampler(const Bitmap32& src, const IntRect& srcRect) const {
  return std::make_unique<BilinearSampler>(makeView(src, srcRect, access_));
}

void DraftResampler::stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect,
                             const IntRect& area, const RowSink& sink) const {
  const StretchSetup s = prepareStretch(src, srcRect, dstRect, area, access_);
  if (!s.ok) return;
  auto axis = [&](int n, int m, int a, int b) {
    if (n > m) return boxAverageTaps(n, m, a, b);
    // Enlarging: plain bilinear, no widening needed.
    return filterTaps(n, m, a, b, 1.0, triangle, access_);
  };
  const Taps tx = axis(s.view.w, dstRect.width(), s.area.left - dstRect.left, s.area.right - dstRect.left);
  const Taps ty = axis(s.view.h, dstRect.height(), s.area.top - dstRect.top, s.area.bottom - dstRect.top);
  separableStretch(s.view, tx, ty, s.area, sink);
}

std::unique_ptr<Sampler> DraftResampler::makeSampler(const Bitmap32& src, const IntRect& srcRect) const {
  return std::make_unique<BilinearSampler>(makeView(src, srcRect, access_));
}

void KernelResampler::stretch(const Bitmap32& src, const IntRect& srcRect, const IntRect& dstRect,
                              const IntRect& area, const RowSink& sink) const {
  const StretchSetup s = prepareStretch(src, srcRect, dstRect, area, access_);
  if (!s.ok) return;
  const Kernel& k = *kernel_;
  auto f = [&k](double x) { return k.filter(float(x)); };
  const double radius = std::max(0.0f, k.width());
  const Taps tx = filterTaps(s.view.w, dstRect.width(), s.area.left - dstRect.left, s.area.right - dstRect.left,
                             radius, f, access_);
  const Taps ty = filterTaps(s.view.h, dstRect.height(), s.area.top - dstRect.top, s.area.bottom - dstRect.top,
                             radius, f, access_);
  separableStretch(s.view, tx, ty, s.area, sink);
}

std::unique_ptr<Sampler> KernelResampler::makeSampler(const Bitmap32& src, const IntRect& srcRect) const {
  return std::make_unique<KernelSampler>(makeView(src, srcRect, access_), *kernel_);
}

}  // namespace zt::raster
