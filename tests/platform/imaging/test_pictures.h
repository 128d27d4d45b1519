#pragma once
// Picture fixtures the imaging tests make for themselves, written with the
// Debian libraries directly or byte by byte, so that our readers are never
// checked only against our own writers.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/raster/bitmap32.h"

namespace zt::imaging::testing {

using Bytes = std::vector<std::uint8_t>;

constexpr raster::Color32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// A picture with a colour per quadrant: top-left red, top-right green,
// bottom-left blue, bottom-right white.
raster::Bitmap32 quadrants(int width, int height);
// The same size and every pixel equal.
bool samePixels(const raster::Bitmap32& a, const raster::Bitmap32& b);

// JPEG through TurboJPEG (4:4:4 unless told).
Bytes jpegOf(const raster::Bitmap32& bitmap, int quality = 95, bool subsample420 = false);
Bytes greyJpeg(int width, int height, std::uint8_t leftGrey, std::uint8_t rightGrey);
// CMYK as Adobe writes it (inverted: 255 = no ink), one colour per half.
Bytes cmykJpeg(int width, int height, const std::uint8_t left[4], const std::uint8_t right[4]);

// An Exif APP1 segment, built by hand, inserted after the JFIF segment. The
// IFD0 holds a Make entry and then the Orientation entry; with a thumbnail,
// IFD1 points at it.
Bytes withExif(const Bytes& jpeg, int orientation, bool bigEndian, const Bytes& thumbnail = {});
// A COM segment inserted the same way.
Bytes withComment(const Bytes& jpeg, const std::string& text);

// PNG through libpng: colour type and depth as given; pixels from the
// bitmap (grey from its red channel, palette pictures use `palette`).
Bytes pngOf(const raster::Bitmap32& bitmap, int colorType, int bitDepth, bool interlaced = false);
Bytes palettePng(int width, int height, const std::vector<raster::Color32>& palette,
                 const std::vector<std::uint8_t>& indices);

// GIF through giflib: one or more frames of palette indices, optional
// transparent index in the first frame's graphic control block.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  bool interlaced = false;
};
Bytes gifOf(int screenWidth, int screenHeight, const std::vector<raster::Color32>& palette,
            const std::vector<GifFrame>& frames, int transparentIndex = -1);

// TIFF through libtiff: 8-bit RGB or RGBA (unassociated alpha).
Bytes tiffOf(const raster::Bitmap32& bitmap, bool alpha);

// Samples of a straight colour against expected channels.
::testing::AssertionResult colorNear(raster::Color32 actual, raster::Color32 expected, int tolerance);

std::string writeTemp(const std::string& name, const Bytes& bytes);
Bytes readAll(const std::string& path);

}  // namespace zt::imaging::testing
