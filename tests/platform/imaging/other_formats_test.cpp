// PNG, GIF, TIFF, JPEG 2000, camera RAW, icons and TGA.

#include <png.h>

#include <gtest/gtest.h>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/jp2_codec.h"
#include "platform/imaging/png_codec.h"
#include "platform/imaging/tiff_codec.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;
using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;

// A 4 x 2 picture with transparency: opaque red, half-transparent green,
// transparent, opaque white / then a grey ramp.
raster::Bitmap32 translucent() {
  raster::Bitmap32 b(4, 2);
  b.pixel(0, 0) = 0xFFFF0000;
  b.pixel(1, 0) = 0x8000FF00;
  b.pixel(2, 0) = 0x00000000;
  b.pixel(3, 0) = 0xFFFFFFFF;
  for (int x = 0; x < 4; ++x)
    b.pixel(x, 1) = raster::color32(std::uint8_t(x * 80), std::uint8_t(x * 80), std::uint8_t(x * 80));
  return b;
}

TEST(PngReader, ReadsEveryColourTypeAndDepth) {
  const raster::Bitmap32 src = translucent();
  struct Case {
    const char* name;
    Bytes bytes;
    bool alpha;
    int x, y;
    raster::Color32 expected;
  };
  const std::vector<Case> cases = {
      {"RGBA 8", testing::pngOf(src, PNG_COLOR_TYPE_RGB_ALPHA, 8), true, 1, 0, 0x8000FF00},
      {"RGBA 8 keeps a transparent pixel", testing::pngOf(src, PNG_COLOR_TYPE_RGB_ALPHA, 8), true, 2, 0, 0},
      {"RGBA 16", testing::pngOf(src, PNG_COLOR_TYPE_RGB_ALPHA, 16), true, 1, 0, 0x8000FF00},
      {"RGB 8", testing::pngOf(src, PNG_COLOR_TYPE_RGB, 8), false, 1, 0, 0xFF00FF00},
      {"RGB 16", testing::pngOf(src, PNG_COLOR_TYPE_RGB, 16), false, 3, 1, 0xFFF0F0F0},
      {"grey 8", testing::pngOf(src, PNG_COLOR_TYPE_GRAY, 8), false, 2, 1, 0xFFA0A0A0},
      {"grey with alpha", testing::pngOf(src, PNG_COLOR_TYPE_GRAY_ALPHA, 8), true, 0, 0, 0xFFFFFFFF},
      {"interlaced RGBA", testing::pngOf(src, PNG_COLOR_TYPE_RGB_ALPHA, 8, true), true, 3, 1, 0xFFF0F0F0},
      {"palette with transparency",
       testing::palettePng(2, 2, {0xFF112233, 0x40445566, 0x00000000}, {0, 1, 2, 0}), true, 1, 0, 0x40445566},
      {"palette, opaque", testing::palettePng(2, 1, {0xFF112233, 0xFF445566}, {1, 0}), false, 0, 0,
       0xFF445566},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage d = decodeImage(c.bytes);
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.hasAlpha, c.alpha);
    EXPECT_EQ(probeImage(c.bytes).info.hasAlpha, c.alpha);
    EXPECT_TRUE(colorNear(d.bitmap.pixel(c.x, c.y), c.expected, 1));
  }
}

TEST(PngWriter, KeepsAlphaAndStoresTheResolution) {
  const raster::Bitmap32 src = translucent();
  Bytes bytes;
  ASSERT_TRUE(encodePng(src, 96, bytes).ok());
  const DecodedImage d = decodeImage(bytes);
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_TRUE(d.hasAlpha);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.bitmap.pixel(x, y), src.pixel(x, y)) << x << "," << y;
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t phys = text.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  EXPECT_EQ(be32(phys + 4), 3780u);
  EXPECT_EQ(be32(phys + 8), 3780u);
  EXPECT_EQ(bytes[phys + 12], 1) << "unit: metre";

  // An opaque picture is written without alpha and reads back opaque.
  ASSERT_TRUE(encodePng(testing::quadrants(8, 8), -1, bytes).ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("pHYs"), std::string::npos);
  EXPECT_FALSE(decodeImage(bytes).hasAlpha);
}

