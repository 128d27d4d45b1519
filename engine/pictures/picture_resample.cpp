#include "engine/pictures/picture_resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/color.h"

namespace zt::engine {

namespace {

using raster::Bitmap32;
using raster::Color32;

// One axis: for every target position the first of the two source
// positions and the weight (0..256) of the second.
struct Taps {
  std::vector<int> first;
  std::vector<int> weight;
};

Taps tapsFor(int source, int target) {
  Taps t;
  t.first.resize(std::size_t(target));
  t.weight.resize(std::size_t(target));
  const double scale = double(source) / double(target);
  for (int i = 0; i < target; ++i) {
    double s = (i + 0.5) * scale - 0.5;
    if (s < 0) s = 0;
    int x0 = int(s);
    if (x0 > source - 1) x0 = source - 1;
    int w = int((s - x0) * 256.0 + 0.5);
    if (x0 + 1 > source - 1) w = 0;
    t.first[std::size_t(i)] = x0;
    t.weight[std::size_t(i)] = w;
  }
  return t;
}

// a + (b - a) * w / 256 on each channel, two channels per multiply.
inline Color32 lerp(Color32 a, Color32 b, unsigned w) {
  const unsigned v = 256 - w;
  const unsigned rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
  const unsigned ag = ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u)) & 0xFF00FF00u;
  return rb | ag;
}

// out[x] = lerp(in[first[x]], in[first[x] + 1], weight[x]) for x < width;
// `in` has one pixel more than the source row (its last one again), so the
// pair of the last pixel can be read whole. `weights8` holds, per x, eight
// 16-bit weights: 256 - w four times, then w four times.
void lerpAcross(const Color32* in, const int* first, const int* weight, const std::uint16_t* weights8, int width,
                Color32* out) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  for (; x + 2 <= width; x += 2) {
    // Each lane the channel of one pixel of a pair, times its weight; the
    // pair's two halves added: (a * (256 - w) + b * w + 128) >> 8, as lerp.
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + first[x]));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + first[x + 1]));
    const __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights8 + 8 * x));
    const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights8 + 8 * x + 8));
    const __m128i pa = _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa);
    const __m128i pb = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb);
    const __m128i sa = _mm_add_epi16(pa, _mm_srli_si128(pa, 8));
    const __m128i sb = _mm_add_epi16(pb, _mm_srli_si128(pb, 8));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(sa, sb), half), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(sum, sum));
  }
#else
  (void)weights8;
#endif
  for (; x < width; ++x) out[x] = lerp(in[first[x]], in[first[x] + 1], unsigned(weight[x]));
}

// out[x] = lerp(top[x], bottom[x], w) for x < width.
void lerpDown(const Color32* top, const Color32* bottom, unsigned w, int width, Color32* out) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i wt = _mm_set1_epi16(short(256 - w)), wb = _mm_set1_epi16(short(w));
  for (; x + 4 <= width; x += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
    const auto blend = [&](__m128i t16, __m128i b16) {
      const __m128i s = _mm_add_epi16(_mm_mullo_epi16(t16, wt), _mm_mullo_epi16(b16, wb));
      return _mm_srli_epi16(_mm_add_epi16(s, half), 8);
    };
    const __m128i lo = blend(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < width; ++x) out[x] = lerp(top[x], bottom[x], w);
}

// The mean of up to four pixels, colours weighted by alpha.
Color32 mean(const Color32* p, int n) {
  unsigned a = 0, r = 0, g = 0, b = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned pa = raster::alphaOf(p[i]);
    a += pa;
    r += raster::redOf(p[i]) * pa;
    g += raster::greenOf(p[i]) * pa;
    b += raster::blueOf(p[i]) * pa;
  }
  if (a == 0) {
    for (int i = 0; i < n; ++i) {
      r += raster::redOf(p[i]);
      g += raster::greenOf(p[i]);
      b += raster::blueOf(p[i]);
    }
    return raster::color32(std::uint8_t(r / unsigned(n)), std::uint8_t(g / unsigned(n)),
                           std::uint8_t(b / unsigned(n)), 0);
  }
  return raster::color32(std::uint8_t(r / a), std::uint8_t(g / a), std::uint8_t(b / a),
                         std::uint8_t(a / unsigned(n)));
}

// Halves each side that is more than twice the target's (an odd last row
// or column joins the one before).
Bitmap32 halved(const Bitmap32& s, bool halveX, bool halveY) {
  const int w = halveX ? s.width() / 2 : s.width(), h = halveY ? s.height() / 2 : s.height();
  Bitmap32 out;
  out.setSizeForOverwrite(w, h);
  for (int y = 0; y < h; ++y) {
    const int y0 = halveY ? 2 * y : y;
    const int y1 = halveY ? std::min(y0 + 1, s.height() - 1) : y0;
    const Color32* top = s.scanLine(y0);
    const Color32* bottom = s.scanLine(y1);
    Color32* row = out.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const int x0 = halveX ? 2 * x : x;
      const int x1 = halveX ? std::min(x0 + 1, s.width() - 1) : x0;
      const Color32 p[4] = {top[x0], top[x1], bottom[x0], bottom[x1]};
      const bool opaque = (p[0] & p[1] & p[2] & p[3]) >> 24 == 0xFF;
      if (opaque) {
        const auto channel = [&](int shift) {
          return std::uint8_t(
              (((p[0] >> shift) & 0xFF) + ((p[1] >> shift) & 0xFF) + ((p[2] >> shift) & 0xFF) +
               ((p[3] >> shift) & 0xFF) + 2) /
              4);
        };
        row[x] = raster::color32(channel(16), channel(8), channel(0), 0xFF);
      } else {
        row[x] = mean(p, 4);
      }
    }
  }
  return out;
}

}  // namespace

