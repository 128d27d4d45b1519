#pragma once
// Single-precision points and rectangles shared by the raster layer and its
// callers. Pixel space: x to the right, y downwards.

namespace zt::raster {

struct FloatPoint {
  float x = 0, y = 0;
  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

struct FloatRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

}  // namespace zt::raster
