#pragma once
// PNG through libpng: every colour type and depth (palette, grey, 16-bit,
// transparency chunks) read into a straight-alpha Bitmap32; written as 8-bit
// RGB, or RGBA when any pixel is not opaque (or when asked).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

DecodedImage decodePng(std::span<const std::uint8_t> bytes);

// dpi > 0 is stored in a pHYs chunk (pixels per metre). With `alwaysAlpha`
// the file has an alpha channel even when every pixel is opaque.
Status encodePng(const raster::Bitmap32& bitmap, int dpi, std::vector<std::uint8_t>& out,
                 bool alwaysAlpha = false);

}  // namespace zt::imaging
