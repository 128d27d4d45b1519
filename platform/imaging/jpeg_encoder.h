#pragma once
// A JPEG writer through the libjpeg interface, for the settings the compact
// writer of jpeg_codec.h has no room for: input smoothing and optimal
// (two-pass) Huffman tables.

#include <cstdint>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct JpegEncodeSettings {
  int quality = 90;             // 1..100
  int smoothing = 0;            // 0 (none) .. 100
  bool optimalHuffman = false;  // two-pass Huffman tables: smaller files, same pixels
  int dpi = 0;                  // > 0: stored in the JFIF header
};

// 4:2:0 baseline JPEG of the bitmap's colours (alpha is dropped).
Status encodeJpegTuned(const raster::Bitmap32& bitmap, const JpegEncodeSettings& settings,
                       std::vector<std::uint8_t>& out);

}  // namespace zt::imaging
