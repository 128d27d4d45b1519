#include "platform/raster/blend.h"

#include <cstring>

namespace zt::raster {

Color32 blendColor(Color32 f, Color32 b) {
  const std::uint32_t fa = alphaOf(f);
  if (fa == 0) return b;
  if (fa == 255) return (f & 0x00FFFFFFu) | (b & 0xFF000000u);
  // One rounding of the whole mix (rounding each term apart is off by one
  // in about a fifth of the cases).
  const std::uint32_t ia = 255 - fa;
  const std::uint32_t r = div255(redOf(f) * fa + redOf(b) * ia);
  const std::uint32_t g = div255(greenOf(f) * fa + greenOf(b) * ia);
  const std::uint32_t bl = div255(blueOf(f) * fa + blueOf(b) * ia);
  return (b & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

Color32 mergeColor(Color32 f, Color32 b) {
  const std::uint32_t fa = alphaOf(f);
  if (fa == 0) return b;
  const std::uint32_t ba = alphaOf(b);
  if (fa == 255 || ba == 0) return f;
  // Weights in 0..255*255: the source's fa*255, the destination's ba*(255-fa).
  const std::uint32_t wf = fa * 255;
  const std::uint32_t wb = ba * (255 - fa);
  const std::uint32_t w = wf + wb;  // result alpha * 255
  auto mix = [&](std::uint32_t cf, std::uint32_t cb) { return (cf * wf + cb * wb + w / 2) / w; };
  const std::uint32_t a = (w + 127) / 255;
  return (a << 24) | (mix(redOf(f), redOf(b)) << 16) | (mix(greenOf(f), greenOf(b)) << 8) |
         mix(blueOf(f), blueOf(b));
}

Color32 combineColor(Color32 f, Color32 b, CombineMode mode, std::uint8_t masterAlpha) {
  if (masterAlpha != 255) f = withAlpha(f, std::uint8_t(mulDiv255(alphaOf(f), masterAlpha)));
  return mode == CombineMode::Blend ? blendColor(f, b) : mergeColor(f, b);
}

void combineSpan(Color32 color, std::uint8_t coverage, Color32* dst, std::size_t count, CombineMode mode) {
  const Color32 f = withAlpha(color, std::uint8_t(mulDiv255(alphaOf(color), coverage)));
  if (alphaOf(f) == 0) return;
  if (mode == CombineMode::Blend) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = blendColor(f, dst[i]);
  } else {
    for (std::size_t i = 0; i < count; ++i) dst[i] = mergeColor(f, dst[i]);
  }
}

void combineLine(const Color32* src, Color32* dst, std::size_t count, CombineMode mode, std::uint8_t masterAlpha) {
  if (masterAlpha == 0) return;
  if (masterAlpha == 255) {
    // Clear and opaque source pixels, the common ones, without the mix.
    if (mode == CombineMode::Blend) {
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = alphaOf(src[i]);
        if (a == 0) continue;
        dst[i] = a == 255 ? (src[i] & 0x00FFFFFFu) | (dst[i] & 0xFF000000u) : blendColor(src[i], dst[i]);
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = alphaOf(src[i]);
        if (a == 0) continue;
        dst[i] = a == 255 ? src[i] : mergeColor(src[i], dst[i]);
      }
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) dst[i] = combineColor(src[i], dst[i], mode, masterAlpha);
}

void transferLine(const Color32* src, Color32* dst, std::size_t count, DrawMode drawMode, CombineMode mode,
                  std::uint8_t masterAlpha) {
  if (count == 0) return;
  if (drawMode == DrawMode::Opaque) {
    std::memmove(dst, src, count * sizeof(Color32));
  } else {
    combineLine(src, dst, count, mode, masterAlpha);
  }
}

}  // namespace zt::raster
