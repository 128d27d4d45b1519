#pragma once
// A small BMP file writer: BITMAPINFOHEADER, bottom-up rows padded to four
// bytes. 8 bits writes each pixel's blue byte with a grey palette of 256
// entries, 24 bits its blue, green and red bytes, 32 bits all four (the
// alpha byte included, uncompressed). The file is written to a temporary file
// in the same folder and renamed over the target on success.

#include <string>

#include "platform/raster/bitmap32.h"

namespace zt::engine {

// Returns an error text, empty on success.
std::string WriteBmpFile(const std::string& fileName, const raster::Bitmap32& bitmap, int bitsPerPixel);

}  // namespace zt::engine
