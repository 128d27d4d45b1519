#include "platform/imaging/bmp_codec.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/imaging/image_reader.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;
using testing::colorNear;

// A bitmap file built byte by byte. Rows are given in file order, unpadded.
struct BmpSpec {
  int headerSize = 40;
  int width = 0;
  int height = 0;  // negative: top-down
  int bpp = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;    // written after a 40-byte header, or inside a larger one
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::uint32_t clrUsed = 0;
  std::vector<Bytes> rows;
  int ppm = 0;
};

void le16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void le32(Bytes& b, std::uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}

Bytes buildBmp(const BmpSpec& s) {
  Bytes info;
  if (s.headerSize == 12) {
    le32(info, 12);
    le16(info, std::uint32_t(s.width));
    le16(info, std::uint32_t(s.height));
    le16(info, 1);
    le16(info, std::uint32_t(s.bpp));
  } else {
    le32(info, std::uint32_t(s.headerSize));
    le32(info, std::uint32_t(s.width));
    le32(info, std::uint32_t(s.height));
    le16(info, 1);
    le16(info, std::uint32_t(s.bpp));
    le32(info, s.compression);
    le32(info, 0);
    le32(info, std::uint32_t(s.ppm));
    le32(info, std::uint32_t(s.ppm));
    le32(info, s.clrUsed);
    le32(info, 0);
    if (s.headerSize > 40) {
      for (std::uint32_t m : s.masks) le32(info, m);
      info.resize(std::size_t(s.headerSize), 0);
    } else {
      for (std::uint32_t m : s.masks) le32(info, m);
    }
  }
  for (std::uint32_t c : s.palette) {
    info.push_back(std::uint8_t(c));
    info.push_back(std::uint8_t(c >> 8));
    info.push_back(std::uint8_t(c >> 16));
    if (s.headerSize != 12) info.push_back(0);
  }
  Bytes pixels;
  for (const Bytes& r : s.rows) {
    pixels.insert(pixels.end(), r.begin(), r.end());
    while (pixels.size() % 4) pixels.push_back(0);
  }
  Bytes file{'B', 'M'};
  le32(file, std::uint32_t(14 + info.size() + pixels.size()));
  le32(file, 0);
  le32(file, std::uint32_t(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// Palette entry i is i * step.
std::vector<std::uint32_t> ramp(int count, std::uint32_t step) {
  std::vector<std::uint32_t> p;
  for (int i = 0; i < count; ++i) p.push_back(std::uint32_t(i) * step);
  return p;
}

// A spec with the given size, depth and rows; `more` sets the rest.
template <typename F = void (*)(BmpSpec&)>
BmpSpec spec(
    int width, int height, int bpp, std::vector<Bytes> rows, F more = [](BmpSpec&) {}) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bpp = bpp;
  s.rows = std::move(rows);
  more(s);
  return s;
}

struct PixelCase {
  const char* name;
  BmpSpec spec;
  std::vector<std::tuple<int, int, raster::Color32>> probes;
  bool hasAlpha;
};

TEST(BmpReader, ReadsEveryDepthAndLayout) {
  const std::vector<PixelCase> cases = {
      {"24-bit bottom-up",
       spec(3, 2, 24, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
       {{0, 1, 0xFFFF0000}, {1, 1, 0xFF00FF00}, {2, 1, 0xFF0000FF}, {0, 0, 0xFF030201}, {2, 0, 0xFF090807}},
       false},
      {"24-bit top-down",
       spec(1, -2, 24, {{0, 0, 255}, {255, 0, 0}}),
       {{0, 0, 0xFFFF0000}, {0, 1, 0xFF0000FF}},
       false},
      {"1-bit across a byte",
       spec(10, 1, 1, {{0b10100000, 0b01000000}},
            [](BmpSpec& s) {
              s.palette = {0x000000, 0xFFFFFF};
            }),
       {{0, 0, 0xFFFFFFFF}, {1, 0, 0xFF000000}, {2, 0, 0xFFFFFFFF}, {8, 0, 0xFF000000}, {9, 0, 0xFFFFFFFF}},
       false},
      {"4-bit odd width",
       spec(3, 1, 4, {{0x0F, 0x10}}, [](BmpSpec& s) { s.palette = ramp(16, 0x101010); }),
       {{0, 0, 0xFF000000}, {1, 0, 0xFFF0F0F0}, {2, 0, 0xFF101010}},
       false},
      {"8-bit, short palette: an index past it is black",
       spec(2, 1, 8, {{2, 5}},
            [](BmpSpec& s) {
              s.palette = {0x112233, 0x445566, 0x778899};
              s.clrUsed = 3;
            }),
       {{0, 0, 0xFF778899}, {1, 0, 0xFF000000}},
       false},
      {"16-bit 5-5-5",
       spec(2, 1, 16, {{0x00, 0x7C, 0x1F, 0x00}}),
       {{0, 0, 0xFFFF0000}, {1, 0, 0xFF0000FF}},
       false},
      {"16-bit 5-6-5 masks",
       spec(2, 1, 16, {{0x00, 0xF8, 0xE0, 0x07}},
            [](BmpSpec& s) {
              s.compression = 3;
              s.masks = {0xF800, 0x07E0, 0x001F};
            }),
       {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}},
       false},
      {"32-bit with a zero fourth byte is opaque",
       spec(1, 1, 32, {{10, 20, 30, 0}}),
       {{0, 0, 0xFF1E140A}},
       false},
      {"32-bit with a used fourth byte keeps alpha",
       spec(2, 1, 32, {{10, 20, 30, 128, 1, 2, 3, 0}}),
       {{0, 0, 0x801E140A}, {1, 0, 0x00030201}},
       true},
      {"32-bit V4 header with an alpha mask",
       spec(1, 1, 32, {{1, 2, 3, 0}},
            [](BmpSpec& s) {
              s.headerSize = 108;
              s.compression = 3;
              s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
            }),
       {{0, 0, 0x00030201}},
       true},
      {"OS/2 header with three-byte palette entries",
       spec(3, 1, 8, {{0, 255, 0x12}},
            [](BmpSpec& s) {
              s.headerSize = 12;
              s.palette = ramp(256, 0x010101);
            }),
       {{0, 0, 0xFF000000}, {1, 0, 0xFFFFFFFF}, {2, 0, 0xFF121212}},
       false},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage d = decodeBmp(buildBmp(c.spec));
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.bitmap.width(), c.spec.width);
    EXPECT_EQ(d.bitmap.height(), std::abs(c.spec.height));
    EXPECT_EQ(d.hasAlpha, c.hasAlpha);
    for (const auto& [x, y, color] : c.probes)
      EXPECT_TRUE(colorNear(d.bitmap.pixel(x, y), color, 0)) << x << "," << y;
  }
}

TEST(BmpReader, RejectsDamagedFilesWithAReason) {
  const BmpSpec good = spec(4, 4, 24, std::vector<Bytes>(4, Bytes(12, 7)));
  const Bytes file = buildBmp(good);
  struct Case {
    const char* name;
    Bytes bytes;
    ErrorKind kind;
  };
  auto patched = [&](std::size_t at, std::uint32_t v) {
    Bytes b = file;
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    return b;
  };
  BmpSpec rle = good;
  rle.bpp = 8;
  rle.compression = 1;
  rle.palette = {0};
  BmpSpec overlap = good;
  overlap.bpp = 16;
  overlap.compression = 3;
  overlap.masks = {0xF800, 0x0FE0, 0x001F};
  const std::vector<Case> cases = {
      {"pixel rows cut short", Bytes(file.begin(), file.end() - 5), ErrorKind::Corrupt},
      {"header cut short", Bytes(file.begin(), file.begin() + 30), ErrorKind::Corrupt},
      {"no width", patched(18, 0), ErrorKind::Corrupt},
      {"absurd width", patched(18, 100000), ErrorKind::TooLarge},
      {"width times height beyond the cap",
       [&] {
         Bytes b = patched(18, 60000);
         for (int i = 0; i < 4; ++i) b[22 + std::size_t(i)] = std::uint8_t(60000u >> (8 * i));
         return b;
       }(),
       ErrorKind::TooLarge},
      {"pixel offset past the end", patched(10, 5000), ErrorKind::Corrupt},
      {"7 bits per pixel",
       [&] {
         Bytes b = file;
         b[28] = 7;
         return b;
       }(),
       ErrorKind::Corrupt},
      {"run-length compression", buildBmp(rle), ErrorKind::Unsupported},
      {"overlapping colour masks", buildBmp(overlap), ErrorKind::Corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage d = decodeBmp(c.bytes);
    EXPECT_FALSE(d.status.ok());
    EXPECT_EQ(d.status.kind, c.kind) << d.status.message;
    EXPECT_EQ(d.status.message.rfind("BMP: ", 0), 0u) << d.status.message;
    EXPECT_TRUE(d.bitmap.empty());
  }
}

TEST(BmpWriter, WritesOpaquePicturesIn24BitsAndAlphaIn32) {
  raster::Bitmap32 opaque = testing::quadrants(5, 3);  // odd width: rows are padded
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(encodeBmp(opaque, 96, bytes).ok());
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(bytes[38] | bytes[39] << 8, 3780) << "96 dpi in pixels per metre";
  DecodedImage d = decodeBmp(bytes);
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_FALSE(d.hasAlpha);
  EXPECT_EQ(d.bitmap.pixel(0, 0), testing::kRed);
  EXPECT_EQ(d.bitmap.pixel(4, 2), testing::kWhite);

  raster::Bitmap32 translucent = opaque;
  translucent.pixel(1, 1) = 0x00123456;  // fully transparent with a colour
  translucent.pixel(2, 1) = 0x80FF8000;
  ASSERT_TRUE(encodeBmp(translucent, 0, bytes).ok());
  EXPECT_EQ(bytes[28], 32);
  d = decodeBmp(bytes);
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_TRUE(d.hasAlpha);
  EXPECT_EQ(d.bitmap.pixel(1, 1), 0x00123456u);
  EXPECT_EQ(d.bitmap.pixel(2, 1), 0x80FF8000u);
  EXPECT_EQ(d.bitmap.pixel(0, 0), testing::kRed);
}

}  // namespace
}  // namespace zt::imaging
