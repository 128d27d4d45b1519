#pragma once
// 32-bit colours with straight (not premultiplied) alpha: 0xAARRGGBB, which in
// memory on a little-endian machine is the byte order B, G, R, A (the layout
// of QImage::Format_ARGB32 and of TurboJPEG's TJPF_BGRA).

#include <cstdint>

namespace zt::raster {

using Color32 = std::uint32_t;

constexpr Color32 color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) {
  return (Color32(a) << 24) | (Color32(r) << 16) | (Color32(g) << 8) | Color32(b);
}
constexpr std::uint8_t alphaOf(Color32 c) { return std::uint8_t(c >> 24); }
constexpr std::uint8_t redOf(Color32 c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t greenOf(Color32 c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t blueOf(Color32 c) { return std::uint8_t(c); }
constexpr Color32 withAlpha(Color32 c, std::uint8_t a) { return (c & 0x00FFFFFFu) | (Color32(a) << 24); }

constexpr Color32 clBlack32 = 0xFF000000u;
constexpr Color32 clWhite32 = 0xFFFFFFFFu;
constexpr Color32 clTransparent32 = 0x00000000u;

}  // namespace zt::raster
