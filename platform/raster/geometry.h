#pragma once
// Single-precision points and rectangles of the drawing layer. Coordinates are
// in pixels with y pointing down; pixel (i, j) covers [i, i + 1) x [j, j + 1),
// so its centre is (i + 0.5, j + 0.5).

namespace zt::raster {

struct FloatPoint {
  float x = 0, y = 0;
  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

struct FloatRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  bool isEmpty() const { return !(right > left) || !(bottom > top); }
  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

}  // namespace zt::raster