bool TStreamingResample::accepts(int sourceWidth, int sourceHeight, int width, int height) {
  return sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0 && sourceWidth <= 2 * width &&
         sourceHeight <= 2 * height;
}

TStreamingResample::TStreamingResample(int sourceWidth, int sourceHeight, int width, int height,
                                       TResampledRowSink sink)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), width_(width), height_(height), sink_(std::move(sink)) {
  if (sourceWidth == width && sourceHeight == height) return;  // rows pass through
  Taps tx = tapsFor(sourceWidth, width), ty = tapsFor(sourceHeight, height);
  firstX_ = std::move(tx.first);
  weightX_ = std::move(tx.weight);
  firstY_ = std::move(ty.first);
  weightY_ = std::move(ty.weight);
  weights8_.resize(std::size_t(width) * 8);
  for (std::size_t x = 0; x < std::size_t(width); ++x) {
    const auto w = std::uint16_t(weightX_[x]);
    for (std::size_t i = 0; i < 4; ++i) {
      weights8_[8 * x + i] = std::uint16_t(256 - w);
      weights8_[8 * x + 4 + i] = w;
    }
  }
  for (int k = 0; k < 2; ++k) {
    raw_[k].resize(std::size_t(sourceWidth) + 1);  // the last pixel twice: see lerpAcross
    across_[k].resize(std::size_t(width));
  }
  line_.resize(std::size_t(width));
}

void TStreamingResample::push(const Color32* row) {
  const int r = pushed_++;
  if (r >= sourceHeight_) return;
  if (firstY_.empty()) {
    sink_(r, row);
    return;
  }
  const int k = r & 1;
  Color32* kept = raw_[k].data();
  Color32 all = 0xFF000000u;
  for (int x = 0; x < sourceWidth_; ++x) {
    kept[x] = row[x];
    all &= row[x];
  }
  kept[sourceWidth_] = kept[sourceWidth_ - 1];
  opaque_[k] = all >> 24 == 0xFF;
  // An opaque row is blended across once, for every target row it serves.
  if (opaque_[k]) lerpAcross(kept, firstX_.data(), weightX_.data(), weights8_.data(), width_, across_[k].data());
  // Every target row whose lower source row has come; its upper one is this
  // row or the one before.
  while (next_ < height_) {
    const int sy = firstY_[std::size_t(next_)];
    const int sy1 = std::min(sy + 1, sourceHeight_ - 1);
    if (sy1 > r) break;
    handOut(next_, sy, sy1);
    ++next_;
  }
}

// The blend of the four source pixels around each target pixel: first
// across each row, then down.
void TStreamingResample::handOut(int y, int sy, int sy1) {
  const unsigned wy = unsigned(weightY_[std::size_t(y)]);
  const int kt = sy & 1, kb = sy1 & 1;
  Color32* row = line_.data();
  if (opaque_[kt] && opaque_[kb]) {
    const Color32* top = across_[kt].data();
    const Color32* bottom = across_[kb].data();
    lerpDown(top, bottom, wy, width_, row);
    sink_(y, row);
    return;
  }
  const Color32* top = raw_[kt].data();
  const Color32* bottom = raw_[kb].data();
  for (int x = 0; x < width_; ++x) {
    const int sx = firstX_[std::size_t(x)];
    const int sx1 = std::min(sx + 1, sourceWidth_ - 1);
    const unsigned wx = unsigned(weightX_[std::size_t(x)]);
    const Color32 p[4] = {top[sx], top[sx1], bottom[sx], bottom[sx1]};
    // Weights of the four pixels, summing to 65536.
    const unsigned w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xFF) {
      row[x] = lerp(lerp(p[0], p[1], wx), lerp(p[2], p[3], wx), wy);
      continue;
    }
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t wa = std::uint64_t(w[i]) * raster::alphaOf(p[i]);
      a += wa;
      r += wa * raster::redOf(p[i]);
      g += wa * raster::greenOf(p[i]);
      b += wa * raster::blueOf(p[i]);
    }
    if (a == 0) {
      row[x] = raster::withAlpha(p[0], 0);
      continue;
    }
    row[x] = raster::color32(std::uint8_t((r + a / 2) / a), std::uint8_t((g + a / 2) / a),
                             std::uint8_t((b + a / 2) / a), std::uint8_t((a + 32768) >> 16));
  }
  sink_(y, row);
}

void ResampleFastLinearRows(const Bitmap32& source, int width, int height, const TResampledRowSink& sink) {
  if (source.empty() || width <= 0 || height <= 0) return;
  const Bitmap32* s = &source;
  Bitmap32 reduced;
  while (s->width() > 2 * width || s->height() > 2 * height) {
    reduced = halved(*s, s->width() > 2 * width, s->height() > 2 * height);
    s = &reduced;
  }
  TStreamingResample stream(s->width(), s->height(), width, height, sink);
  for (int y = 0; y < s->height(); ++y) stream.push(s->scanLine(y));
}

Bitmap32 ResampleFastLinear(const Bitmap32& source, int width, int height) {
  if (source.empty() || width <= 0 || height <= 0) return Bitmap32();
  Bitmap32 out;
  out.setSizeForOverwrite(width, height);
  ResampleFastLinearRows(source, width, height, [&](int y, const Color32* row) {
    std::copy(row, row + width, out.scanLine(y));
  });
  return out;
}

}  // namespace zt::engine
