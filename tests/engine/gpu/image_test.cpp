/*
 * Checks how TImage builds its chain of halved levels, how it cuts a region of its buffer into a
 * 32-bit bitmap, and how it writes BMP files. The pictures are put together by imageOf, which sets
 * size, colour count and bytes without comparing them, so a test can also hand over a short or
 * empty buffer. Buffer row 0 is the bottom row of the picture: the bitmaps come out flipped, while
 * a BMP file takes the rows in buffer order. The file tests write below the folder that TMPDIR
 * names and read the bytes back.
 */
#include "engine/gpu/image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zt::engine {
namespace {

TImage imageOf(std::uint32_t w, std::uint32_t h, std::uint32_t colors, std::vector<std::uint8_t> bytes) {
  TImage image;
  image.mWidth = w;
  image.mHeight = h;
  image.mColorNum = colors;
  image.mBytes.assign(bytes.begin(), bytes.end());
  return image;
}

std::vector<std::uint8_t> bytesOf(const TImage& image) { return {image.mBytes.begin(), image.mBytes.end()}; }

TEST(ImageLods, FourByTwoOfThreeColoursAveragesWithTruncation) {
  // Level 0: left 2 x 2 block and right 2 x 2 block, rows back to back.
  TImage image = imageOf(4, 2, 3,
                         {10, 20, 30, 11, 21, 31, 100, 0, 255, 101, 1, 254,  //
                          12, 22, 32, 14, 25, 33, 102, 3, 253, 104, 2, 251});
  image.fastCalcLods();
  // Level 0 takes 4 * 2 * 3 = 24 bytes and level 1, 2 x 1, another 6. One side is then 1 and the
  // chain ends.
  ASSERT_EQ(image.mBytes.size(), 30u);
  // (10 + 11 + 12 + 14) / 4 = 11.75 -> 11, and so on per channel.
  const std::vector<std::uint8_t> level1(image.mBytes.begin() + 24, image.mBytes.end());
  // The right block shows the truncation too: 407 / 4 = 101.75 -> 101 and 6 / 4 = 1.5 -> 1, where
  // rounding would give 102 and 2.
  EXPECT_EQ(level1, (std::vector<std::uint8_t>{11, 22, 31, 101, 1, 253}));
}

TEST(ImageLods, ChainLengthFollowsTheShorterSide) {
  struct Case {
    std::uint32_t w, h, colors;
    std::size_t bytes;
  };
  // A further level exists only while both sides can be halved, so 1 x 64 keeps its 64 bytes
  // alone. Odd sides are halved downwards: 5 x 3 is followed by 2 x 1, which makes 15 + 2 pixels.
  // A side of zero leaves the buffer empty.
  const Case cases[] = {
      {256, 64, 4, 4 * (256 * 64 + 128 * 32 + 64 * 16 + 32 * 8 + 16 * 4 + 8 * 2 + 4 * 1)},
      {1, 1, 4, 4},
      {1, 64, 1, 64},
      {5, 3, 3, 3 * (15 + 2)},
      {0, 4, 4, 0},
  };
  for (const Case& c : cases) {
    // Four bytes of 200 add up to 800, more than a byte holds. A sum kept in 8 bits would wrap to
    // 32 and average to 8, which the uniformity check below would catch.
    TImage image = imageOf(c.w, c.h, c.colors, std::vector<std::uint8_t>(std::size_t(c.w) * c.h * c.colors, 200));
    image.fastCalcLods();
    EXPECT_EQ(image.mBytes.size(), c.bytes) << c.w << "x" << c.h;
    // A uniform picture stays uniform down the chain.
    for (std::uint8_t b : image.mBytes) ASSERT_EQ(b, 200);
  }
}

TEST(ImageLods, ARepeatedCallKeepsLevelZeroAndRecomputesTheChain) {
  TImage image = imageOf(2, 2, 1, {0, 4, 8, 12});
  image.fastCalcLods();
  ASSERT_EQ(bytesOf(image), (std::vector<std::uint8_t>{0, 4, 8, 12, 6}));
  image.mBytes[0] = 40;
  // The buffer already holds 5 bytes here, level 0 and the old average. The size of level 0 has to
  // come from the width, height and colour count, not from the buffer's length, or the chain would
  // grow with each call. The new average is (40 + 4 + 8 + 12) / 4 = 16.
  image.fastCalcLods();
  EXPECT_EQ(bytesOf(image), (std::vector<std::uint8_t>{40, 4, 8, 12, 16}));
  // A short level 0 is padded with zeros.
  TImage shortImage = imageOf(2, 2, 1, {8, 8});
  // The padding takes part in the average: (8 + 8 + 0 + 0) / 4 = 4.
  shortImage.fastCalcLods();
  EXPECT_EQ(bytesOf(shortImage), (std::vector<std::uint8_t>{8, 8, 0, 0, 4}));
}

TEST(ImageBitmap, RegionsAreFlippedAndExpandedToOpaqueColours) {
  // 3 x 2 pixels; buffer row 0 is the bottom row of the bitmap.
  const TImage bgr = imageOf(3, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9,  //
                                       10, 11, 12, 13, 14, 15, 16, 17, 18});
  const TImage grey = imageOf(3, 2, 1, {1, 2, 3, 4, 5, 6});
  const TImage bgra = imageOf(3, 2, 4, {1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60,  //
                                        10, 11, 12, 70, 13, 14, 15, 80, 16, 17, 18, 90});
  struct Case {
    const char* name;
    const TImage* image;
    std::uint32_t x, y, w, h;
    std::vector<std::vector<raster::Color32>> rows;  // top-down
  };
  // The region's y counts buffer rows, so y = 1 picks the upper row of the picture; "bgr region"
  // takes bytes 13 to 18 of it, and color32 gets them in reverse order within each pixel. The grey
  // case asks for 2 of 3 columns, so the step from row to row must follow the picture's width: the
  // second row starts with 4, not 3.
  const Case cases[] = {
      {"bgr whole", &bgr, 0, 0, 3, 2,
       {{raster::color32(12, 11, 10), raster::color32(15, 14, 13), raster::color32(18, 17, 16)},
        {raster::color32(3, 2, 1), raster::color32(6, 5, 4), raster::color32(9, 8, 7)}}},
      {"bgr region", &bgr, 1, 1, 2, 1, {{raster::color32(15, 14, 13), raster::color32(18, 17, 16)}}},
      {"grey", &grey, 0, 0, 2, 2,
       {{raster::color32(4, 4, 4), raster::color32(5, 5, 5)}, {raster::color32(1, 1, 1), raster::color32(2, 2, 2)}}},
      {"bgra keeps alpha", &bgra, 2, 0, 1, 2, {{raster::color32(18, 17, 16, 90)}, {raster::color32(9, 8, 7, 60)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // saveAsBitmap leaves its result in the image itself, so each case works on a fresh image
    // filled from the shared picture.
    TImage image;
    image.mWidth = c.image->mWidth;
    image.mHeight = c.image->mHeight;
    image.mColorNum = c.image->mColorNum;
    image.mBytes = c.image->mBytes;
    image.saveAsBitmap(c.x, c.y, c.w, c.h);
    ASSERT_NE(image.Bitmap, nullptr);
    ASSERT_EQ(image.Bitmap->width(), int(c.w));
    ASSERT_EQ(image.Bitmap->height(), int(c.h));
    for (int y = 0; y < int(c.h); ++y) {
      for (int x = 0; x < int(c.w); ++x) {
        EXPECT_EQ(image.Bitmap->pixel(x, y), c.rows[std::size_t(y)][std::size_t(x)]) << x << "," << y;
      }
    }
  }
}

TEST(ImageBitmap, ARegionOutsideTheBufferGivesNoBitmap) {
  struct Case {
    const char* name;
    std::uint32_t x, y, w, h;
    bool emptyBytes;
  };
  // The picture is 3 x 2: 1 + 3 passes its width and 1 + 2 its height. In the last case x + w
  // wraps to 0x10 in 32 bits, which is still beyond the width.
  const Case cases[] = {{"too wide", 1, 0, 3, 1, false}, {"too high", 0, 1, 1, 2, false},
                        {"empty region", 0, 0, 0, 1, false}, {"empty buffer", 0, 0, 1, 1, true},
                        {"far outside", 0xFFFFFFF0u, 0, 0x20, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImage image = imageOf(3, 2, 3, std::vector<std::uint8_t>(c.emptyBytes ? 0 : 18, 7));
    // An older bitmap has to be dropped when the region is refused. Without this one the null
    // check would also pass if saveAsBitmap left the pointer untouched.
    image.Bitmap = std::make_unique<raster::Bitmap32>(1, 1);
    image.saveAsBitmap(c.x, c.y, c.w, c.h);
    EXPECT_EQ(image.Bitmap, nullptr);
  }
}

TEST(ImageBitmap, SaveIntoAGivenBitmapReadsRowsOfTheGivenWidth) {
  const TImage image = imageOf(4, 1, 1, {1, 2, 3, 4});
  std::unique_ptr<raster::Bitmap32> none;
  // The call refills a bitmap it is given but does not create one for an empty pointer.
  image.saveAsBMP(none, 2, 2);
  EXPECT_EQ(none, nullptr);
  auto bitmap = std::make_unique<raster::Bitmap32>(9, 9);
  image.saveAsBMP(bitmap, 2, 2);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->width(), 2);
  // Read as 2 x 2, the single row 1 2 3 4 becomes the buffer rows 1 2 and 3 4. The flip puts 3 4
  // on top, so the top left pixel is 3 and the bottom right one 2.
  EXPECT_EQ(bitmap->pixel(0, 0), raster::color32(3, 3, 3));
  EXPECT_EQ(bitmap->pixel(1, 1), raster::color32(2, 2, 2));
  image.saveAsBMP(bitmap, 3, 2);  // 6 pixels of 4
  EXPECT_EQ(bitmap, nullptr);
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Puts four bytes together lowest first, the order BMP uses for its numbers, whatever the byte
// order of the machine. The caller must make sure that at + 3 is still inside the vector.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

std::string tempDir() { return std::getenv("TMPDIR"); }

TEST(ImageBmp, WritesEightTwentyFourAndThirtyTwoBitFiles) {
  struct Case {
    std::uint32_t colors;
    std::uint32_t bits;
    std::uint32_t rowBytes;  // three pixels, padded to 4
    std::uint32_t pixelOffset;
    std::vector<std::uint8_t> firstRow;  // the file's first row: buffer row 0
  };
  // 54 is the 14-byte file header plus the 40-byte info header, and 1024 a palette of 256 entries
  // of 4 bytes. Three pixels take 3, 9 or 12 bytes before padding, so the 8-bit file has 54 + 1024
  // + 2 * 4 = 1086 bytes.
  const Case cases[] = {
      {1, 8, 4, 54 + 1024, {1, 2, 3, 0}},
      {3, 24, 12, 54, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}},
      {4, 32, 12, 14 + 108, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // header with the alpha mask
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits");
    std::vector<std::uint8_t> bytes(3 * 2 * c.colors);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i + 1);
    const TImage image = imageOf(3, 2, c.colors, bytes);
    const std::string path = tempDir() + "/picture.bmp";
    ASSERT_TRUE(image.saveAsBMP(path, 3, 2));
    const std::vector<std::uint8_t> file = readFile(path);
    ASSERT_EQ(file.size(), c.pixelOffset + 2 * c.rowBytes);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());
    EXPECT_EQ(le32(file, 10), c.pixelOffset);
    EXPECT_EQ(le32(file, 18), 3u);  // width
    EXPECT_EQ(le32(file, 22), 2u);  // height, bottom-up
    EXPECT_EQ(file[28], c.bits);
    const std::vector<std::uint8_t> firstRow(file.begin() + c.pixelOffset, file.begin() + c.pixelOffset + c.rowBytes);
    EXPECT_EQ(firstRow, c.firstRow);
    if (c.bits == 8) {
      // Palette entry 200 must hold 200 (0xC8) in all three colours, so that a pixel's index is
      // also its brightness.
      EXPECT_EQ(le32(file, 54 + 4 * 200), 0x00C8C8C8u);  // grey palette
    }
  }
}

TEST(ImageBmp, RegionsAndFailuresLeaveNoStrayFiles) {
  const std::string folder = tempDir() + "/out";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/region.bmp";
  const TImage image = imageOf(4, 4, 3, std::vector<std::uint8_t>(48, 9));
  ASSERT_TRUE(image.saveAsBMP(path, 1, 2, 2, 2));
  EXPECT_EQ(le32(readFile(path), 18), 2u);
  // Writing over it again replaces it; a region outside the picture writes
  // nothing and keeps the old file.
  ASSERT_TRUE(image.saveAsBMP(path, 0, 0, 4, 4));
  EXPECT_EQ(le32(readFile(path), 18), 4u);
  EXPECT_FALSE(image.saveAsBMP(path, 3, 3, 2, 2));
  EXPECT_EQ(le32(readFile(path), 18), 4u);
  EXPECT_FALSE(image.saveAsBMP(folder + "/missing/x.bmp", 2, 2));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  // Counting the entries also catches a partial or temporary file left under another name by the
  // refused calls or by the replacement.
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace zt::engine
