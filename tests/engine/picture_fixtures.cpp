#include "picture_fixtures.h"

#include <png.h>

#include <stdexcept>

namespace zt::engine::testing {

std::string writeFixture(const std::string& name, const Bytes& bytes) {
  return imaging::testing::writeTemp(name, bytes);
}

std::string quadrantJpeg(const std::string& name, int width, int height, int orientation) {
  Bytes jpeg = imaging::testing::jpegOf(imaging::testing::quadrants(width, height), 90);
  if (orientation != 0) jpeg = imaging::testing::withExif(jpeg, orientation, false);
  return writeFixture(name, jpeg);
}

std::string jpegHeaderOnly(const std::string& name, int width, int height) {
  Bytes jpeg = imaging::testing::jpegOf(filled(16, 16, 0xFF808080u), 90);
  // The baseline frame header: FF C0, length, precision, height, width.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = std::uint8_t(height >> 8);
      jpeg[i + 6] = std::uint8_t(height);
      jpeg[i + 7] = std::uint8_t(width >> 8);
      jpeg[i + 8] = std::uint8_t(width);
      return writeFixture(name, jpeg);
    }
  }
  throw std::runtime_error("no frame header");
}

std::string png24(const std::string& name, const raster::Bitmap32& bitmap) {
  return writeFixture(name, imaging::testing::pngOf(bitmap, PNG_COLOR_TYPE_RGB, 8));
}

std::string png32(const std::string& name, const raster::Bitmap32& bitmap) {
  return writeFixture(name, imaging::testing::pngOf(bitmap, PNG_COLOR_TYPE_RGB_ALPHA, 8));
}

std::string brokenPng(const std::string& name, int width, int height) {
  Bytes png = imaging::testing::pngOf(filled(width, height, 0xFF336699u), PNG_COLOR_TYPE_RGB, 8);
  // Damage the compressed data of the first IDAT chunk (its CRC no longer
  // matches, and the stream no longer inflates).
  for (std::size_t i = 8; i + 8 < png.size(); ++i) {
    if (png[i] == 'I' && png[i + 1] == 'D' && png[i + 2] == 'A' && png[i + 3] == 'T') {
      for (std::size_t k = i + 4; k < i + 12 && k < png.size(); ++k) png[k] ^= 0xA5;
      return writeFixture(name, png);
    }
  }
  throw std::runtime_error("no IDAT chunk");
}

std::string gif(const std::string& name, int width, int height, int frames, bool transparent) {
  std::vector<imaging::testing::GifFrame> list;
  for (int f = 0; f < frames; ++f) {
    imaging::testing::GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(std::size_t(width) * std::size_t(height), std::uint8_t(f % 2));
    list.push_back(frame);
  }
  return writeFixture(name, imaging::testing::gifOf(width, height, {0xFFFF0000u, 0xFF0000FFu}, list,
                                                     transparent ? 1 : -1));
}

raster::Bitmap32 filled(int width, int height, raster::Color32 color) { return raster::Bitmap32(width, height, color); }

}  // namespace zt::engine::testing
