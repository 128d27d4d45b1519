#pragma once
// Picture files a test writes into its own temporary folder: one colour, or
// a left and a right half of two. The file name's extension picks the
// format.

#include <cstdlib>
#include <string>

#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::testing {

inline std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr ? tmp : "/tmp";
}

// The path written, or "" when the picture could not be written.
inline std::string pictureFile(const std::string& fileName, int width, int height, raster::Color32 left,
                               raster::Color32 right) {
  raster::Bitmap32 bitmap(width, height, left);
  for (int y = 0; y < height; ++y) {
    for (int x = width / 2; x < width; ++x) bitmap.pixel(x, y) = right;
  }
  const std::string path = temporaryFolder() + "/" + fileName;
  if (!imaging::saveImage(bitmap, path).ok()) return {};
  return path;
}

inline std::string pictureFile(const std::string& fileName, int width, int height, raster::Color32 colour) {
  return pictureFile(fileName, width, height, colour, colour);
}

}  // namespace zt::testing
