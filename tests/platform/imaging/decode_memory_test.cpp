// What the readers really hold while they decode, measured in a forked
// child: files claiming huge pictures are refused before the allocation,
// and real pictures stay within what their decode reserved.

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <string>

#include "decode_in_child.h"
#include "hostile_pictures.h"
#include "platform/imaging/decode_budget.h"
#include "platform/imaging/image_reader.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;
using testing::ChildDecode;
using testing::decodeInChild;

constexpr std::size_t kMiB = std::size_t(1) << 20;

TEST(DecodeMemory, FilesClaimingHugePicturesFailBeforeTheyAllocate) {
  struct Case {
    const char* name;
    Bytes bytes;
    int wanted;  // the box side asked for (0: full size)
    ErrorKind kind;
    const char* says;
  };
  const Case cases[] = {
      {"progressive JPEG, DC scan only", testing::dcOnlyProgressiveJpeg(16384, 16384, 3), 0,
       ErrorKind::TooLarge, "more than"},
      {"the same at an eighth", testing::dcOnlyProgressiveJpeg(16384, 16384, 3), 2048, ErrorKind::TooLarge,
       "more than"},
      {"four components", testing::dcOnlyProgressiveJpeg(16384, 16384, 4), 2048, ErrorKind::TooLarge,
       "more than"},
      {"TIFF, a strip of nothing", testing::claimingTiff(16384, 16384, true), 0, ErrorKind::Corrupt,
       "too little data"},
      {"smaller TIFF, a strip of nothing", testing::claimingTiff(8192, 8192, true), 0, ErrorKind::Corrupt,
       "too little data"},
      {"TIFF, a strip past the end", testing::claimingTiff(8192, 8192, false), 0, ErrorKind::Corrupt,
       "outside the file"},
      {"PNG, an empty IDAT", testing::claimingPng(16384, 16384), 0, ErrorKind::Corrupt, "Not enough image data"},
      {"smaller PNG, an empty IDAT", testing::claimingPng(8192, 8192), 0, ErrorKind::Corrupt,
       "Not enough image data"},
  };
  for (const Case& c : cases) {
    ASSERT_LT(c.bytes.size(), 300u) << c.name;
    DecodeOptions options;
    options.wantedWidth = options.wantedHeight = c.wanted;
    const ChildDecode d = decodeInChild(c.bytes, options);
    ASSERT_TRUE(d.finished) << c.name << ": the decode did not return";
    EXPECT_EQ(d.kind, c.kind) << c.name << ": " << d.message;
    EXPECT_NE(d.message.find(c.says), std::string::npos) << c.name << ": " << d.message;
    EXPECT_EQ(d.width, 0) << c.name;
    EXPECT_LT(d.peakBytes, 64 * kMiB) << c.name << ": held " << d.peakBytes / kMiB << " MiB";
    EXPECT_LE(d.reservedPeak, kDecodeBudgetBytes) << c.name;
  }
}

Bytes progressiveJpeg(const raster::Bitmap32& bitmap, int subsampling = TJSAMP_444) {
  tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, reinterpret_cast<const unsigned char*>(bitmap.bits()), bitmap.width(), 0,
                             bitmap.height(), TJPF_BGRA, &buffer, &size, subsampling, 90, TJFLAG_PROGRESSIVE);
  Bytes out;
  if (rc == 0) out.assign(buffer, buffer + size);
  tjFree(buffer);
  tjDestroy(tj);
  return out;
}

TEST(DecodeMemory, DecodesHoldNoMoreThanTheyReserved) {
  const std::uint8_t white[4] = {255, 255, 255, 255}, ink[4] = {0, 255, 255, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    int wanted;
    int width;              // the decoded size
    ErrorKind kind;         // a damaged file may fail, but within its reservation
    double reservedPerPixel;  // at most this many reserved bytes per decoded pixel
  };
  const Case cases[] = {
      // Progressive coefficients are full size whatever the scale: 6 bytes
      // a stored pixel, 384 per delivered pixel at an eighth.
      {"progressive JPEG at an eighth", progressiveJpeg(testing::quadrants(2048, 2048)), 256, 256,
       ErrorKind::None, 6 * 64 + 8},
      // Odd sides and subsampled colour: the coefficients rounded up to
      // whole blocks of every component.
      {"progressive 4:2:0 JPEG of odd size", progressiveJpeg(testing::quadrants(1001, 777), TJSAMP_420), 0, 1001,
       ErrorKind::None, 8},
      {"progressive JPEG, DC scan only, fits the budget", testing::dcOnlyProgressiveJpeg(4096, 4096, 3), 512,
       0, ErrorKind::Corrupt, 6 * 64 + 8},
      // No staging of the inks: the picture and a row.
      {"CMYK JPEG", testing::cmykJpeg(2048, 2048, white, ink), 0, 2048, ErrorKind::None, 5},
      // libtiff writes into the picture itself.
      {"deflate TIFF", testing::tiffOf(testing::quadrants(2048, 2048), false), 0, 2048, ErrorKind::None, 5},
      {"interlaced PNG", testing::pngOf(testing::quadrants(2048, 2048), 6, 8, true), 0, 2048, ErrorKind::None,
       5},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    DecodeOptions options;
    options.wantedWidth = options.wantedHeight = c.wanted;
    const ChildDecode d = decodeInChild(c.bytes, options);
    ASSERT_TRUE(d.finished) << c.name << ": the decode did not return";
    EXPECT_EQ(d.kind, c.kind) << c.name << ": " << d.message;
    EXPECT_EQ(d.width, c.width) << c.name;
    EXPECT_GT(d.reservedPeak, 0u) << c.name;
    EXPECT_LE(d.peakBytes, d.reservedPeak + testing::measurementSlack(d.reservedPeak))
        << c.name << ": held " << d.peakBytes / kMiB << " MiB, reserved " << d.reservedPeak / kMiB << " MiB";
    const double pixels = c.wanted > 0 ? double(c.wanted) * c.wanted : double(c.width) * c.width;  // square, or above the picture
    EXPECT_LE(double(d.reservedPeak), c.reservedPerPixel * pixels + 8.0 * kMiB)
        << c.name << ": reserved " << d.reservedPeak / kMiB << " MiB";
  }
}

}  // namespace
}  // namespace zt::imaging
