#pragma once
// Draws a clip-art description: the figures fitted into 512 pixels on the
// picture's longer side with a clear margin all round, each filled with its
// shading and outlined, the whole under a soft drop shadow, on a transparent
// ground.

#include "clipart_description.h"
#include "platform/raster/bitmap32.h"

namespace zt::tools {

inline constexpr int kClipartSide = 512;

// Throws DescriptionError (file, figure's line) for a glyph the font lacks.
raster::Bitmap32 drawClipart(const ClipartSpec& spec, const std::string& file);

}  // namespace zt::tools
