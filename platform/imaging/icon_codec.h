#pragma once
// Windows icons and cursors (.ico, .cur), read by our own code: of the
// pictures in the file, the largest (then the deepest) one; PNG entries
// through the PNG reader, bitmap entries through the BMP reader with the
// AND mask as transparency.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct IconEntry {
  std::size_t offset = 0;
  std::size_t size = 0;
  int width = 0;  // from the directory (256 for 0)
  int height = 0;
  int bitCount = 0;
  bool png = false;
};

Status chooseIconEntry(std::span<const std::uint8_t> bytes, IconEntry& entry);
Status probeIcon(std::span<const std::uint8_t> bytes, ImageInfo& info);
DecodedImage decodeIcon(std::span<const std::uint8_t> bytes);

}  // namespace zt::imaging