TEST(GifReader, ReadsTheFirstFrameWithItsTransparency) {
  // Screen 4 x 4; a 2 x 2 frame at (1, 1): red, transparent / green, blue.
  testing::GifFrame frame{1, 1, 2, 2, {0, 3, 1, 2}};
  testing::GifFrame second{0, 0, 4, 4, std::vector<std::uint8_t>(16, 1)};
  const Bytes gif = testing::gifOf(4, 4, {kRed, kGreen, kBlue, kWhite}, {frame, second}, 3);
  const ProbeResult p = probeImage(gif);
  ASSERT_TRUE(p.status.ok()) << p.status.message;
  EXPECT_EQ(p.info.width, 4);
  EXPECT_EQ(p.info.frameCount, 2);
  EXPECT_TRUE(p.info.transparentColor);
  const DecodedImage d = decodeImage(gif);
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_TRUE(d.hasAlpha);
  EXPECT_EQ(d.bitmap.pixel(1, 1), kRed);
  EXPECT_EQ(raster::alphaOf(d.bitmap.pixel(2, 1)), 0) << "the transparent index";
  EXPECT_EQ(d.bitmap.pixel(1, 2), kGreen);
  EXPECT_EQ(d.bitmap.pixel(2, 2), kBlue);
  EXPECT_EQ(raster::alphaOf(d.bitmap.pixel(0, 0)), 0) << "outside the first frame";

  // One full interlaced frame, no transparency: opaque, rows in place.
  testing::GifFrame tall{0, 0, 2, 10, {}, true};
  for (int y = 0; y < 10; ++y) tall.indices.insert(tall.indices.end(), 2, std::uint8_t(y % 4));
  const DecodedImage i = decodeImage(testing::gifOf(2, 10, {kRed, kGreen, kBlue, kWhite}, {tall}));
  ASSERT_TRUE(i.status.ok()) << i.status.message;
  EXPECT_FALSE(i.hasAlpha);
  for (int y = 0; y < 10; ++y) {
    const raster::Color32 want[4] = {kRed, kGreen, kBlue, kWhite};
    EXPECT_EQ(i.bitmap.pixel(1, y), want[y % 4]) << "row " << y;
  }
  EXPECT_FALSE(probeImage(testing::gifOf(2, 10, {kRed, kGreen}, {tall})).info.transparentColor);
}

TEST(TiffCodec, ReadsAndWritesStraightAlpha) {
  const raster::Bitmap32 src = translucent();
  for (bool ours : {false, true}) {
    SCOPED_TRACE(ours ? "our writer" : "libtiff directly");
    Bytes bytes;
    if (ours) {
      ASSERT_TRUE(encodeTiff(src, 150, bytes).ok());
    } else {
      bytes = testing::tiffOf(src, true);
    }
    const ProbeResult p = probeImage(bytes);
    ASSERT_TRUE(p.status.ok()) << p.status.message;
    EXPECT_EQ(p.info.format, ImageFormat::Tiff);
    EXPECT_EQ(p.info.width, 4);
    EXPECT_EQ(p.info.samplesPerPixel, 4);
    EXPECT_TRUE(p.info.hasAlpha);
    const DecodedImage d = decodeImage(bytes);
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_TRUE(colorNear(d.bitmap.pixel(0, 0), 0xFFFF0000, 0));
    EXPECT_TRUE(colorNear(d.bitmap.pixel(1, 0), 0x8000FF00, 2)) << "colour divided back out of the alpha";
    EXPECT_EQ(raster::alphaOf(d.bitmap.pixel(2, 0)), 0);
    EXPECT_TRUE(colorNear(d.bitmap.pixel(3, 1), 0xFFF0F0F0, 0));
  }
  const DecodedImage rgb = decodeImage(testing::tiffOf(testing::quadrants(8, 8), false));
  ASSERT_TRUE(rgb.status.ok());
  EXPECT_FALSE(rgb.hasAlpha);
  EXPECT_EQ(rgb.bitmap.pixel(7, 7), kWhite);
}

