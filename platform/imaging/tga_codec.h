#pragma once
// Truevision TGA pictures, read by our own code: colour-mapped, true-colour
// and grey, uncompressed or run-length encoded, 8 to 32 bits, any origin.
// The format has no signature; the header is checked for consistency.

#include <cstdint>
#include <span>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

Status probeTga(std::span<const std::uint8_t> bytes, ImageInfo& info);
DecodedImage decodeTga(std::span<const std::uint8_t> bytes);

}  // namespace zt::imaging
