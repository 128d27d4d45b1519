#pragma once
// Writing a picture of the generated program folder tree: as a JPEG at the
// given quality and 72 dpi, its folder made first; failures are told on
// standard error.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::tools {

inline bool writeTreePicture(const zt::raster::Bitmap32& bitmap, const std::filesystem::path& path, int quality) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  zt::imaging::SaveOptions options;
  options.jpegQuality = quality;
  options.dpi = 72;
  const zt::imaging::Status status = zt::imaging::saveImage(bitmap, path.string(), options);
  if (!status.ok()) {
    std::fprintf(stderr, "%s: %s\n", path.string().c_str(), status.message.c_str());
    return false;
  }
  return true;
}

}  // namespace zt::tools