TEST(Jpeg2000Codec, RoundTripsBoxFilesAndCodestreams) {
  const raster::Bitmap32 src = testing::quadrants(64, 32);
  for (bool codestream : {false, true}) {
    SCOPED_TRACE(codestream ? "j2k" : "jp2");
    Bytes bytes;
    ASSERT_TRUE(encodeJpeg2000(src, codestream, bytes).ok());
    const ProbeResult p = probeImage(bytes);
    ASSERT_TRUE(p.status.ok()) << p.status.message;
    EXPECT_EQ(p.info.format, codestream ? ImageFormat::J2k : ImageFormat::Jp2);
    EXPECT_EQ(p.info.width, 64);
    EXPECT_EQ(p.info.height, 32);
    EXPECT_FALSE(p.info.hasAlpha);
    const DecodedImage d = decodeImage(bytes);
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.bitmap.pixel(0, 0), kRed) << "lossless";
    EXPECT_EQ(d.bitmap.pixel(63, 0), kGreen);
    EXPECT_EQ(d.bitmap.pixel(0, 31), kBlue);
    EXPECT_EQ(d.bitmap.pixel(63, 31), kWhite);

    // A 16 x 16 box: two levels down (16 x 8) still covers it.
    DecodeOptions o;
    o.wantedWidth = 16;
    o.wantedHeight = 16;
    const DecodedImage small = decodeImage(bytes, o);
    ASSERT_TRUE(small.status.ok()) << small.status.message;
    EXPECT_EQ(small.bitmap.width(), 16);
    EXPECT_EQ(small.bitmap.height(), 8);
    EXPECT_TRUE(colorNear(small.bitmap.pixel(1, 1), kRed, 40));
    EXPECT_TRUE(colorNear(small.bitmap.pixel(14, 6), kWhite, 40));
  }
  Bytes withAlpha;
  ASSERT_TRUE(encodeJpeg2000(translucent(), false, withAlpha).ok());
  const DecodedImage a = decodeImage(withAlpha);
  ASSERT_TRUE(a.status.ok()) << a.status.message;
  EXPECT_TRUE(a.hasAlpha);
  EXPECT_TRUE(probeImage(withAlpha).info.hasAlpha);
  EXPECT_EQ(a.bitmap.pixel(1, 0), 0x8000FF00u);
}

TEST(CameraRaw, FilesLibRawDoesNotTakeGiveAnError) {
  // No small real RAW file exists to test with; what matters is that bytes
  // claiming to be one fail cleanly.
  Bytes heap = {'I', 'I', 0x1A, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'};
  heap.resize(4096, 0x5A);
  const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'a', 'w'};
  for (const auto& [bytes, name] : {std::pair{heap, "x.crw"}, std::pair{text, "x.crw"}}) {
    const std::string path =
        testing::writeTemp(std::string("raw-") + std::to_string(bytes.size()) + name, bytes);
    const ProbeResult p = probeImage(path);
    EXPECT_FALSE(p.status.ok());
    EXPECT_NE(p.status.message.find("camera RAW"), std::string::npos) << p.status.message;
    const DecodedImage d = decodeImage(path);
    EXPECT_FALSE(d.status.ok());
    EXPECT_TRUE(d.bitmap.empty());
    DecodeOptions thumb;
    thumb.thumbnail = true;
    EXPECT_FALSE(decodeImage(path, thumb).status.ok());
  }
}

void le16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void le32(Bytes& b, std::uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}

