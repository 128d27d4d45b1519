#pragma once
// 16.16 fixed-point numbers: the high 16 bits are the integer part, the low
// 16 bits the fraction (65536 = 1.0). Polygons of glyph outlines and strokes
// are kept in this form.

#include <cmath>
#include <cstdint>
#include <limits>

namespace zt::raster {

using Fixed = std::int32_t;

constexpr Fixed kFixedOne = 0x10000;
constexpr Fixed kFixedHalf = 0x8000;
constexpr double kFixedToFloat = 1.0 / 65536.0;

constexpr double fixedToDouble(Fixed v) { return double(v) * kFixedToFloat; }
constexpr float fixedToFloat(Fixed v) { return float(double(v) * kFixedToFloat); }
constexpr Fixed fixedFromInt(int v) { return Fixed(std::uint32_t(v) << 16); }

// True when v * 65536, rounded half to even, fits a Fixed; `out` then holds
// it. NaN and infinities never fit.
inline bool tryFixedFromDouble(double v, Fixed& out) {
  const double scaled = std::nearbyint(v * 65536.0);
  if (!(scaled >= double(std::numeric_limits<Fixed>::min()) &&
        scaled <= double(std::numeric_limits<Fixed>::max())))
    return false;
  out = Fixed(scaled);
  return true;
}

// v * 65536 rounded half to even, saturated to the Fixed range; NaN gives 0.
inline Fixed fixedFromDouble(double v) {
  Fixed out = 0;
  if (tryFixedFromDouble(v, out)) return out;
  if (std::isnan(v)) return 0;
  return v > 0 ? std::numeric_limits<Fixed>::max() : std::numeric_limits<Fixed>::min();
}
inline Fixed fixedFromFloat(float v) { return fixedFromDouble(double(v)); }

// Integer parts: floor, ceiling and nearest (halves up, the usual rule for
// pixel positions of 16.16 coordinates).
constexpr int fixedFloor(Fixed v) { return int(v >> 16); }
constexpr int fixedCeil(Fixed v) { return int((std::int64_t(v) + 0xFFFF) >> 16); }
constexpr int fixedRound(Fixed v) { return int((std::int64_t(v) + kFixedHalf) >> 16); }

// Product and quotient, saturated to the Fixed range; a division by 0 gives
// the largest value of the dividend's sign (0 for 0 / 0).
constexpr Fixed saturateFixed(std::int64_t v) {
  return v > std::numeric_limits<Fixed>::max()   ? std::numeric_limits<Fixed>::max()
         : v < std::numeric_limits<Fixed>::min() ? std::numeric_limits<Fixed>::min()
                                                 : Fixed(v);
}
constexpr Fixed fixedMul(Fixed a, Fixed b) {
  return saturateFixed((std::int64_t(a) * std::int64_t(b) + kFixedHalf) >> 16);
}
constexpr Fixed fixedDiv(Fixed a, Fixed b) {
  if (b == 0) return a == 0 ? 0 : a > 0 ? std::numeric_limits<Fixed>::max() : std::numeric_limits<Fixed>::min();
  return saturateFixed((std::int64_t(a) * 65536) / b);
}

}  // namespace zt::raster
