#include <gtest/gtest.h>

#include "platform/imaging/exif_reader.h"
#include "platform/imaging/jpeg_markers.h"
#include "platform/imaging/orientation.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;

// 3 x 2, every pixel its own value: row-major 1..6.
raster::Bitmap32 numbered() {
  raster::Bitmap32 b(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.pixel(x, y) = raster::Color32(1 + y * 3 + x);
  return b;
}

std::vector<raster::Color32> rows(const raster::Bitmap32& b) {
  std::vector<raster::Color32> v;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) v.push_back(b.pixel(x, y));
  return v;
}

TEST(Orientation, TurnsAndMirrorsLikeTheExifTable) {
  // 1 2 3
  // 4 5 6
  const struct {
    int orientation, width;
    std::vector<raster::Color32> shown;
  } cases[] = {
      {1, 3, {1, 2, 3, 4, 5, 6}}, {2, 3, {3, 2, 1, 6, 5, 4}}, {3, 3, {6, 5, 4, 3, 2, 1}},
      {4, 3, {4, 5, 6, 1, 2, 3}}, {5, 2, {1, 4, 2, 5, 3, 6}}, {6, 2, {4, 1, 5, 2, 6, 3}},
      {7, 2, {6, 3, 5, 2, 4, 1}}, {8, 2, {3, 6, 2, 5, 1, 4}}, {0, 3, {1, 2, 3, 4, 5, 6}},
      {9, 3, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const raster::Bitmap32 b = applyOrientation(numbered(), c.orientation);
    EXPECT_EQ(b.width(), c.width) << c.orientation;
    EXPECT_EQ(rows(b), c.shown) << c.orientation;
  }
  EXPECT_EQ(rows(rotateQuarterTurns(numbered(), 1)), rows(applyOrientation(numbered(), 6)));
  EXPECT_EQ(rows(rotateQuarterTurns(numbered(), -1)), rows(applyOrientation(numbered(), 8)));
  EXPECT_EQ(rows(rotateQuarterTurns(numbered(), 6)), rows(applyOrientation(numbered(), 3)));
  EXPECT_EQ(rows(rotateQuarterTurns(numbered(), 4)), rows(numbered()));
}

TEST(ExifOrientation, FoundAndRewrittenInBothByteOrders) {
  const Bytes plain = testing::jpegOf(testing::quadrants(16, 16));
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    Bytes jpeg = testing::withExif(plain, 6, bigEndian);
    const auto exif = findJpegExif(jpeg);
    ASSERT_TRUE(exif.has_value());
    const auto tiff = std::span<const std::uint8_t>(jpeg).subspan(exif->offset, exif->size);
    const auto entry = findTiffOrientation(tiff);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value, 6);
    EXPECT_EQ(entry->bigEndian, bigEndian);
    ExifFacts facts;
    ASSERT_TRUE(readExifFacts(tiff, false, facts));
    EXPECT_EQ(facts.orientation, 6) << "libexif agrees";

    ASSERT_TRUE(setJpegOrientation(jpeg, 1));
    ASSERT_TRUE(
        readExifFacts(std::span<const std::uint8_t>(jpeg).subspan(exif->offset, exif->size), false, facts));
    EXPECT_EQ(facts.orientation, 1);
    EXPECT_EQ(facts.tagCount, 2) << "nothing else changed";
  }
  Bytes none = plain;
  EXPECT_FALSE(setJpegOrientation(none, 1));
  EXPECT_EQ(none, plain);
}

TEST(ExifOrientation, DamagedDirectoriesAreRefusedNotRead) {
  // II, 42, IFD0 at 8 with one Orientation entry.
  const Bytes good = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3,
                      0,   1,   0,  0, 0, 3, 0, 0, 0, 0, 0,    0,    0};
  ASSERT_TRUE(findTiffOrientation(good).has_value());
  EXPECT_EQ(findTiffOrientation(good)->value, 3);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  auto with = [&](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  const std::vector<Case> cases = {
      {"cut inside the entry", Bytes(good.begin(), good.begin() + 19)},
      {"directory past the end", with(4, 200)},
      {"more entries than bytes",
       [&] {
         Bytes b = with(8, 40);
         b[10] = 0x10;  // the first entry is another tag, so the walk goes on
         return b;
       }()},
      {"not a SHORT", with(12, 4)},
      {"two values", with(14, 2)},
      {"bad magic", with(2, 43)},
      {"bad byte order", with(0, 'X')},
      {"too short for a header", Bytes(good.begin(), good.begin() + 6)},
  };
  for (const Case& c : cases) EXPECT_FALSE(findTiffOrientation(c.bytes).has_value()) << c.name;
}

TEST(JpegMarkers, WalksSegmentsWithinTheirBytes) {
  const Bytes jpeg = testing::withComment(testing::jpegOf(testing::quadrants(16, 16)), "note");
  std::vector<std::uint8_t> markers;
  const WalkResult r = walkJpegSegments(jpeg, [&](std::uint8_t m, std::size_t offset, std::size_t size) {
    EXPECT_LE(offset + size, jpeg.size());
    markers.push_back(m);
    return true;
  });
  EXPECT_EQ(r, WalkResult::Done);
  ASSERT_GE(markers.size(), 4u);
  EXPECT_EQ(markers.front(), 0xE0);
  EXPECT_EQ(markers[1], 0xFE);
  EXPECT_EQ(markers.back(), 0xDA) << "the walk ends at the scan";

  auto none = [](std::uint8_t, std::size_t, std::size_t) { return true; };
  EXPECT_EQ(walkJpegSegments(Bytes(jpeg.begin(), jpeg.begin() + 10), none), WalkResult::NeedMore);
  EXPECT_EQ(walkJpegSegments(Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01}, none), WalkResult::Invalid);
  EXPECT_EQ(walkJpegSegments(Bytes{'P', 'K', 3, 4}, none), WalkResult::Invalid);
  EXPECT_EQ(walkJpegSegments(Bytes{0xFF, 0xD8, 0xFF, 0xD9}, none), WalkResult::Invalid);
}

}  // namespace
}  // namespace zt::imaging
