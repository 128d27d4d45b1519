#pragma once
// Decoding one JPEG stream through the libjpeg interface, where the memory a
// decode needs is known before it is allocated and every warning about
// damaged data can be seen.

#include <cstdint>
#include <span>

#include "platform/imaging/decode_budget.h"
#include "platform/imaging/image_types.h"

namespace zt::imaging {

struct JpegDecodeOptions;

// The picture at the scale chooseJpegScale picks for the options (without a
// full-size intermediate: libjpeg scales while it decodes), turned by the
// info's EXIF orientation when the options ask for it. `adobe`: CMYK inks
// are stored inverted. Any corrupt-data warning of libjpeg fails the decode.
DecodedImage decodeJpegStream(std::span<const std::uint8_t> bytes, const ImageInfo& info, bool adobe,
                              const JpegDecodeOptions& options);

// Reserves from the shared budget what a lossless transform of the file
// holds: its coefficients twice (source and turned copy) and the output.
Status reserveJpegTransform(std::span<const std::uint8_t> bytes, DecodeBudget::Reservation& out);

}  // namespace zt::imaging