// An icon file with the given entries (width, height, data).
Bytes iconFile(const std::vector<std::tuple<int, int, Bytes>>& entries) {
  Bytes b;
  le16(b, 0);
  le16(b, 1);
  le16(b, std::uint32_t(entries.size()));
  std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
  for (const auto& [w, h, data] : entries) {
    b.push_back(std::uint8_t(w));
    b.push_back(std::uint8_t(h));
    b.push_back(0);
    b.push_back(0);
    le16(b, 1);
    le16(b, 32);
    le32(b, std::uint32_t(data.size()));
    le32(b, offset);
    offset += std::uint32_t(data.size());
  }
  for (const auto& e : entries) b.insert(b.end(), std::get<2>(e).begin(), std::get<2>(e).end());
  return b;
}

// A 24-bit 4 x 4 icon bitmap: blue everywhere, with an AND mask that hides
// the top-left pixel.
Bytes iconDib() {
  Bytes d;
  le32(d, 40);
  le32(d, 4);
  le32(d, 8);  // twice the height
  le16(d, 1);
  le16(d, 24);
  for (int i = 0; i < 6; ++i) le32(d, 0);
  for (int i = 0; i < 16; ++i) {
    d.push_back(255);
    d.push_back(0);
    d.push_back(0);
  }
  // Mask rows bottom-up, 4 bytes each; the top row is the last.
  for (int row = 0; row < 4; ++row) le32(d, row == 3 ? 0x80 : 0);
  return d;
}

TEST(IconReader, TakesTheLargestPictureAndItsMask) {
  const DecodedImage d = decodeImage(iconFile({{4, 4, iconDib()}}));
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_EQ(d.bitmap.width(), 4);
  EXPECT_EQ(d.bitmap.height(), 4);
  EXPECT_TRUE(d.hasAlpha);
  EXPECT_EQ(raster::alphaOf(d.bitmap.pixel(0, 0)), 0);
  EXPECT_EQ(d.bitmap.pixel(1, 0), kBlue);
  EXPECT_EQ(d.bitmap.pixel(0, 3), kBlue);

  Bytes png;
  ASSERT_TRUE(encodePng(testing::quadrants(32, 32), 0, png).ok());
  const Bytes both = iconFile({{4, 4, iconDib()}, {32, 32, png}});
  const ProbeResult p = probeImage(both);
  ASSERT_TRUE(p.status.ok()) << p.status.message;
  EXPECT_EQ(p.info.format, ImageFormat::Ico);
  EXPECT_EQ(p.info.width, 32);
  const DecodedImage big = decodeImage(both);
  ASSERT_TRUE(big.status.ok()) << big.status.message;
  EXPECT_EQ(big.bitmap.width(), 32);
  EXPECT_EQ(big.bitmap.pixel(31, 31), kWhite);
}

Bytes tgaHeader(int type, int width, int height, int depth, int descriptor, int mapLength = 0,
                int mapBits = 0) {
  Bytes b = {0, std::uint8_t(mapLength ? 1 : 0), std::uint8_t(type)};
  le16(b, 0);
  le16(b, std::uint32_t(mapLength));
  b.push_back(std::uint8_t(mapBits));
  le16(b, 0);
  le16(b, 0);
  le16(b, std::uint32_t(width));
  le16(b, std::uint32_t(height));
  b.push_back(std::uint8_t(depth));
  b.push_back(std::uint8_t(descriptor));
  return b;
}

