#pragma once
// Camera RAW files through LibRaw (which decides whether it knows the
// file): the developed picture, at half size when that still covers the
// wanted size, or the embedded thumbnail when one is asked for.

#include <cstdint>
#include <span>
#include <string>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

// Upright size after the camera's orientation.
ProbeResult probeRaw(const std::string& path);
ProbeResult probeRaw(std::span<const std::uint8_t> bytes);

DecodedImage decodeRaw(std::span<const std::uint8_t> bytes, int wantedWidth, int wantedHeight,
                       bool thumbnail);

}  // namespace zt::imaging
