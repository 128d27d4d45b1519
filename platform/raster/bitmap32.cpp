#include "platform/raster/bitmap32.h"

#include <algorithm>

namespace zt::raster {

void Bitmap32::setSize(int width, int height, Color32 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
  resetClipRect();
}

void Bitmap32::clear(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void Bitmap32::setClipRect(const IntRect& r) {
  clip_.left = std::clamp(r.left, 0, width_);
  clip_.top = std::clamp(r.top, 0, height_);
  clip_.right = std::clamp(r.right, clip_.left, width_);
  clip_.bottom = std::clamp(r.bottom, clip_.top, height_);
}

}  // namespace zt::raster