TEST(TgaReader, ReadsPlainRunLengthAndMappedPictures) {
  // 24-bit, bottom-up: the first stored row is the bottom one.
  Bytes plain = tgaHeader(2, 2, 2, 24, 0);
  for (raster::Color32 c : {kBlue, kWhite, kRed, kGreen})
    plain.insert(plain.end(), {raster::blueOf(c), raster::greenOf(c), raster::redOf(c)});
  // 32-bit, run-length, top-down: a run of three half-transparent reds, then one raw white.
  Bytes rle = tgaHeader(10, 2, 2, 32, 0x28);
  rle.insert(rle.end(), {0x82, 0, 0, 255, 128, 0x00, 255, 255, 255, 255});
  // Colour-mapped 8-bit with a 24-bit map, top-down.
  Bytes mapped = tgaHeader(1, 2, 1, 8, 0x20, 2, 24);
  mapped.insert(mapped.end(), {0, 255, 0, 255, 0, 0, 1, 0});

  struct Case {
    const char* name;
    Bytes bytes;
    bool alpha;
    std::vector<std::tuple<int, int, raster::Color32>> probes;
  };
  const std::vector<Case> cases = {
      {"plain", plain, false, {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, kBlue}, {1, 1, kWhite}}},
      {"run-length", rle, true, {{0, 0, 0x80FF0000}, {1, 0, 0x80FF0000}, {0, 1, 0x80FF0000}, {1, 1, kWhite}}},
      {"mapped", mapped, false, {{0, 0, kBlue}, {1, 0, kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage d = decodeImage(c.bytes, {}, "picture.TGA");
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.hasAlpha, c.alpha);
    for (const auto& [x, y, color] : c.probes) EXPECT_EQ(d.bitmap.pixel(x, y), color) << x << "," << y;
  }
  EXPECT_FALSE(decodeImage(plain, {}, "picture.bin").status.ok()) << "TGA is known by its name only";
  Bytes badType = tgaHeader(7, 2, 2, 24, 0);
  badType.resize(40, 0);
  EXPECT_FALSE(decodeImage(badType, {}, "x.tga").status.ok());
}

TEST(Readers, EveryFormatCutShortGivesAnError) {
  Bytes png, jp2, j2k, bmp;
  const raster::Bitmap32 pic = testing::quadrants(48, 32);
  ASSERT_TRUE(encodePng(pic, 0, png).ok());
  ASSERT_TRUE(encodeJpeg2000(pic, false, jp2).ok());
  ASSERT_TRUE(encodeJpeg2000(pic, true, j2k).ok());
  Bytes tga = tgaHeader(2, 48, 32, 24, 0);
  tga.resize(tga.size() + 48 * 32 * 3, 0x40);
  std::vector<std::uint8_t> gifIndices(48 * 32);
  for (std::size_t i = 0; i < gifIndices.size(); ++i) gifIndices[i] = std::uint8_t(i * 7 % 4);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* fileName;
  };
  const std::vector<Case> cases = {
      {"JPEG", testing::jpegOf(pic), "x.jpg"},
      {"PNG", png, "x.png"},
      {"GIF", testing::gifOf(48, 32, {kRed, kGreen, kBlue, kWhite}, {{0, 0, 48, 32, gifIndices}}), "x.gif"},
      {"TIFF", testing::tiffOf(pic, false), "x.tif"},
      {"BMP",
       [&] {
         Bytes b;
         raster::Bitmap32 p = pic;
         p.pixel(0, 0) = 0x80FFFFFF;  // 32 bits
         EXPECT_TRUE(encodeBmp(p, 0, b).ok());
         return b;
       }(),
       "x.bmp"},
      {"JPEG 2000", jp2, "x.jp2"},
      {"JPEG 2000 codestream", j2k, "x.j2k"},
      {"TGA", tga, "x.tga"},
      {"ICO", iconFile({{4, 4, iconDib()}}), "x.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(decodeImage(c.bytes, {}, c.fileName).status.ok())
        << decodeImage(c.bytes, {}, c.fileName).status.message;
    for (std::size_t length : {c.bytes.size() / 2, c.bytes.size() - 1, std::size_t(12)}) {
      // A GIF without its trailer byte still holds a whole first frame.
      if (std::string(c.name) == "GIF" && length == c.bytes.size() - 1) continue;
      const Bytes cut(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(length));
      const DecodedImage d = decodeImage(cut, {}, c.fileName);
      EXPECT_FALSE(d.status.ok()) << length << " bytes";
      EXPECT_FALSE(d.status.message.empty());
      EXPECT_TRUE(d.bitmap.empty());
    }
  }
}

}  // namespace
}  // namespace zt::imaging
