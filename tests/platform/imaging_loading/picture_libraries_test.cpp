// The libraries of the rarer picture formats (TIFF, JPEG 2000, GIF, Exif,
// camera RAW) are opened with the first picture that needs them, not with
// the program: checked in a process of this program of its own (linked
// with the imaging library alone), which has read no picture before.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/imaging/exif_reader.h"
#include "platform/imaging/gif_decoder.h"
#include "platform/imaging/jp2_codec.h"
#include "platform/imaging/raw_decoder.h"
#include "platform/imaging/tiff_codec.h"
#include "support/fresh_process.h"

namespace zt::imaging {
namespace {

constexpr char kFreshProcess[] = "ZT_PICTURE_LIBRARIES_TEST_FRESH_PROCESS";

raster::Bitmap32 twoByTwo() {
  raster::Bitmap32 bitmap;
  bitmap.setSize(2, 2, raster::color32(0x12, 0x34, 0x56));
  bitmap.pixel(1, 0) = raster::color32(0xF0, 0x80, 0x10);
  return bitmap;
}

// A 1×1 GIF whose one pixel is colour 0 of its table, #123456.
const std::vector<std::uint8_t> kGif = {'G',  'I',  'F',  '8',  '9',  'a',  1,    0,    1,    0,    0x80, 0,
                                        0,    0x12, 0x34, 0x56, 0,    0,    0,    0x2C, 0,    0,    0,    0,
                                        1,    0,    1,    0,    0,    2,    2,    0x44, 0x01, 0,    0x3B};

// An Exif block's TIFF structure with one tag: orientation 6.
const std::vector<std::uint8_t> kExif = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                         6,   0,   0,    0, 0, 0, 0, 0};

TEST(PictureLibraries, EachIsLoadedWithTheFirstPictureThatNeedsItNotWithTheProgram) {
  if (!zt::testing::inFreshProcess(kFreshProcess)) {
    EXPECT_TRUE(zt::testing::passesInAFreshProcess(kFreshProcess));
    return;
  }
  const raster::Bitmap32 picture = twoByTwo();
  const struct {
    const char* library;
    std::function<void()> firstUse;
  } cases[] = {
      {"/libtiff.so",
       [&] {
         std::vector<std::uint8_t> file;
         ASSERT_TRUE(encodeTiff(picture, 72, file).ok());
         const DecodedImage decoded = decodeTiff(file);
         ASSERT_TRUE(decoded.status.ok()) << decoded.status.message;
         EXPECT_EQ(decoded.bitmap.pixel(1, 0), picture.pixel(1, 0));
         EXPECT_EQ(decoded.bitmap.pixel(0, 1), picture.pixel(0, 1));
       }},
      {"/libopenjp2.so",
       [&] {
         std::vector<std::uint8_t> file;
         ASSERT_TRUE(encodeJpeg2000(picture, false, file).ok());
         const DecodedImage decoded = decodeJpeg2000(file, false, 0, 0);
         ASSERT_TRUE(decoded.status.ok()) << decoded.status.message;
         EXPECT_EQ(decoded.bitmap.width(), 2);
         EXPECT_EQ(decoded.bitmap.height(), 2);
       }},
      {"/libgif.so",
       [] {
         const DecodedImage decoded = decodeGif(kGif);
         ASSERT_TRUE(decoded.status.ok()) << decoded.status.message;
         ASSERT_EQ(decoded.bitmap.width(), 1);
         EXPECT_EQ(decoded.bitmap.pixel(0, 0), raster::color32(0x12, 0x34, 0x56));
       }},
      {"/libexif.so",
       [] {
         ExifFacts facts;
         ASSERT_TRUE(readExifFacts(kExif, false, facts));
         EXPECT_EQ(facts.orientation, 6);
       }},
      {"/libraw_r.so",
       [] {
         // Not a camera's file: LibRaw itself says so.
         const std::vector<std::uint8_t> bytes(4096, 0x5A);
         const ProbeResult probe = probeRaw(std::span<const std::uint8_t>(bytes));
         EXPECT_EQ(probe.status.kind, ErrorKind::UnknownFormat) << probe.status.message;
       }},
  };
  for (const auto& c : cases) EXPECT_FALSE(zt::testing::libraryMapped(c.library)) << c.library;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    c.firstUse();
    EXPECT_TRUE(zt::testing::libraryMapped(c.library));
  }
}

}  // namespace
}  // namespace zt::imaging
