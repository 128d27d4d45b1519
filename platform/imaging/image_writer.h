#pragma once
// Writing pictures in the format their file name's extension names:
// JPEG (.jpg, .jpeg, .jpe, .jfif, .mask), PNG, BMP, TIFF (.tif, .tiff),
// JPEG 2000 (.jp2, and .j2k/.j2c codestreams).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct SaveOptions {
  int dpi = 0;            // > 0: stored where the format has a resolution field
  int jpegQuality = 90;   // 1..100
  int jpegSmoothing = 0;  // 0..100: input smoothing before compression
  bool jpegOptimalHuffman = false;  // two-pass Huffman tables (smaller files)
  bool pngAlpha = false;  // PNG: an alpha channel even when every pixel is opaque
};

// Whether pictures can be written under this extension (".png", any case).
bool canWriteExtension(std::string_view extension);

Status encodeImage(const raster::Bitmap32& bitmap, std::string_view extension, const SaveOptions& options,
                   std::vector<std::uint8_t>& out);

// Encodes by the path's extension and replaces the file atomically.
Status saveImage(const raster::Bitmap32& bitmap, const std::string& path, const SaveOptions& options = {});

}  // namespace zt::imaging
