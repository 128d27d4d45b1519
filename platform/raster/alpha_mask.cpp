#include "platform/raster/alpha_mask.h"

#include <algorithm>
#include <numeric>

namespace zt::raster {

void AlphaMask::setSize(int width, int height, std::uint8_t fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  data_.assign(std::size_t(width_) * std::size_t(height_), fill);
}

void AlphaMask::clear(std::uint8_t value) { std::fill(data_.begin(), data_.end(), value); }

std::uint64_t AlphaMask::total() const {
  return std::accumulate(data_.begin(), data_.end(), std::uint64_t(0));
}

AlphaMask alphaOfBitmap(const Bitmap32& bitmap, bool inverted) {
  AlphaMask mask(bitmap.width(), bitmap.height());
  const std::uint8_t flip = inverted ? 255 : 0;
  for (int y = 0; y < mask.height(); ++y) {
    const Color32* src = bitmap.scanLine(y);
    std::uint8_t* dst = mask.scanLine(y);
    for (int x = 0; x < mask.width(); ++x) dst[x] = std::uint8_t(alphaOf(src[x]) ^ flip);
  }
  return mask;
}

}  // namespace zt::raster
