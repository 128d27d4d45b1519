#pragma once
// Reading the X window dump that `xwd` writes (a big-endian header, the
// window's name, the colour map, then the pixels) into an opaque Bitmap32.
// True-colour dumps of 24 or 32 bits per pixel are read, in either byte
// order; anything else is refused with a reason.

#include <cstdint>
#include <span>
#include <string>

#include "platform/raster/bitmap32.h"

namespace zt::testing {

// False with the reason in `error` when the bytes are no dump this reads.
bool readXwd(std::span<const std::uint8_t> bytes, raster::Bitmap32& picture, std::string& error);

}  // namespace zt::testing
