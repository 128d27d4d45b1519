#pragma once
// An 8-bit coverage or alpha plane: rows top to bottom, one byte a pixel,
// 0 = nothing, 255 = full. Polygons are filled into it and shadows are
// blurred in it.

#include <cstdint>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::raster {

class AlphaMask {
 public:
  AlphaMask() = default;
  AlphaMask(int width, int height, std::uint8_t fill = 0) { setSize(width, height, fill); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Negative sizes count as 0; the contents become `fill`.
  void setSize(int width, int height, std::uint8_t fill = 0);
  void clear(std::uint8_t value = 0);

  std::uint8_t* scanLine(int y) { return data_.data() + std::size_t(y) * std::size_t(width_); }
  const std::uint8_t* scanLine(int y) const { return data_.data() + std::size_t(y) * std::size_t(width_); }
  std::uint8_t& at(int x, int y) { return scanLine(y)[x]; }
  std::uint8_t at(int x, int y) const { return scanLine(y)[x]; }
  // 0 outside the mask.
  std::uint8_t atS(int x, int y) const {
    return (x >= 0 && y >= 0 && x < width_ && y < height_) ? at(x, y) : 0;
  }

  // Sum of all values (255 per fully covered pixel).
  std::uint64_t total() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> data_;
};

// The alpha bytes of a bitmap, or 255 minus them with `inverted`.
AlphaMask alphaOfBitmap(const Bitmap32& bitmap, bool inverted = false);

}  // namespace zt::raster
