#pragma once
// The facts the picture readers take from an Exif block, read with libexif.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/imaging/image_types.h"
#include "platform/imaging/jpeg_markers.h"

namespace zt::imaging {

struct ExifFacts {
  int tagCount = 0;                     // entries in all of the block's directories
  int orientation = 1;                  // tag 0x0112 of IFD0; 1 when absent or not 1..8
  std::vector<std::uint8_t> thumbnail;  // the embedded JPEG thumbnail, when asked for and present
};

// `tiff` is the block's TIFF structure (what follows "Exif\0\0" in a JPEG's
// APP1 segment). False when libexif finds no Exif data in it.
bool readExifFacts(std::span<const std::uint8_t> tiff, bool wantThumbnail, ExifFacts& facts);

// Completes a JPEG header's info from its Exif block (found at `exif` in
// `jpeg`): tag count and orientation, and the upright size.
void addExifFacts(std::span<const std::uint8_t> jpeg, const std::optional<ByteRange>& exif,
                  bool wantThumbnail, ImageInfo& info, ExifFacts& facts);

}  // namespace zt::imaging
