#include "engine/pictures/texture_rows.h"

#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/pictures/picture_resample.h"

namespace zt::engine::texture_rows {

namespace {

// One row of `width` pixels into the staging buffer, `target` bytes per
// pixel. Source bytes of a pixel are B, G, R, A (only the first `source` are
// the picture's: 1 or 3 for 8 and 24 bits); target byte j takes source byte
// j, and a byte the source pixel does not have is 0 for a colour and 255 for
// the alpha.
void copyRow(const raster::Color32* row, int width, std::uint32_t source, std::uint32_t target, std::uint8_t* out) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(row);
  if (target == 4 && source == 4) {
    std::memcpy(out, in, std::size_t(width) * 4);
    return;
  }
  if (target == 3 && source >= 3) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Four pixels (B, G, R, A each) into three words of B, G, R bytes.
      for (; x + 4 <= width; x += 4, in += 16, out += 12) {
        std::uint32_t p[4];
        std::memcpy(p, in, sizeof p);
        const std::uint32_t words[3] = {(p[0] & 0xFFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                                        ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
        std::memcpy(out, words, sizeof words);
      }
    }
    for (; x < width; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
    return;
  }
  for (int x = 0; x < width; ++x, in += 4, out += target) {
    for (std::uint32_t j = 0; j < target; ++j) out[j] = j < source ? in[j] : (j == 3 ? 255 : 0);
  }
}

}  // namespace

int colorsOfBits(int bits) {
  switch (bits) {
    case 8:
      return 1;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;
  }
}

TPictureRowTarget streamedRowsInto(imaging::UninitialisedBytes& bytes, std::uint32_t target, std::uint32_t bufferWidth,
                                   std::uint32_t bufferHeight, int width, int height) {
  TPictureRowTarget rows;
  // The width and the source colours of the picture taken.
  auto taken = std::make_shared<std::pair<int, std::uint32_t>>(0, 0);
  rows.begin = [&bytes, target, bufferWidth, bufferHeight, width, height, taken](int w, int h, int bits) {
    if (colorsOfBits(bits) <= 0 || w <= 0 || h <= 0) return false;
    if (std::uint32_t(w) > bufferWidth || std::uint32_t(h) > bufferHeight) return false;
    if ((width > 0 && w != width) || (height > 0 && h != height)) return false;
    if (bytes.size() < std::size_t(bufferWidth) * bufferHeight * target) return false;
    *taken = {w, std::uint32_t(colorsOfBits(bits))};
    return true;
  };
  rows.row = [&bytes, target, bufferWidth, taken](int y, const raster::Color32* row) {
    const std::size_t rowBytes = std::size_t(bufferWidth) * target;
    const std::size_t pictureBytes = std::size_t(taken->first) * target;
    std::uint8_t* out = bytes.data() + std::size_t(y) * rowBytes;
    copyRow(row, taken->first, taken->second, target, out);
    std::memset(out + pictureBytes, 0, rowBytes - pictureBytes);
  };
  return rows;
}

void copyRows(const TPictureBitmap& picture, std::uint32_t target, std::uint32_t bufferWidth,
              std::uint32_t bufferHeight, imaging::UninitialisedBytes& bytes) {
  const std::uint32_t source = std::uint32_t(colorsOfBits(picture.bits));
  const int width = picture.width();
  const std::size_t rowBytes = std::size_t(bufferWidth) * target;
  const std::size_t pictureBytes = std::size_t(width) * target;
  const auto put = [&](int y, const raster::Color32* row) {
    std::uint8_t* out = bytes.data() + std::size_t(y) * rowBytes;
    copyRow(row, width, source, target, out);
    std::memset(out + pictureBytes, 0, rowBytes - pictureBytes);
  };
  if (picture.streamed) {
    // Its rows are in the buffer already (streamedRowsInto).
  } else if (picture.fitPending() && picture.Bitmap.empty()) {
    std::memset(bytes.data(), 0, std::size_t(picture.height()) * rowBytes);
  } else if (picture.fitPending()) {
    ResampleFastLinearRows(picture.Bitmap, width, picture.height(), put);
  } else {
    for (int y = 0; y < picture.height(); ++y) put(y, picture.Bitmap.scanLine(y));
  }
  const std::size_t below = std::size_t(picture.height()) * rowBytes;
  std::memset(bytes.data() + below, 0, std::size_t(bufferHeight) * rowBytes - below);
}

}  // namespace zt::engine::texture_rows
