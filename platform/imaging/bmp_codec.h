#pragma once
// Windows and OS/2 bitmaps, read and written by our own code.
//
// Reading: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed (BI_RGB) or
// with colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS), bottom-up and top-down,
// headers of 12 to 124 bytes. Every offset and size is checked against the
// bytes. A 32-bit BI_RGB picture whose fourth bytes are all 0 is opaque.
// Writing: 24 bits for an opaque bitmap, otherwise 32 bits with an alpha
// mask (a BITMAPV4HEADER), bottom-up.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct BmpHeader {
  int width = 0;
  int height = 0;  // always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (for 16 and 32 bits)
  std::size_t paletteOffset = 0;
  int paletteEntrySize = 4;
  int paletteCount = 0;
  std::size_t pixelOffset = 0;
  std::size_t rowBytes = 0;
  int dpiX = 0;  // 0 when the file gives none
};

// Parses and checks the headers; with `requirePixels` the pixel rows must be
// within the bytes too.
Status parseBmpHeader(std::span<const std::uint8_t> bytes, BmpHeader& header, bool requirePixels);

// `parsed`, when given, receives the parsed header.
DecodedImage decodeBmp(std::span<const std::uint8_t> bytes, BmpHeader* parsed = nullptr);

// dpi <= 0 stores no resolution. bitsPerPixel 0 picks 24 bits for an opaque
// picture and 32 bits (with its alpha) otherwise; 8 writes each pixel's blue
// byte under a grey palette of 256 entries (for one-channel pictures); 24 and
// 32 force that depth (24 drops the alpha).
Status encodeBmp(const raster::Bitmap32& bitmap, int dpi, std::vector<std::uint8_t>& out, int bitsPerPixel = 0);

}  // namespace zt::imaging
