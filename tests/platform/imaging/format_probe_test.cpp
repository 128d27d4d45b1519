#include <gtest/gtest.h>

#include <random>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/file_io.h"
#include "platform/imaging/header_probe.h"
#include "platform/imaging/image_format.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/jp2_codec.h"
#include "platform/imaging/png_codec.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(FormatSniffing, RecognisesSignaturesNotNames) {
  Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
  struct Case {
    Bytes head;
    const char* name;
    ImageFormat format;
  };
  const std::vector<Case> cases = {
      {{0xFF, 0xD8, 0xFF, 0xE0}, "x.png", ImageFormat::Jpeg},
      {bytesOf("\x89PNG\r\n\x1A\n...."), "x.jpg", ImageFormat::Png},
      {bytesOf("GIF89a...."), "", ImageFormat::Gif},
      {bytesOf("GIF87a...."), "", ImageFormat::Gif},
      {bytesOf(std::string_view("II*\0\x08\0\0\0", 8)), "x.tif", ImageFormat::Tiff},
      {bytesOf(std::string_view("MM\0*\0\0\0\x08", 8)), "", ImageFormat::Tiff},
      {bytesOf(std::string_view("II*\0\x08\0\0\0", 8)), "x.CRW", ImageFormat::CameraRaw},
      {bytesOf(std::string_view("II\x1A\0\0\0HEAPCCDR", 14)), "x.bin", ImageFormat::CameraRaw},
      {bmp, "", ImageFormat::Bmp},
      {bytesOf("BM this is text"), "x.bmp", ImageFormat::Unknown},
      {bytesOf(std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)), "", ImageFormat::Jp2},
      {{0xFF, 0x4F, 0xFF, 0x51}, "", ImageFormat::J2k},
      {bytesOf("plain text"), "x.png", ImageFormat::Unknown},
      {bytesOf("plain text"), "x.crw", ImageFormat::CameraRaw},  // LibRaw has the last word
      {bytesOf("plain text"), "x.tga", ImageFormat::Tga},
      {{}, "x.jpg", ImageFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(sniffImageFormat(c.head, c.name), c.format) << c.name;
  EXPECT_EQ(lowerExtension("/a.b/Photo.JPG"), ".jpg");
  EXPECT_EQ(lowerExtension("/a.b/noext"), "");
}

