#pragma once
// What a picture's header tells without decoding any pixel: our own parsers
// of the JPEG, PNG, GIF, TIFF, BMP, JPEG 2000, ICO and TGA headers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/imaging/image_types.h"
#include "platform/imaging/jpeg_markers.h"

namespace zt::imaging {

struct HeaderProbe {
  enum class Outcome { Ok, NeedMore, Failed };
  Outcome outcome = Outcome::Failed;
  Status status;  // the reason when Failed
  // Filled when Ok. width/height are the stored size here: orientation is
  // read from the Exif block by the caller.
  ImageInfo info;
  std::optional<ByteRange> exif;  // JPEG: the TIFF structure of the Exif block
  bool adobeTransform = false;    // JPEG: an Adobe APP14 segment (inverted CMYK)
};

// `bytes` holds the start of the file (or all of it when `complete`). When
// the header reaches past the bytes and more of the file exists, the answer
// is NeedMore. Camera RAW files are not parsed here.
HeaderProbe probeHeader(std::span<const std::uint8_t> bytes, bool complete, ImageFormat format);

}  // namespace zt::imaging
