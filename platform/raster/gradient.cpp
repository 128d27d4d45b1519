#include "platform/raster/gradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zt::raster {
namespace {

// The radius grid of the radial patterns: 181 squares, 0² .. 180².
constexpr int kRadialSide = 181;
constexpr int kRadialFull = 362;

struct Squares {
  int v[kRadialSide];
  constexpr Squares() : v() {
    for (int i = 0; i < kRadialSide; ++i) v[i] = i * i;
  }
};
constexpr Squares kSquares;

// Nearest integer to the root of an integer (never a tie), or its integer
// part.
inline int radialIndex(int dx, int dy, RadialRounding rounding) {
  const double root = std::sqrt(double(kSquares.v[dx] + kSquares.v[dy]));
  return rounding == RadialRounding::Nearest ? int(std::lround(root)) : int(root);
}

inline int mirrored(int v) { return v <= 180 ? 180 - v : v - 181; }

int channel(Color32 c, int shiftBits) { return int((c >> shiftBits) & 0xFFu); }

}  // namespace

bool gradientStyleFromNumber(long long number, GradientStyle& style) {
  if (number < 0 || number >= kGradientStyleCount) return false;
  style = GradientStyle(number);
  return true;
}

GradientRamp makeGradientRamp(const GradientRampParams& params) {
  const int shift = std::clamp(params.shift, kGradientPercentMin, kGradientPercentMax);
  const int rotation = std::clamp(params.rotation, kGradientPercentMin, kGradientPercentMax);
  const Color32 start = params.reverse ? params.color2 : params.color1;
  const Color32 end = params.reverse ? params.color1 : params.color2;
  const int m = mulDivRound(255, rotation, 100);
  GradientRamp ramp;
  ramp.fill(0xFF000000u);
  for (int bits : {16, 8, 0}) {
    int s = channel(start, bits), e = channel(end, bits);
    if (shift > 0) s += mulDivRound(e - s, shift, 100);
    if (shift < 0) e += mulDivRound(e - s, shift, 100);
    const int d = e - s;
    int out[256];
    if (m == 0) {
      for (int i = 0; i < 256; ++i) out[i] = s + (i * d) / 255;
    } else if (m > 0) {
      const int k = 255 - m;
      for (int i = 0; i < k; ++i) out[i] = s + (i * d) / k;
      for (int i = k; i < 256; ++i) out[i] = s + ((255 - i) * d) / m;
    } else {
      const int p = -m;
      for (int i = 0; i <= p; ++i) out[i] = e - (i * d) / p;
      for (int i = p + 1; i < 256; ++i) out[i] = e - ((255 - i) * d) / (255 - p);
    }
    for (int i = 0; i < 256; ++i) ramp[std::size_t(i)] |= Color32(std::clamp(out[i], 0, 255)) << bits;
  }
  return ramp;
}

GradientPatternSize gradientPatternSize(GradientStyle style) {
  switch (style) {
    case GradientStyle::RadialC: return {kRadialFull, kRadialFull};
    case GradientStyle::RadialT:
    case GradientStyle::RadialB: return {kRadialFull, kRadialSide};
    case GradientStyle::RadialL:
    case GradientStyle::RadialR: return {kRadialSide, kRadialFull};
    case GradientStyle::RadialTL:
    case GradientStyle::RadialTR:
    case GradientStyle::RadialBL:
    case GradientStyle::RadialBR: return {kRadialSide, kRadialSide};
    case GradientStyle::LinearH: return {256, 1};
    case GradientStyle::LinearV: return {1, 256};
    case GradientStyle::ReflectedH: return {1, 512};
    case GradientStyle::ReflectedV: return {512, 1};
    case GradientStyle::DiagonalLF:
    case GradientStyle::DiagonalLB: return {128, 129};
    case GradientStyle::DiagonalRF:
    case GradientStyle::DiagonalRB: return {256, 256};
    case GradientStyle::ArrowL:
    case GradientStyle::ArrowR: return {129, 256};
    case GradientStyle::ArrowU:
    case GradientStyle::ArrowD: return {256, 129};
    case GradientStyle::Diamond:
    case GradientStyle::Butterfly: return {256, 256};
  }
  return {1, 256};
}

