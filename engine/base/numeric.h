#pragma once
// Float-to-integer conversions of the engine. "Round" is to the nearest
// integer with halves to even (std::nearbyint in the default rounding mode,
// which the program never changes); truncation is toward zero. Both clamp to
// the integer range and answer 0 for NaN, so no value converts with undefined
// behaviour.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zt::engine {

inline int truncChecked(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

inline std::int64_t truncChecked64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is the first double above the range; -2^63 is its lower end.
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

inline int roundHalfEven(double value) { return truncChecked(std::nearbyint(value)); }

inline std::int64_t roundHalfEven64(double value) { return truncChecked64(std::nearbyint(value)); }

// The smallest power of two not below value (1 for 0), at most 2^31: the
// side of a texture or a capture buffer that holds value pixels.
constexpr std::uint32_t PowerOfTwoNotBelow(std::uint32_t value) {
  return value > 0x80000000u ? 0x80000000u : std::bit_ceil(value);
}

}  // namespace zt::engine
