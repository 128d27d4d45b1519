#pragma once
// A 32-bit drawing surface with straight alpha (see color.h): rows top to
// bottom, pixels left to right, no padding (the stride is width * 4 bytes).
//
// Besides its pixels a bitmap carries the settings that decide how it is put
// onto another bitmap (draw.h, affine.h): the draw mode (opaque copy or
// blend), the combine mode used when blending, a master alpha that scales its
// alpha when blending, and the resampler that samples it when it is stretched
// or transformed (resamplers.h). Copying a bitmap copies pixels and settings.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/raster/blend.h"
#include "platform/raster/color.h"

namespace zt::raster {

struct IntRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

// The common part of two rectangles; empty rectangles come out with
// right == left or bottom == top.
IntRect intersect(const IntRect& a, const IntRect& b);

class Resampler;

// Storage whose elements are left as they are when it grows (resize of
// plain numbers without a value): the pixels of a bitmap that is about to
// be overwritten are not cleared first.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() noexcept = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class Bitmap32 {
 public:
  Bitmap32();
  Bitmap32(int width, int height, Color32 fill = clTransparent32);
  Bitmap32(const Bitmap32& other);
  Bitmap32(Bitmap32&& other) noexcept;
  Bitmap32& operator=(const Bitmap32& other);
  Bitmap32& operator=(Bitmap32&& other) noexcept;
  ~Bitmap32();

  // Pixels and every setting of `other` (size, clip rectangle, outer colour,
  // draw and combine modes, master alpha and a copy of its resampler).
  void assign(const Bitmap32& other) { *this = other; }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  IntRect boundsRect() const { return IntRect{0, 0, width_, height_}; }

  // Resizes; the contents become `fill`. Negative sizes count as 0. The clip
  // rectangle becomes the whole bitmap. The settings stay.
  void setSize(int width, int height, Color32 fill = clTransparent32);
  // The same with the contents left undefined, for writers that set every
  // pixel (decoders, resamplers): a large picture is not filled first only
  // to be overwritten. Memory of the old size is reused when it is enough.
  void setSizeForOverwrite(int width, int height);
  void clear(Color32 color = clTransparent32);

  Color32* bits() { return pixels_.data(); }
  const Color32* bits() const { return pixels_.data(); }
  Color32* scanLine(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  const Color32* scanLine(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }

  // Unchecked access (callers keep x, y inside) and checked access that
  // answers the outer colour outside the clip rectangle (which is the whole
  // bitmap unless set otherwise).
  Color32& pixel(int x, int y) { return scanLine(y)[x]; }
  Color32 pixel(int x, int y) const { return scanLine(y)[x]; }
  Color32 pixelS(int x, int y) const { return clip_.contains(x, y) ? pixel(x, y) : outerColor_; }

  Color32 outerColor() const { return outerColor_; }
  void setOuterColor(Color32 c) { outerColor_ = c; }

  const IntRect& clipRect() const { return clip_; }
  // Limited to the bitmap.
  void setClipRect(const IntRect& r);
  void resetClipRect() { clip_ = IntRect{0, 0, width_, height_}; }

  // How this bitmap is put onto another one. Opaque copies its pixels
  // (master alpha unused); Blend combines them by combineMode, with the
  // master alpha scaling each pixel's alpha first.
  DrawMode drawMode() const { return drawMode_; }
  void setDrawMode(DrawMode m) { drawMode_ = m; }
  CombineMode combineMode() const { return combineMode_; }
  void setCombineMode(CombineMode m) { combineMode_ = m; }
  std::uint8_t masterAlpha() const { return masterAlpha_; }
  void setMasterAlpha(std::uint8_t a) { masterAlpha_ = a; }

  // Samples this bitmap when it is stretched or transformed. Never null: a
  // new bitmap has a nearest-neighbour resampler, and setting null restores
  // one.
  const Resampler& resampler() const { return *resampler_; }
  Resampler& resampler() { return *resampler_; }
  void setResampler(std::unique_ptr<Resampler> r);

 private:
  void copyPlainSettings(const Bitmap32& other);
  void copySettings(const Bitmap32& other);

  int width_ = 0;
  int height_ = 0;
  std::vector<Color32, DefaultInitAllocator<Color32>> pixels_;
  Color32 outerColor_ = clTransparent32;
  IntRect clip_{};
  DrawMode drawMode_ = DrawMode::Opaque;
  CombineMode combineMode_ = CombineMode::Blend;
  std::uint8_t masterAlpha_ = 255;
  std::unique_ptr<Resampler> resampler_;
};

}  // namespace zt::raster
