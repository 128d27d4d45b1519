#include "platform/raster/bitmap32.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/resamplers.h"

namespace zt::raster {

IntRect intersect(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Bitmap32::Bitmap32() : resampler_(makeResampler(ResamplerKind::Nearest)) {}

Bitmap32::Bitmap32(int width, int height, Color32 fill) : Bitmap32() { setSize(width, height, fill); }

Bitmap32::Bitmap32(const Bitmap32& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_) {
  copySettings(other);
}

Bitmap32::Bitmap32(Bitmap32&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)) {
  copyPlainSettings(other);
  resampler_ = std::move(other.resampler_);
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.resetClipRect();
  other.resampler_ = makeResampler(ResamplerKind::Nearest);
}

Bitmap32& Bitmap32::operator=(const Bitmap32& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  copySettings(other);
  return *this;
}

Bitmap32& Bitmap32::operator=(Bitmap32&& other) noexcept {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = std::move(other.pixels_);
  copyPlainSettings(other);
  std::swap(resampler_, other.resampler_);
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.resetClipRect();
  return *this;
}

Bitmap32::~Bitmap32() = default;

void Bitmap32::copyPlainSettings(const Bitmap32& other) {
  outerColor_ = other.outerColor_;
  clip_ = other.clip_;
  drawMode_ = other.drawMode_;
  combineMode_ = other.combineMode_;
  masterAlpha_ = other.masterAlpha_;
}

void Bitmap32::copySettings(const Bitmap32& other) {
  copyPlainSettings(other);
  resampler_ = other.resampler_ ? other.resampler_->clone() : makeResampler(ResamplerKind::Nearest);
}

void Bitmap32::setSize(int width, int height, Color32 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
  resetClipRect();
}

void Bitmap32::setSizeForOverwrite(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  const std::size_t count = std::size_t(width_) * std::size_t(height_);
  // Growing past the capacity would copy the old pixels into the new block.
  if (count > pixels_.capacity()) decltype(pixels_)().swap(pixels_);
  pixels_.resize(count);
  resetClipRect();
}

void Bitmap32::clear(Color32 color) {
  // A colour of four equal bytes (clear black, white) goes by the byte.
  if (color == (color & 0xFFu) * 0x01010101u) {
    if (!pixels_.empty()) std::memset(pixels_.data(), int(color & 0xFFu), pixels_.size() * sizeof(Color32));
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void Bitmap32::setClipRect(const IntRect& r) {
  clip_.left = std::clamp(r.left, 0, width_);
  clip_.top = std::clamp(r.top, 0, height_);
  clip_.right = std::clamp(r.right, clip_.left, width_);
  clip_.bottom = std::clamp(r.bottom, clip_.top, height_);
}

void Bitmap32::setResampler(std::unique_ptr<Resampler> r) {
  resampler_ = r ? std::move(r) : makeResampler(ResamplerKind::Nearest);
}

}  // namespace zt::raster
