#pragma once
// Photo files for the bench programs, and the median of rounds' ratios.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::bench {

// A photo-like JPEG of its own per index: smooth gradients, a few shapes
// and some grain, so the decoder has real work in every block.
inline bool makePhoto(const std::string& path, int width, int height, int index) {
  raster::Bitmap32 b(width, height);
  std::uint32_t noise = std::uint32_t(index) * 2654435761u + 1;  // xorshift grain
  const int cx = width * (index % 5 + 1) / 6, cy = height * (index % 3 + 1) / 4;
  const long long r2 = (long long)(height / 4) * (height / 4);
  for (int y = 0; y < height; ++y) {
    raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = int(noise % 20);
      const long long dx = x - cx, dy = y - cy;
      const bool disc = dx * dx + dy * dy < r2;
      const int r = (x * 255 / width + grain + index * 17) & 0xFF;
      const int g = (y * 255 / height + grain) & 0xFF;
      const int bl = disc ? 220 - grain : ((x + y) * 128 / (width + height) + 64 + grain) & 0xFF;
      row[x] = raster::color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(bl));
    }
  }
  imaging::SaveOptions options;
  options.jpegQuality = 90;
  return imaging::saveImage(b, path, options).ok();
}

// The median of the values (the mean of the middle two for an even count).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace zt::bench