TEST(Probe, MeasuresEveryFormatFromItsHeader) {
  const raster::Bitmap32 pic = testing::quadrants(40, 30);
  raster::Bitmap32 translucent = pic;
  translucent.pixel(0, 0) = 0x80FF0000;
  Bytes png, bmp, bmp32, jp2;
  ASSERT_TRUE(encodePng(translucent, 0, png).ok());
  ASSERT_TRUE(encodeBmp(pic, 0, bmp).ok());
  ASSERT_TRUE(encodeBmp(translucent, 0, bmp32).ok());
  ASSERT_TRUE(encodeJpeg2000(pic, false, jp2).ok());
  struct Case {
    const char* name;
    Bytes bytes;
    ImageFormat format;
    int samples, bits;
    bool alpha;
  };
  const std::vector<Case> cases = {
      {"jpeg", testing::jpegOf(pic), ImageFormat::Jpeg, 3, 8, false},
      {"png", png, ImageFormat::Png, 4, 8, true},
      {"gif", testing::gifOf(40, 30, {testing::kRed, testing::kBlue}, {{0, 0, 40, 30, Bytes(1200, 1)}}),
       ImageFormat::Gif, 1, 8, false},
      {"tiff", testing::tiffOf(pic, false), ImageFormat::Tiff, 3, 8, false},
      {"bmp 24", bmp, ImageFormat::Bmp, 3, 8, false},
      {"bmp 32", bmp32, ImageFormat::Bmp, 4, 8, true},
      {"jp2", jp2, ImageFormat::Jp2, 3, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeResult p = probeImage(c.bytes);
    ASSERT_TRUE(p.status.ok()) << p.status.message;
    EXPECT_EQ(p.info.format, c.format);
    EXPECT_EQ(p.info.width, 40);
    EXPECT_EQ(p.info.height, 30);
    EXPECT_EQ(p.info.samplesPerPixel, c.samples);
    EXPECT_EQ(p.info.bitsPerSample, c.bits);
    EXPECT_EQ(p.info.hasAlpha, c.alpha);
    EXPECT_EQ(p.info.frameCount, 1);
    // The same from a file.
    const ProbeResult f = probeImage(testing::writeTemp(std::string("probe-") + c.name, c.bytes));
    ASSERT_TRUE(f.status.ok()) << f.status.message;
    EXPECT_EQ(f.info.width, 40);
  }
}

TEST(Probe, ReadsFurtherIntoTheFileWhenTheHeaderIsLong) {
  // 200 KB of metadata before the frame header, and a GIF whose frames run
  // past the first read.
  Bytes jpeg = testing::jpegOf(testing::quadrants(40, 30));
  Bytes big(jpeg.begin(), jpeg.begin() + 2);
  for (int i = 0; i < 4; ++i) {
    big.insert(big.end(), {0xFF, 0xE2, 0xC3, 0x52});
    big.resize(big.size() + 0xC350, std::uint8_t(i));
  }
  big.insert(big.end(), jpeg.begin() + 2, jpeg.end());
  const ProbeResult p = probeImage(testing::writeTemp("long.jpg", big));
  ASSERT_TRUE(p.status.ok()) << p.status.message;
  EXPECT_EQ(p.info.width, 40);
  EXPECT_TRUE(decodeImage(big).status.ok());

  std::vector<testing::GifFrame> frames(3, testing::GifFrame{0, 0, 300, 300, {}});
  std::mt19937 noise(7);  // noise compresses poorly
  for (testing::GifFrame& f : frames) {
    f.indices.resize(300 * 300);
    for (std::uint8_t& i : f.indices) i = std::uint8_t(noise() & 3);
  }
  const Bytes gif =
      testing::gifOf(300, 300, {testing::kRed, testing::kGreen, testing::kBlue, testing::kWhite}, frames);
  ASSERT_GT(gif.size(), 64u * 1024u);
  const ProbeResult g = probeImage(testing::writeTemp("long.gif", gif));
  ASSERT_TRUE(g.status.ok()) << g.status.message;
  EXPECT_EQ(g.info.frameCount, 3);
}

TEST(Probe, HeadersAreCheckedAgainstTheirBytes) {
  // Prefixes of a valid header: each either succeeds or needs more, never
  // anything else while the bytes are known to go on.
  Bytes png;
  ASSERT_TRUE(encodePng(testing::quadrants(8, 8), 0, png).ok());
  for (std::size_t n = 0; n < 40; ++n) {
    const Bytes head(png.begin(), png.begin() + std::ptrdiff_t(n));
    const HeaderProbe p = probeHeader(head, false, ImageFormat::Png);
    EXPECT_NE(p.outcome, HeaderProbe::Outcome::Failed) << n;
    const HeaderProbe whole = probeHeader(head, true, ImageFormat::Png);
    if (n < 29) {
      EXPECT_EQ(whole.outcome, HeaderProbe::Outcome::Failed) << n;
    }
  }
  // A TIFF whose directory lies past the end; one whose last entry's value
  // offset is cut off; a JPEG 2000 box longer than the file.
  const Bytes tiff = bytesOf(std::string_view("II*\0\xFF\xFF\0\0", 8));
  EXPECT_EQ(probeHeader(tiff, true, ImageFormat::Tiff).outcome, HeaderProbe::Outcome::Failed);
  const Bytes cutOffset = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0, 0, 1, 3, 0, 1, 0, 0, 0, 4, 0, 0, 0,  // width 4
                           1,   1,   3,  0, 3, 0, 0, 0, 9};  // height: 3 values at an offset cut short
  EXPECT_EQ(probeHeader(cutOffset, true, ImageFormat::Tiff).outcome, HeaderProbe::Outcome::Failed);
  EXPECT_EQ(probeHeader(cutOffset, false, ImageFormat::Tiff).outcome, HeaderProbe::Outcome::NeedMore);
  const Bytes jp2 = bytesOf(std::string_view("\0\0\0\x0CjP  \r\n\x87\n\0\0\x10\0jp2h", 20));
  EXPECT_EQ(probeHeader(jp2, true, ImageFormat::Jp2).outcome, HeaderProbe::Outcome::Failed);
}

TEST(Probe, UnreadableFilesSayWhy) {
  struct Case {
    Bytes bytes;
    const char* name;
    ErrorKind kind;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {bytesOf("just some text"), "note.png", ErrorKind::UnknownFormat, "not a picture"},
      {bytesOf("8BPS\0\1"), "layers.psd", ErrorKind::Unsupported, "PSD"},
      {bytesOf("\xD7\xCD\xC6\x9A\0\0"), "drawing.wmf", ErrorKind::Unsupported, "WMF"},
      {bytesOf("anything"), "scan.pcx", ErrorKind::Unsupported, "PCX"},
      {{}, "empty.jpg", ErrorKind::UnknownFormat, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testing::writeTemp(c.name, c.bytes);
    const ProbeResult p = probeImage(path);
    EXPECT_EQ(p.status.kind, c.kind) << p.status.message;
    EXPECT_NE(p.status.message.find(c.mentions), std::string::npos) << p.status.message;
    const DecodedImage d = decodeImage(path);
    EXPECT_EQ(d.status.kind, c.kind);
    EXPECT_TRUE(d.bitmap.empty());
  }
  const std::string missing = testing::writeTemp("gone", {}) + ".missing";
  EXPECT_EQ(probeImage(missing).status.kind, ErrorKind::FileNotFound);
  EXPECT_EQ(decodeImage(missing).status.kind, ErrorKind::FileNotFound);
}

}  // namespace
}  // namespace zt::imaging
