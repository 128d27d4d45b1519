#pragma once
// GIF through giflib: the first frame on the logical screen, with its
// transparent colour; the screen outside the frame is transparent.

#include <cstdint>
#include <span>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

DecodedImage decodeGif(std::span<const std::uint8_t> bytes);

}  // namespace zt::imaging
