/*
 * Builds mip chains inside a TImage's byte buffer and cuts rectangles out of level 0 as bitmaps or
 * BMP files. The region calls go through levelRegion, which checks the rectangle against level 0,
 * and then regionBitmap, which checks the bytes and flips the rows; the saveAsBMP that takes a
 * bitmap skips the first check and reads the buffer with its own row length. Mip levels lie back
 * to back after level 0, so chainBytes and fastCalcLods must step through the sizes in the same
 * way.
 */
#include "engine/gpu/image.h"

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/file_io.h"

namespace zt::engine {
namespace {

// Pictures saved from textures carry the customary 72 dots per inch.
constexpr int kBmpDpi = 72;

// Inclusive limit: a side of 65536 passes, 65537 does not. It also keeps the casts of width and
// height to int in range.
constexpr std::uint32_t kMaxSide = 65536;

// Swaps the stored blue, green, red order: bytes 10, 20, 30 become color32(30, 20, 10, 255). The
// default case reads four bytes, so callers must first rule out counts other than 1, 3 and 4, as
// regionBitmap does.
raster::Color32 pixelOf(const std::uint8_t* p, std::uint32_t colors) {
  switch (colors) {
    case 1:
      return raster::color32(p[0], p[0], p[0], 0xFF);
    case 3:
      return raster::color32(p[2], p[1], p[0], 0xFF);
    default:
      return raster::color32(p[2], p[1], p[0], p[3]);
  }
}

// One mip level from the one above: each byte the floor of the mean of the
// 2 x 2 bytes above it. C colours per pixel when above 0, else `c`.
template <int C>
void halveLevel(const std::uint8_t* source, std::uint8_t* target, std::uint32_t w, std::uint32_t h, std::size_t c) {
  const std::size_t colors = C > 0 ? std::size_t(C) : c;
  // An odd last column or row is dropped: width 5 gives 2 output pixels from columns 0 to 3, while
  // the row step still covers all 5.
  const std::uint32_t w2 = w / 2, h2 = h / 2;
  const std::size_t row = std::size_t(w) * colors;
  for (std::uint32_t y = 0; y < h2; ++y) {
    const std::uint8_t* top = source + std::size_t(2 * y) * row;
    const std::uint8_t* bottom = top + row;
    std::uint8_t* out = target + std::size_t(y) * w2 * colors;
    for (std::uint32_t x = 0; x < w2; ++x, top += 2 * colors, bottom += 2 * colors, out += colors) {
      for (std::size_t k = 0; k < colors; ++k) {
        // Summed as unsigned because four bytes reach 1020; 255, 255, 255 and 254 give 1019 and
        // are stored as 254.
        const unsigned sum = unsigned(top[k]) + top[k + colors] + bottom[k] + bottom[k + colors];
        out[k] = std::uint8_t(sum / 4);
      }
    }
  }
}

}  // namespace

// A 4 x 2 image of 3 colours takes 24 + 6 = 30 bytes: the chain ends at 2 x 1 because halving the
// height again gives 0.
std::size_t TImage::chainBytes() const {
  if (mWidth == 0 || mHeight == 0) return 0;
  std::size_t total = 0;
  for (std::uint32_t w = mWidth, h = mHeight;; w /= 2, h /= 2) {
    total += levelBytes(w, h);
    if (w / 2 < 1 || h / 2 < 1) break;
  }
  return total;
}

void TImage::fastCalcLods() {
  if (mWidth > kMaxSide || mHeight > kMaxSide) return;
  const std::size_t c = mColorNum;
  const std::size_t total = chainBytes();
  if (mBytes.size() != total) mBytes.resize(total, 0);
  if (total == 0) return;
  std::size_t source = 0;
  for (std::uint32_t w = mWidth, h = mHeight; w / 2 >= 1 && h / 2 >= 1; w /= 2, h /= 2) {
    // Each level is made from the one just written. For 4 x 4 with one colour the levels start at
    // bytes 0, 16 and 20.
    const std::size_t target = source + levelBytes(w, h);
    std::uint8_t* bytes = mBytes.data();
    // The colour counts of textures, spelt out so the compiler unrolls them.
    switch (c) {
      case 1:
        halveLevel<1>(bytes + source, bytes + target, w, h, c);
        break;
      case 3:
        halveLevel<3>(bytes + source, bytes + target, w, h, c);
        break;
      case 4:
        halveLevel<4>(bytes + source, bytes + target, w, h, c);
        break;
      default:
        halveLevel<0>(bytes + source, bytes + target, w, h, c);
        break;
    }
    source = target;
  }
}

std::unique_ptr<raster::Bitmap32> TImage::regionBitmap(std::size_t offset, std::size_t stride, std::uint32_t w,
                                                       std::uint32_t h) const {
  if (mBytes.empty() || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  if (mColorNum != 1 && mColorNum != 3 && mColorNum != 4) return nullptr;
  const std::size_t c = mColorNum;
  // The last byte read: row h - 1, pixel w - 1.
  const std::size_t end = offset + ((std::size_t(h) - 1) * stride + w) * c;
  // The last row counts only w pixels, not a whole stride, so a region touching the right edge
  // still fits. With offset 6, stride 4, w 2, h 2 and 3 colours, end is 6 + (4 + 2) * 3 = 24,
  // exactly a 4 x 2 level.
  if (end > mBytes.size()) return nullptr;
  auto bitmap = std::make_unique<raster::Bitmap32>(int(w), int(h));
  for (std::uint32_t i = 0; i < h; ++i) {
    const std::uint8_t* source = mBytes.data() + offset + std::size_t(i) * stride * c;
    raster::Color32* target = bitmap->scanLine(int(h - 1 - i));
    for (std::uint32_t x = 0; x < w; ++x) target[x] = pixelOf(source + std::size_t(x) * c, mColorNum);
  }
  return bitmap;
}

std::unique_ptr<raster::Bitmap32> TImage::levelRegion(std::uint32_t x, std::uint32_t y, std::uint32_t w,
                                                      std::uint32_t h) const {
  // Added in 64 bits, since x = 0xFFFFFFFF with w = 2 would wrap to 1 in 32 bits and pass.
  if (std::uint64_t(x) + w > mWidth || std::uint64_t(y) + h > mHeight) return nullptr;
  if (mBytes.size() < levelBytes(mWidth, mHeight)) return nullptr;
  return regionBitmap((std::size_t(y) * mWidth + x) * mColorNum, mWidth, w, h);
}

void TImage::saveAsBitmap(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  // Frees the old bitmap before the new one is built, so the two never take up memory together.
  Bitmap.reset();
  Bitmap = levelRegion(x, y, w, h);
}

void TImage::saveAsBMP(std::unique_ptr<raster::Bitmap32>& aBitmap, std::uint32_t w, std::uint32_t h) const {
  if (!aBitmap) return;
  aBitmap = regionBitmap(0, w, w, h);
}

bool TImage::saveAsBMP(const std::string& FileName, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                       std::uint32_t h) const {
  const std::unique_ptr<raster::Bitmap32> bitmap = levelRegion(x, y, w, h);
  if (!bitmap) return false;
  // levelRegion has already turned away colour counts other than 1, 3 and 4, so 24 bits stands for
  // three colours.
  const int bits = mColorNum == 1 ? 8 : mColorNum == 4 ? 32 : 24;
  std::vector<std::uint8_t> bytes;
  return imaging::encodeBmp(*bitmap, kBmpDpi, bytes, bits).ok() && imaging::replaceFile(FileName, bytes).ok();
}

}  // namespace zt::engine