int gradientIndex(GradientStyle style, int x, int y, RadialRounding rounding) {
  switch (style) {
    case GradientStyle::RadialC: return radialIndex(mirrored(x), mirrored(y), rounding);
    case GradientStyle::RadialT: return radialIndex(mirrored(x), y, rounding);
    case GradientStyle::RadialB: return radialIndex(mirrored(x), 180 - y, rounding);
    case GradientStyle::RadialL: return radialIndex(x, mirrored(y), rounding);
    case GradientStyle::RadialR: return radialIndex(180 - x, mirrored(y), rounding);
    case GradientStyle::RadialTL: return radialIndex(x, y, rounding);
    case GradientStyle::RadialTR: return radialIndex(180 - x, y, rounding);
    case GradientStyle::RadialBL: return radialIndex(x, 180 - y, rounding);
    case GradientStyle::RadialBR: return radialIndex(180 - x, 180 - y, rounding);
    case GradientStyle::LinearH: return x;
    case GradientStyle::LinearV: return y;
    case GradientStyle::ReflectedH: return y <= 255 ? 255 - y : y - 256;
    case GradientStyle::ReflectedV: return x <= 255 ? 255 - x : x - 256;
    case GradientStyle::DiagonalLF: return x + y;
    case GradientStyle::DiagonalLB: return y - x + 127;
    case GradientStyle::DiagonalRF: return x + y < 255 ? 255 - (x + y) : x + y - 255;
    case GradientStyle::DiagonalRB: return y < x ? x - y : y - x;
    case GradientStyle::ArrowL: return y <= 127 ? 255 - x - y : y - x;
    case GradientStyle::ArrowR: return y <= 127 ? x - y + 127 : x + y - 128;
    case GradientStyle::ArrowU: return x <= 127 ? 255 - x - y : x - y;
    case GradientStyle::ArrowD: return x <= 127 ? y - x + 127 : x + y - 128;
    case GradientStyle::Diamond:
      if (y <= 127) return x <= 127 ? 255 - x - y : x - y;
      return x <= 127 ? y - x : x + y - 255;
    case GradientStyle::Butterfly:
      if (y <= 127) return x <= 127 ? x - y + 128 : 383 - x - y;
      return x <= 127 ? x + y - 128 : y - x + 128;
  }
  return 0;
}

void drawGradientPattern(Bitmap32& pattern, GradientStyle style, const GradientRamp& ramp, RadialRounding rounding) {
  const GradientPatternSize size = gradientPatternSize(style);
  if (pattern.width() != size.width || pattern.height() != size.height) pattern.setSize(size.width, size.height);
  switch (style) {
    case GradientStyle::RadialC:
      // One root per pixel of the top-left quarter, written to its four mirrors.
      for (int dy = 0; dy < kRadialSide; ++dy) {
        Color32* up = pattern.scanLine(180 - dy);
        Color32* down = pattern.scanLine(181 + dy);
        for (int dx = 0; dx < kRadialSide; ++dx) {
          const Color32 c = ramp[std::size_t(radialIndex(dx, dy, rounding))];
          up[180 - dx] = c;
          up[181 + dx] = c;
          down[180 - dx] = c;
          down[181 + dx] = c;
        }
      }
      return;
    case GradientStyle::RadialT:
    case GradientStyle::RadialB:
      for (int y = 0; y < kRadialSide; ++y) {
        Color32* row = pattern.scanLine(y);
        const int dy = style == GradientStyle::RadialT ? y : 180 - y;
        for (int dx = 0; dx < kRadialSide; ++dx) {
          const Color32 c = ramp[std::size_t(radialIndex(dx, dy, rounding))];
          row[180 - dx] = c;
          row[181 + dx] = c;
        }
      }
      return;
    case GradientStyle::RadialL:
    case GradientStyle::RadialR:
      for (int dy = 0; dy < kRadialSide; ++dy) {
        Color32* up = pattern.scanLine(180 - dy);
        Color32* down = pattern.scanLine(181 + dy);
        for (int x = 0; x < kRadialSide; ++x) {
          const int dx = style == GradientStyle::RadialL ? x : 180 - x;
          const Color32 c = ramp[std::size_t(radialIndex(dx, dy, rounding))];
          up[x] = c;
          down[x] = c;
        }
      }
      return;
    default:
      break;
  }
  for (int y = 0; y < size.height; ++y) {
    Color32* row = pattern.scanLine(y);
    for (int x = 0; x < size.width; ++x) row[x] = ramp[std::size_t(gradientIndex(style, x, y, rounding))];
  }
}

void fillGradient(Bitmap32& dest, GradientStyle style, const GradientRamp& ramp, Bitmap32& scratch) {
  if (dest.empty()) return;
  drawGradientPattern(scratch, style, ramp);
  const int sw = scratch.width(), sh = scratch.height();
  const int dw = dest.width(), dh = dest.height();
  // Nearest neighbour at the pixel centres: source column ((2x + 1) sw) / (2 dw).
  std::vector<int> columns(std::size_t(dw), 0);
  for (int x = 0; x < dw; ++x) columns[std::size_t(x)] = int(((2LL * x + 1) * sw) / (2LL * dw));
  int previous = -1;
  for (int y = 0; y < dh; ++y) {
    const int sy = int(((2LL * y + 1) * sh) / (2LL * dh));
    Color32* out = dest.scanLine(y);
    if (sy == previous) {
      std::memcpy(out, dest.scanLine(y - 1), std::size_t(dw) * sizeof(Color32));
      continue;
    }
    previous = sy;
    const Color32* in = scratch.scanLine(sy);
    if (sw == 1) {
      std::fill(out, out + dw, in[0]);
    } else {
      for (int x = 0; x < dw; ++x) out[x] = in[columns[std::size_t(x)]];
    }
  }
}

}  // namespace zt::raster
