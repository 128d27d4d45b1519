#pragma once
// A 32-bit drawing surface with straight alpha (see color.h): rows top to
// bottom, pixels left to right, no padding (the stride is width * 4 bytes).

#include <cstdint>
#include <vector>

#include "platform/raster/color.h"

namespace zt::raster {

struct IntRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

class Bitmap32 {
 public:
  Bitmap32() = default;
  Bitmap32(int width, int height, Color32 fill = clTransparent32) { setSize(width, height, fill); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Resizes; the contents become `fill`. Negative sizes count as 0. The clip
  // rectangle becomes the whole bitmap.
  void setSize(int width, int height, Color32 fill = clTransparent32);
  void clear(Color32 color = clTransparent32);

  Color32* bits() { return pixels_.data(); }
  const Color32* bits() const { return pixels_.data(); }
  Color32* scanLine(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  const Color32* scanLine(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }

  // Unchecked access (callers keep x, y inside) and checked access that
  // answers the outer colour outside the bitmap.
  Color32& pixel(int x, int y) { return scanLine(y)[x]; }
  Color32 pixel(int x, int y) const { return scanLine(y)[x]; }
  Color32 pixelS(int x, int y) const {
    return (x >= 0 && y >= 0 && x < width_ && y < height_) ? pixel(x, y) : outerColor_;
  }

  Color32 outerColor() const { return outerColor_; }
  void setOuterColor(Color32 c) { outerColor_ = c; }

  const IntRect& clipRect() const { return clip_; }
  // Limited to the bitmap.
  void setClipRect(const IntRect& r);
  void resetClipRect() { clip_ = IntRect{0, 0, width_, height_}; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
  Color32 outerColor_ = clTransparent32;
  IntRect clip_{};
};

}  // namespace zt::raster
