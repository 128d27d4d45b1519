/*
 * Decodes an X window dump held in memory into a 32-bit bitmap. readXwd turns the header into host
 * integers, checks format and sizes against the bytes at hand, and only then touches the picture.
 * Each pixel is assembled in the dump's byte order and split by the header's colour masks, with
 * channel() scaling each part to 8 bits.
 */
#include "support/xwd_image.h"

#include <bit>

#include "platform/raster/color.h"

namespace zt::testing {

namespace {

// The header's fields, each a big-endian CARD32, in the file's order.
enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColorCount,
  // The names above index the header array in readXwd, so their order matters. The fields after
  // kColorCount have no name but still count towards the 100 bytes required.
  kFieldCount = 25,
};

constexpr std::uint32_t kVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::size_t kColorEntrySize = 12;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The 8-bit value of the channel `mask` selects in `pixel`.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask would give a shift by 32 and a division by zero below.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  const std::uint32_t top = (1u << bits) - 1;
  // Adding half of `top` rounds to nearest: with a 5-bit mask, 31 becomes 255 and 16 becomes (4080
  // + 15) / 31 = 132.
  return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

}  // namespace

bool readXwd(std::span<const std::uint8_t> bytes, raster::Bitmap32& picture, std::string& error) {
  if (bytes.size() < kFieldCount * 4) {
    error = "shorter than a dump's header";
    return false;
  }
  std::uint32_t h[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) h[i] = bigEndian32(bytes.data() + 4 * i);
  if (h[kFileVersion] != kVersion || h[kHeaderSize] < kFieldCount * 4 || h[kHeaderSize] > bytes.size()) {
    error = "not an X window dump of version 7";
    return false;
  }
  if (h[kPixmapFormat] != kZPixmap || (h[kVisualClass] != kTrueColor && h[kVisualClass] != kDirectColor) ||
      (h[kBitsPerPixel] != 24 && h[kBitsPerPixel] != 32)) {
    error = "not a true-colour dump of 24 or 32 bits per pixel";
    return false;
  }
  // 64-bit values keep the products below from wrapping, whatever the 32-bit fields hold.
  const std::uint64_t width = h[kPixmapWidth], height = h[kPixmapHeight], stride = h[kBytesPerLine];
  const std::uint64_t pixelBytes = h[kBitsPerPixel] / 8;
  const std::uint64_t start = std::uint64_t(h[kHeaderSize]) + std::uint64_t(h[kColorCount]) * kColorEntrySize;
  // A row may be longer than its pixels because of padding, but not shorter.
  if (width == 0 || height == 0 || width > 65535 || height > 65535 || stride < width * pixelBytes ||
      start + stride * height > bytes.size()) {
    error = "the dump's pixels do not fit its size";
    return false;
  }
  const bool mostSignificantFirst = h[kByteOrder] != 0;
  picture = raster::Bitmap32(static_cast<int>(width), static_cast<int>(height));
  for (std::uint64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + start + y * stride;
    for (std::uint64_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * pixelBytes;
      std::uint32_t pixel = 0;
      for (std::uint64_t b = 0; b < pixelBytes; ++b) {
        // For bytes 11 22 33 44 (hex) stored least significant first, `at` runs 3, 2, 1, 0 and
        // gives 0x44332211.
        const std::uint64_t at = mostSignificantFirst ? b : pixelBytes - 1 - b;
        pixel = pixel << 8 | p[at];
      }
      picture.pixel(static_cast<int>(x), static_cast<int>(y)) =
          raster::color32(channel(pixel, h[kRedMask]), channel(pixel, h[kGreenMask]), channel(pixel, h[kBlueMask]));
    }
  }
  return true;
}

}  // namespace zt::testing
