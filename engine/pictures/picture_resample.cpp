#include "engine/pictures/picture_resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

void ResampleFastLinearRows(const Bitmap32& source, int width, int height, const TResampledRowSink& sink) {
  if (source.empty() || width <= 0 || height <= 0) return;
  const Bitmap32* s = &source;
  Bitmap32 reduced;
  while (s->width() > 2 * width || s->height() > 2 * height) {
    reduced = halved(*s, s->width() > 2 * width, s->height() > 2 * height);
    s = &reduced;
  }
  if (s->width() == width && s->height() == height) {
    for (int y = 0; y < height; ++y) sink(y, s->scanLine(y));
    return;
  }

  const Taps tx = tapsFor(s->width(), width), ty = tapsFor(s->height(), height);
  std::vector<Color32> line(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    const int sy = ty.first[std::size_t(y)];
    const unsigned wy = unsigned(ty.weight[std::size_t(y)]);
    const Color32* top = s->scanLine(sy);
    const Color32* bottom = s->scanLine(std::min(sy + 1, s->height() - 1));
    Color32* row = line.data();
    for (int x = 0; x < width; ++x) {
      const int sx = tx.first[std::size_t(x)];
      const int sx1 = std::min(sx + 1, s->width() - 1);
      const unsigned wx = unsigned(tx.weight[std::size_t(x)]);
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
    sink(y, row);
  }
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
