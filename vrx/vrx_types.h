#pragma once
// The plain value types of the 2D library: single-precision geometry, integer
// points and rectangles, and 32-bit colours (alpha in the top byte, then red,
// green, blue).

#include <cstdint>

#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/raster/geometry.h"

namespace zt::vrx {

using TFloatPoint = raster::FloatPoint;
using TFloatRect = raster::FloatRect;
using TRect = raster::IntRect;
using TColor32 = raster::Color32;

struct TPoint {
  int x = 0, y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

}  // namespace zt::vrx
