#pragma once
// Two-colour gradients of 23 styles, painted through a 256-entry colour ramp.
//
// A gradient is made in two steps. The ramp runs from a start colour to an
// end colour (or, with a turning point, out and back), shifted towards one of
// them; then a small pattern bitmap, whose size depends on the style, takes
// at each pixel the ramp entry that the style's integer rule names. The
// pattern is stretched (nearest neighbour) over whatever it should fill, so
// every user of the same style and colours gets the same picture.
//
// All arithmetic is integer. mulDivRound rounds halves away from zero, `/`
// truncates toward zero (also for negative colour differences).

#include <array>
#include <cstdint>

#include "platform/raster/bitmap32.h"

namespace zt::raster {

enum class GradientStyle : std::uint8_t {
  RadialC,
  RadialT,
  RadialB,
  RadialL,
  RadialR,
  RadialTL,
  RadialTR,
  RadialBL,
  RadialBR,
  LinearH,
  LinearV,
  ReflectedH,
  ReflectedV,
  DiagonalLF,
  DiagonalLB,
  DiagonalRF,
  DiagonalRB,
  ArrowL,
  ArrowR,
  ArrowU,
  ArrowD,
  Diamond,
  Butterfly,
};

inline constexpr int kGradientStyleCount = 23;
// Shift and rotation are percentages in this range.
inline constexpr int kGradientPercentMin = -100;
inline constexpr int kGradientPercentMax = 100;

// The style of a stored number 0..22; false for any other number.
bool gradientStyleFromNumber(long long number, GradientStyle& style);

using GradientRamp = std::array<Color32, 256>;

struct GradientRampParams {
  Color32 color1 = 0xFFFFFAAAu;
  Color32 color2 = 0xFFAAFAFFu;
  int shift = 0;     // -100..100 (clamped)
  int rotation = 0;  // -100..100 (clamped)
  bool reverse = false;
};

// a * b / c rounded to the nearest integer, halves away from zero; c != 0.
constexpr int mulDivRound(int a, int b, int c) {
  const long long p = (long long)a * b;
  const long long q = c < 0 ? -(long long)c : c;
  const long long n = c < 0 ? -p : p;
  return int(n >= 0 ? (n * 2 + q) / (2 * q) : -((-n * 2 + q) / (2 * q)));
}

// The ramp: only the colours' red, green and blue are used; every entry is
// opaque.
GradientRamp makeGradientRamp(const GradientRampParams& params);

struct GradientPatternSize {
  int width = 0;
  int height = 0;
};

GradientPatternSize gradientPatternSize(GradientStyle style);

// How the radial styles turn a distance into a ramp index: to the nearest
// integer (largest index 255) or truncated (largest index 254).
enum class RadialRounding : std::uint8_t { Nearest, Truncate };

// The ramp index of pattern pixel (x, y) (inside the pattern's size).
int gradientIndex(GradientStyle style, int x, int y, RadialRounding rounding = RadialRounding::Nearest);

// Sizes `pattern` for the style and writes every pixel from the ramp. The
// bitmap's allocation is reused when its size stays.
void drawGradientPattern(Bitmap32& pattern, GradientStyle style, const GradientRamp& ramp,
                         RadialRounding rounding = RadialRounding::Nearest);

// The pattern of the style stretched over the whole of `dest` (nearest
// neighbour), which keeps its size; `scratch` holds the pattern.
void fillGradient(Bitmap32& dest, GradientStyle style, const GradientRamp& ramp, Bitmap32& scratch);

}  // namespace zt::raster
