#pragma once
// A CPU pixel buffer of the renderer: level 0 as mHeight rows of
// mWidth * mColorNum bytes (1, 3 or 4 bytes per pixel: alpha, BGR or BGRA),
// rows back to back, the bottom row first (as glReadPixels gives them), optionally
// followed by its mip chain. It turns a region into a raster bitmap (rows put
// top-down) or a BMP file. No lock: its owner serialises access.
//
// Growing the buffer leaves the new bytes undefined (imaging::
// UninitialisedBytes): whoever sizes it writes what it holds. fastCalcLods
// writes every level it appends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/uninitialised_bytes.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {

class TImage {
 public:
  std::uint32_t mWidth = 0;
  std::uint32_t mHeight = 0;
  std::uint32_t mColorNum = 0;
  imaging::UninitialisedBytes mBytes;
  // The bitmap made by saveAsBitmap (nullptr when there is none).
  std::unique_ptr<raster::Bitmap32> Bitmap;

  // Bytes of one level of w x h pixels.
  std::size_t levelBytes(std::uint32_t w, std::uint32_t h) const { return std::size_t(w) * h * mColorNum; }

  // Bytes of level 0 and the mip chain fastCalcLods makes for it.
  std::size_t chainBytes() const;

  // Appends the mip chain: a level for (mWidth, mHeight), then while both
  // halves are at least 1 a level of (w / 2, h / 2), each byte the truncated
  // average of the same channel of the 2 x 2 source block. mBytes is resized
  // to the sum of all levels when its length differs (a short level 0 is
  // padded with zeros). Sizes above 65536 per side change nothing.
  void fastCalcLods();

  // Replaces Bitmap by the w x h region whose first pixel is column x, row y
  // of level 0, buffer row y + i becoming bitmap row h - 1 - i. One colour
  // becomes grey and three colours get alpha 255; four colours keep their
  // alpha. An empty buffer, an empty region or one that does not lie inside
  // level 0 leaves Bitmap null.
  void saveAsBitmap(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);

  // Nothing when aBitmap is null; otherwise replaces it by the buffer's first
  // w * h pixels read as rows of w pixels, flipped as above (null when the
  // buffer holds fewer).
  void saveAsBMP(std::unique_ptr<raster::Bitmap32>& aBitmap, std::uint32_t w, std::uint32_t h) const;

  // Writes the region as a BMP file of 8 (grey palette), 24 or 32 bits by the
  // colour count, through a temporary file renamed over FileName. False when
  // the region is not inside level 0 or the file cannot be written. Bitmap
  // is left as it was.
  bool saveAsBMP(const std::string& FileName, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                 std::uint32_t h) const;
  bool saveAsBMP(const std::string& FileName, std::uint32_t w, std::uint32_t h) const {
    return saveAsBMP(FileName, 0, 0, w, h);
  }

 private:
  // The region as a bitmap, rows of `stride` pixels starting at byte
  // `offset`; null when it does not fit the buffer.
  std::unique_ptr<raster::Bitmap32> regionBitmap(std::size_t offset, std::size_t stride, std::uint32_t w,
                                                 std::uint32_t h) const;
  std::unique_ptr<raster::Bitmap32> levelRegion(std::uint32_t x, std::uint32_t y, std::uint32_t w,
                                                std::uint32_t h) const;
};

}  // namespace zt::engine
