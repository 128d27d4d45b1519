#pragma once
// TIFF through libtiff: the first page of any layout libtiff's RGBA reader
// takes (strips, tiles, palettes, CMYK, YCbCr, 16-bit, alpha) into a
// straight-alpha Bitmap32; written as 8-bit RGB or RGBA with deflate
// compression.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

DecodedImage decodeTiff(std::span<const std::uint8_t> bytes);

// dpi > 0 is stored as the resolution in pixels per inch.
Status encodeTiff(const raster::Bitmap32& bitmap, int dpi, std::vector<std::uint8_t>& out);

}  // namespace zt::imaging
