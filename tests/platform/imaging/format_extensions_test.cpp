// The extension tables: every extension offered for a format names a file
// the readers read as that format, every format read has its row, and no
// extension of a format that is not read is offered.

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/format_extensions.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/jp2_codec.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;

constexpr int kSide = 8;

void put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// An icon (type 1) or cursor (type 2) file holding one PNG picture.
Bytes iconOf(const Bytes& png, unsigned type) {
  Bytes b;
  put16(b, 0);
  put16(b, type);
  put16(b, 1);
  b.insert(b.end(), {std::uint8_t(kSide), std::uint8_t(kSide), 0, 0});
  put16(b, 1);
  put16(b, 32);
  put32(b, std::uint32_t(png.size()));
  put32(b, 6 + 16);
  b.insert(b.end(), png.begin(), png.end());
  return b;
}

// An uncompressed 24-bit TGA, bottom-up, of one colour.
Bytes tgaOf(raster::Color32 colour) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(b, kSide);
  put16(b, kSide);
  b.insert(b.end(), {24, 0});
  for (int i = 0; i < kSide * kSide; ++i)
    b.insert(b.end(), {raster::blueOf(colour), raster::greenOf(colour), raster::redOf(colour)});
  return b;
}

// The start of a Canon heap file: LibRaw decides whether it takes it, the
// readers only have to hand it over.
Bytes crwHead() {
  Bytes b = {'I', 'I', 0x1A, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'};
  b.resize(4096, 0x5A);
  return b;
}

// A file of the format, made by the Debian libraries where the tests have
// them at hand.
Bytes sampleOf(ImageFormat format, const std::string& extension) {
  const raster::Bitmap32 picture = testing::quadrants(kSide, kSide);
  Bytes bytes;
  switch (format) {
    case ImageFormat::Jpeg:
      return testing::jpegOf(picture);
    case ImageFormat::Png:
      return testing::pngOf(picture, PNG_COLOR_TYPE_RGB, 8);
    case ImageFormat::Gif:
      return testing::gifOf(kSide, kSide, {testing::kRed, testing::kBlue},
                            {{0, 0, kSide, kSide, Bytes(kSide * kSide, 1)}});
    case ImageFormat::Tiff:
      return testing::tiffOf(picture, false);
    case ImageFormat::Bmp:
      EXPECT_TRUE(encodeBmp(picture, 0, bytes).ok());
      return bytes;
    case ImageFormat::Jp2:
    case ImageFormat::J2k:
      EXPECT_TRUE(encodeJpeg2000(picture, format == ImageFormat::J2k, bytes).ok());
      return bytes;
    case ImageFormat::Tga:
      return tgaOf(testing::kGreen);
    case ImageFormat::Ico: {
      Bytes png = testing::pngOf(picture, PNG_COLOR_TYPE_RGB_ALPHA, 8);
      return iconOf(png, extension == ".cur" ? 2 : 1);
    }
    case ImageFormat::CameraRaw:
      return crwHead();
    case ImageFormat::Unknown:
      break;
  }
  return {};
}

std::string upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(FormatExtensions, EveryOfferedExtensionNamesAFileTheReadersRead) {
  for (const ReadableFormat& row : readableFormats()) {
    for (const std::string_view extension : row.extensions) {
      const std::string ext(extension);
      SCOPED_TRACE(std::string(row.label) + " " + ext);
      const Bytes bytes = sampleOf(row.format, ext);
      ASSERT_FALSE(bytes.empty());
      for (const std::string& name : {"sample" + ext, "SAMPLE" + upper(ext)}) {
        const std::string path = testing::writeTemp(name, bytes);
        EXPECT_EQ(sniffImageFormat(bytes, path), row.format) << name;
        const ProbeResult probe = probeImage(path);
        if (row.format == ImageFormat::CameraRaw) {
          // Recognised and handed to LibRaw, which refuses these bytes.
          EXPECT_NE(probe.status.message.find("camera RAW"), std::string::npos) << probe.status.message;
          continue;
        }
        ASSERT_TRUE(probe.status.ok()) << probe.status.message;
        EXPECT_EQ(probe.info.format, row.format);
        const DecodedImage decoded = decodeImage(path);
        ASSERT_TRUE(decoded.status.ok()) << decoded.status.message;
        EXPECT_EQ(decoded.bitmap.width(), kSide);
        EXPECT_EQ(decoded.bitmap.height(), kSide);
      }
    }
  }
}

TEST(FormatExtensions, EveryFormatReadHasOneRowAndNoExtensionIsOfferedTwice) {
  std::map<ImageFormat, int> rows;
  std::set<std::string_view> seen;
  for (const ReadableFormat& row : readableFormats()) {
    ++rows[row.format];
    EXPECT_FALSE(row.label.empty());
    EXPECT_FALSE(row.extensions.empty()) << row.label;
    for (const std::string_view ext : row.extensions) {
      EXPECT_TRUE(seen.insert(ext).second) << ext << " is offered twice";
      EXPECT_EQ(lowerExtension("x" + std::string(ext)), ext) << "not a lower-case extension with its dot";
    }
  }
  for (const ImageFormat format : {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Gif, ImageFormat::Tiff,
                                   ImageFormat::Bmp, ImageFormat::Jp2, ImageFormat::J2k, ImageFormat::CameraRaw,
                                   ImageFormat::Tga, ImageFormat::Ico}) {
    EXPECT_EQ(rows[format], 1) << imageFormatName(format);
  }
  EXPECT_EQ(rows.count(ImageFormat::Unknown), 0u);
}

TEST(FormatExtensions, NoExtensionOfAFormatNotReadIsOffered) {
  std::set<std::string_view> offered;
  for (const ReadableFormat& row : readableFormats()) offered.insert(row.extensions.begin(), row.extensions.end());
  for (const UnreadableExtension& unread : unreadableExtensions()) {
    EXPECT_EQ(offered.count(unread.extension), 0u) << unread.extension;
    // A file of that name is reported by its format's name.
    EXPECT_EQ(unsupportedFormatName({}, "picture" + std::string(unread.extension)), unread.name);
  }
  // Animated cursors are no icons, and neither they nor the other formats
  // without a reader are offered.
  for (const std::string_view ext : {".ani", ".pcx", ".emf", ".wmf", ".psd", ".cr2", ".webp"})
    EXPECT_EQ(offered.count(ext), 0u) << ext;
  for (const std::string_view ext : offered)
    EXPECT_TRUE(unsupportedFormatName({}, "picture" + std::string(ext)).empty()) << ext;
}

}  // namespace
}  // namespace zt::imaging
