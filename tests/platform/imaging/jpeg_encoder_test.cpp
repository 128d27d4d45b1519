#include "platform/imaging/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

// Fine detail that smoothing visibly softens and that Huffman tables fitted
// to it code shorter.
raster::Bitmap32 noisy(int w, int h) {
  raster::Bitmap32 b(w, h);
  std::uint32_t state = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      const std::uint32_t v = (state >> 16) & 0xFF;
      b.pixel(x, y) = 0xFF000000u | v << 16 | ((x * 4) & 0xFF) << 8 | ((y * 4) & 0xFF);
    }
  return b;
}

long long difference(const raster::Bitmap32& a, const raster::Bitmap32& b) {
  long long sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      for (int s = 0; s < 24; s += 8) sum += std::abs(int((a.pixel(x, y) >> s) & 0xFF) - int((b.pixel(x, y) >> s) & 0xFF));
  return sum;
}

TEST(JpegEncoder, OptimalHuffmanShrinksTheFileAndKeepsThePixels) {
  const raster::Bitmap32 src = noisy(64, 48);
  std::vector<std::uint8_t> plain, optimal, smooth;
  ASSERT_TRUE(encodeJpegTuned(src, {.quality = 80}, plain).ok());
  ASSERT_TRUE(encodeJpegTuned(src, {.quality = 80, .optimalHuffman = true}, optimal).ok());
  ASSERT_TRUE(encodeJpegTuned(src, {.quality = 80, .smoothing = 60}, smooth).ok());
  EXPECT_LT(optimal.size(), plain.size());

  const DecodedImage a = decodeImage(plain), b = decodeImage(optimal), c = decodeImage(smooth);
  ASSERT_TRUE(a.status.ok() && b.status.ok() && c.status.ok());
  ASSERT_EQ(b.bitmap.width(), 64);
  ASSERT_EQ(b.bitmap.height(), 48);
  EXPECT_EQ(difference(a.bitmap, b.bitmap), 0);
  // Smoothing changes the picture, and keeps it close to the source.
  EXPECT_GT(difference(a.bitmap, c.bitmap), 0);
  EXPECT_LT(difference(c.bitmap, src), 64LL * 48 * 3 * 60);

  std::vector<std::uint8_t> empty;
  EXPECT_FALSE(encodeJpegTuned(raster::Bitmap32(), {}, empty).ok());
  EXPECT_TRUE(empty.empty());
}

TEST(JpegEncoder, SaveOptionsReachTheWriter) {
  const raster::Bitmap32 src = noisy(40, 30);
  std::vector<std::uint8_t> quick, tuned;
  ASSERT_TRUE(encodeImage(src, ".jpg", {.jpegQuality = 80}, quick).ok());
  ASSERT_TRUE(encodeImage(src, ".jpg", {.dpi = 150, .jpegQuality = 80, .jpegOptimalHuffman = true}, tuned).ok());
  EXPECT_LT(tuned.size(), quick.size());
  // The density lands in the JFIF header: dots per inch, 150 both ways.
  ASSERT_GT(tuned.size(), 18u);
  EXPECT_EQ(tuned[13], 1);
  EXPECT_EQ(tuned[14] << 8 | tuned[15], 150);
  EXPECT_EQ(tuned[16] << 8 | tuned[17], 150);
  const DecodedImage d = decodeImage(tuned);
  ASSERT_TRUE(d.status.ok());
  EXPECT_EQ(d.bitmap.width(), 40);
}

}  // namespace
}  // namespace zt::imaging
