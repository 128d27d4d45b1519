#pragma once
// Putting one straight-alpha colour over another.
//
// Combine modes:
//  - Blend: the destination keeps its alpha; its colour moves towards the
//    source's by the source's (effective) alpha.
//  - Merge: straight-alpha "over": result alpha = Fa + Ba (1 - Fa) and the
//    colour is the alpha-weighted mix, divided back out of the result alpha.
// The master alpha (0..255) scales the source's alpha first. A source whose
// effective alpha is 0 leaves the destination as it is; in Blend mode a
// source of effective alpha 255 replaces the colour and keeps the
// destination's alpha.

#include <cstddef>
#include <cstdint>

#include "platform/raster/color.h"

namespace zt::raster {

enum class DrawMode { Opaque, Blend };
enum class CombineMode { Blend, Merge };

// t / 255 rounded to the nearest integer, exact for t in 0..65025.
constexpr std::uint32_t div255(std::uint32_t t) {
  t += 128;
  return (t + (t >> 8)) >> 8;
}

// a * b / 255 rounded to the nearest integer, for a, b in 0..255, exact.
constexpr std::uint32_t mulDiv255(std::uint32_t a, std::uint32_t b) { return div255(a * b); }

Color32 blendColor(Color32 f, Color32 b);
Color32 mergeColor(Color32 f, Color32 b);
Color32 combineColor(Color32 f, Color32 b, CombineMode mode, std::uint8_t masterAlpha = 255);

// The source colour at `coverage` (0..255, e.g. an antialiased edge) put
// over each of `count` destination pixels.
void combineSpan(Color32 color, std::uint8_t coverage, Color32* dst, std::size_t count, CombineMode mode);

// Per-pixel sources over destinations.
void combineLine(const Color32* src, Color32* dst, std::size_t count, CombineMode mode,
                 std::uint8_t masterAlpha = 255);

// What drawing a bitmap does to one run of pixels: Opaque copies the source
// pixels, Blend combines them (combineLine).
void transferLine(const Color32* src, Color32* dst, std::size_t count, DrawMode drawMode, CombineMode mode,
                  std::uint8_t masterAlpha);

}  // namespace zt::raster
