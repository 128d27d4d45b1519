#pragma once
// JPEG 2000 through OpenJPEG, as .jp2 box files and bare .j2k codestreams:
// grey, grey with alpha, RGB(A) and sYCC, any precision, decoded at a
// reduced resolution when a smaller picture is wanted; written losslessly.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

// wanted <= 0 decodes the full resolution; otherwise the smallest
// resolution level that still covers the picture fitted into the box.
DecodedImage decodeJpeg2000(std::span<const std::uint8_t> bytes, bool codestream, int wantedWidth,
                            int wantedHeight);

// Lossless (reversible 5/3 wavelet), RGB or RGBA when any pixel is not opaque.
Status encodeJpeg2000(const raster::Bitmap32& bitmap, bool codestream, std::vector<std::uint8_t>& out);

}  // namespace zt::imaging
