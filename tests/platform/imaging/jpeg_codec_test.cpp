#include "platform/imaging/jpeg_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/imaging/image_reader.h"
#include "platform/imaging/jpeg_markers.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;
using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::samePixels;

constexpr int kTol = 24;

struct Corners {
  raster::Color32 topLeft, topRight, bottomLeft, bottomRight;
};

// Colours 4 pixels in from each corner.
void expectCorners(const raster::Bitmap32& b, const Corners& c) {
  const int r = b.width() - 5, btm = b.height() - 5;
  EXPECT_TRUE(colorNear(b.pixel(4, 4), c.topLeft, kTol)) << "top left";
  EXPECT_TRUE(colorNear(b.pixel(r, 4), c.topRight, kTol)) << "top right";
  EXPECT_TRUE(colorNear(b.pixel(4, btm), c.bottomLeft, kTol)) << "bottom left";
  EXPECT_TRUE(colorNear(b.pixel(r, btm), c.bottomRight, kTol)) << "bottom right";
}

TEST(JpegScale, PicksTheSmallestEighthThatCoversTheFittedPicture) {
  struct Case {
    int w, h, boxW, boxH, eighths, outW, outH;
  };
  const Case cases[] = {
      {3000, 2000, 1024, 1024, 3, 1125, 750},   // fitted 1024 x 683
      {4000, 3000, 1024, 1024, 3, 1500, 1125},  // 2/8 gives 1000 x 750, short of 1024 x 768
      {4000, 3000, 1000, 750, 2, 1000, 750},    // exactly a quarter
      {4000, 3000, 1001, 750, 2, 1000, 750},    // a wider box: the height decides
      {4000, 3000, 1004, 1004, 3, 1500, 1125},
      {800, 600, 1024, 1024, 8, 800, 600},  // smaller than the box: full size
      {800, 600, 100, 100, 1, 100, 75},
      {1001, 1001, 126, 126, 1, 126, 126},  // the eighth rounds up
      {8000, 100, 1000, 1000, 1, 1000, 13},
      {1000, 1000, 125, 2000, 1, 125, 125},  // a tall box: the width decides
      {1000, 1000, 0, 500, 8, 1000, 1000},   // no box
      {1000, 1000, 500, -1, 8, 1000, 1000},
      {640, 480, 320, 480, 4, 320, 240},
  };
  for (const Case& c : cases) {
    const JpegScale s = chooseJpegScale(c.w, c.h, c.boxW, c.boxH);
    EXPECT_EQ(s.eighths, c.eighths) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    EXPECT_EQ(s.width, c.outW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    EXPECT_EQ(s.height, c.outH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
  }
}

TEST(JpegDecode, DecodesAtTheChosenScale) {
  const Bytes jpeg = testing::jpegOf(testing::quadrants(800, 600));
  struct Case {
    int boxW, boxH, outW, outH;
  };
  for (const Case& c : {Case{0, 0, 800, 600}, Case{100, 100, 100, 75}, Case{300, 300, 300, 225},
                        Case{500, 500, 500, 375}, Case{2000, 2000, 800, 600}}) {
    DecodeOptions o;
    o.wantedWidth = c.boxW;
    o.wantedHeight = c.boxH;
    const DecodedImage d = decodeImage(jpeg, o);
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.bitmap.width(), c.outW) << c.boxW;
    EXPECT_EQ(d.bitmap.height(), c.outH) << c.boxW;
    EXPECT_EQ(d.info.width, 800);
    expectCorners(d.bitmap, {kRed, kGreen, kBlue, kWhite});
  }
}

TEST(JpegDecode, DeliversEveryExifOrientationUpright) {
  // Stored 64 x 32: red, green / blue, white.
  const Bytes plain = testing::jpegOf(testing::quadrants(64, 32));
  const struct {
    int orientation;
    Corners upright;
  } cases[] = {
      {1, {kRed, kGreen, kBlue, kWhite}}, {2, {kGreen, kRed, kWhite, kBlue}},
      {3, {kWhite, kBlue, kGreen, kRed}}, {4, {kBlue, kWhite, kRed, kGreen}},
      {5, {kRed, kBlue, kGreen, kWhite}}, {6, {kBlue, kRed, kWhite, kGreen}},
      {7, {kWhite, kGreen, kBlue, kRed}}, {8, {kGreen, kWhite, kRed, kBlue}},
  };
  for (const auto& c : cases) {
    for (bool bigEndian : {false, true}) {
      SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II"));
      const Bytes jpeg = testing::withExif(plain, c.orientation, bigEndian);
      const ProbeResult p = probeImage(jpeg);
      ASSERT_TRUE(p.status.ok()) << p.status.message;
      EXPECT_EQ(p.info.orientation, c.orientation);
      EXPECT_TRUE(p.info.hasExif);
      EXPECT_EQ(p.info.exifTagCount, 2);
      const bool turned = c.orientation >= 5;
      EXPECT_EQ(p.info.width, turned ? 32 : 64);
      EXPECT_EQ(p.info.height, turned ? 64 : 32);
      EXPECT_EQ(p.info.storedWidth, 64);

      const DecodedImage d = decodeImage(jpeg);
      ASSERT_TRUE(d.status.ok()) << d.status.message;
      ASSERT_EQ(d.bitmap.width(), p.info.width);
      ASSERT_EQ(d.bitmap.height(), p.info.height);
      expectCorners(d.bitmap, c.upright);

      DecodeOptions stored;
      stored.autoOrient = false;
      const DecodedImage s = decodeImage(jpeg, stored);
      ASSERT_TRUE(s.status.ok());
      EXPECT_EQ(s.bitmap.width(), 64);
      expectCorners(s.bitmap, {kRed, kGreen, kBlue, kWhite});
    }
  }
}

TEST(JpegDecode, TheWantedBoxIsUprightForTurnedPhotos) {
  // Stored 640 x 320, shown 320 x 640. A 160 x 320 box needs half size; the
  // stored-side box would have allowed a quarter.
  const Bytes jpeg = testing::withExif(testing::jpegOf(testing::quadrants(640, 320)), 6, false);
  DecodeOptions o;
  o.wantedWidth = 160;
  o.wantedHeight = 320;
  const DecodedImage d = decodeImage(jpeg, o);
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_EQ(d.bitmap.width(), 160);
  EXPECT_EQ(d.bitmap.height(), 320);
  expectCorners(d.bitmap, {kBlue, kRed, kWhite, kGreen});
}

// Keeps what a decode hands a row sink.
class RecordingSink final : public DecodeRowSink {
 public:
  explicit RecordingSink(bool take) : take_(take) {}
  bool begin(const ImageInfo& info, int width, int height) override {
    ++begun;
    seenInfoWidth = info.storedWidth;
    if (!take_) return false;
    rows.setSizeForOverwrite(width, height);
    return true;
  }
  void row(int y, const raster::Color32* pixels) override {
    order.push_back(y);
    std::copy(pixels, pixels + rows.width(), rows.scanLine(y));
  }
  raster::Bitmap32 rows;
  std::vector<int> order;
  int begun = 0, seenInfoWidth = 0;

 private:
  bool take_;
};

TEST(JpegDecode, RowsGoToTheSinkAsTheWholeDecodeHasThem) {
  const Bytes plain = testing::jpegOf(testing::quadrants(320, 240), 90, true);
  struct Case {
    const char* name;
    Bytes jpeg;
    bool autoOrient, take, streamed;
  };
  const Case cases[] = {
      {"upright", plain, true, true, true},
      {"turned, kept as stored", testing::withExif(plain, 6, false), false, true, true},
      {"turned upright: needs the whole picture", testing::withExif(plain, 6, false), true, true, false},
      {"the sink declines", plain, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeOptions o;
    o.wantedWidth = 100;  // decoded at 3/8: 120 x 90
    o.wantedHeight = 100;
    o.autoOrient = c.autoOrient;
    const DecodedImage whole = decodeImage(c.jpeg, o);
    ASSERT_TRUE(whole.status.ok()) << whole.status.message;
    RecordingSink sink(c.take);
    o.rowSink = &sink;
    const DecodedImage d = decodeImage(c.jpeg, o);
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.streamed, c.streamed);
    EXPECT_EQ(d.info.storedWidth, 320);
    if (!c.streamed) {
      EXPECT_TRUE(sink.order.empty());
      EXPECT_TRUE(samePixels(d.bitmap, whole.bitmap));
      continue;
    }
    EXPECT_EQ(sink.begun, 1);
    EXPECT_EQ(sink.seenInfoWidth, 320);
    EXPECT_TRUE(d.bitmap.empty());
    ASSERT_EQ(sink.order.size(), std::size_t(whole.bitmap.height()));
    for (std::size_t y = 0; y < sink.order.size(); ++y) EXPECT_EQ(sink.order[y], int(y));
    EXPECT_TRUE(samePixels(sink.rows, whole.bitmap));
  }
  // A damaged file still fails, after the rows it gave.
  Bytes cut(plain.begin(), plain.begin() + std::ptrdiff_t(plain.size() * 2 / 3));
  RecordingSink sink(true);
  DecodeOptions o;
  o.rowSink = &sink;
  const DecodedImage d = decodeImage(cut, o);
  EXPECT_EQ(d.status.kind, ErrorKind::Corrupt);
  EXPECT_FALSE(d.streamed);
  EXPECT_TRUE(d.bitmap.empty());
}

TEST(JpegDecode, GreyAndCmykPicturesComeOutAsOpaqueColour) {
  DecodedImage grey = decodeImage(testing::greyJpeg(32, 16, 40, 200));
  ASSERT_TRUE(grey.status.ok()) << grey.status.message;
  EXPECT_TRUE(colorNear(grey.bitmap.pixel(4, 8), 0xFF282828, 3));
  EXPECT_TRUE(colorNear(grey.bitmap.pixel(28, 8), 0xFFC8C8C8, 3));
  EXPECT_FALSE(grey.hasAlpha);
  EXPECT_EQ(grey.info.samplesPerPixel, 1);

  // Inverted inks: C M Y K = 255 0 0 255 is full magenta and yellow, i.e. red.
  const std::uint8_t red[4] = {255, 0, 0, 255}, paper[4] = {255, 255, 255, 255};
  DecodedImage cmyk = decodeImage(testing::cmykJpeg(32, 16, red, paper));
  ASSERT_TRUE(cmyk.status.ok()) << cmyk.status.message;
  EXPECT_TRUE(colorNear(cmyk.bitmap.pixel(4, 8), kRed, kTol));
  EXPECT_TRUE(colorNear(cmyk.bitmap.pixel(28, 8), kWhite, kTol));
  EXPECT_EQ(cmyk.info.samplesPerPixel, 4);
}

TEST(JpegDecode, ThumbnailRequestsUseTheExifThumbnail) {
  // The thumbnail is green everywhere, the picture is not: the colour tells
  // which one was decoded.
  raster::Bitmap32 green(16, 8, kGreen);
  const Bytes thumb = testing::jpegOf(green);
  const Bytes jpeg = testing::withExif(testing::jpegOf(testing::quadrants(64, 32)), 6, true, thumb);
  DecodeOptions o;
  o.thumbnail = true;
  const DecodedImage d = decodeImage(jpeg, o);
  ASSERT_TRUE(d.status.ok()) << d.status.message;
  EXPECT_EQ(d.bitmap.width(), 8) << "the thumbnail is turned like the picture";
  EXPECT_EQ(d.bitmap.height(), 16);
  EXPECT_TRUE(colorNear(d.bitmap.pixel(1, 1), kGreen, kTol));
  EXPECT_EQ(d.info.width, 32) << "the info is the picture's";

  const DecodedImage full = decodeImage(jpeg);
  EXPECT_EQ(full.bitmap.width(), 32);

  // No thumbnail in the file: the picture itself.
  const DecodedImage none = decodeImage(testing::jpegOf(testing::quadrants(64, 32)), o);
  ASSERT_TRUE(none.status.ok());
  EXPECT_EQ(none.bitmap.width(), 64);
}

TEST(JpegDecode, DamagedFilesGiveAnError) {
  const Bytes jpeg = testing::jpegOf(testing::quadrants(64, 64));
  const ProbeResult whole = probeImage(jpeg);
  ASSERT_TRUE(whole.status.ok());
  const Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2));
  // The header is whole, so measuring succeeds; decoding does not.
  EXPECT_TRUE(probeImage(cut).status.ok());
  const DecodedImage d = decodeImage(cut);
  EXPECT_FALSE(d.status.ok());
  EXPECT_NE(d.status.message.find("JPEG"), std::string::npos) << d.status.message;
  EXPECT_TRUE(d.bitmap.empty());

  Bytes noFrame = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xD9};
  EXPECT_FALSE(decodeImage(noFrame).status.ok());
  Bytes headerOnly(jpeg.begin(), jpeg.begin() + 20);
  EXPECT_FALSE(probeImage(headerOnly).status.ok());
}

// Where the entropy-coded data of the first scan begins.
std::size_t scanDataStart(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 4 <= jpeg.size();) {
    if (jpeg[i] != 0xFF) return 0;
    const std::size_t length = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
    if (jpeg[i + 1] == 0xDA) return i + 2 + length;
    i += 2 + length;
  }
  return 0;
}

TEST(JpegDecode, AScanCutShortFailsWithOrWithoutAnEndMarker) {
  const Bytes jpeg = testing::jpegOf(testing::quadrants(128, 128));
  ASSERT_TRUE(decodeImage(jpeg).status.ok());
  const std::size_t data = scanDataStart(jpeg);
  ASSERT_GT(data, 0u);
  // libjpeg fills what is missing with grey and only warns: "Corrupt JPEG
  // data: premature end of data segment" where a marker follows, "Premature
  // end of JPEG file" where the file ends.
  struct Case {
    const char* name;
    bool endMarker;
    const char* says;
  };
  const Case cases[] = {{"cut, then an end marker", true, "Corrupt JPEG data"},
                        {"cut at the end of the file", false, "Premature end"}};
  for (const Case& c : cases) {
    Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(data + (jpeg.size() - data) / 3));
    if (c.endMarker) cut.insert(cut.end(), {0xFF, 0xD9});
    const DecodedImage d = decodeImage(cut);
    EXPECT_EQ(d.status.kind, ErrorKind::Corrupt) << c.name << ": " << d.status.message;
    EXPECT_NE(d.status.message.find(c.says), std::string::npos) << c.name << ": " << d.status.message;
    EXPECT_TRUE(d.bitmap.empty()) << c.name;
  }
  // Damaged data in the middle of a whole file is a failure too: a marker
  // where data should be.
  Bytes marked = jpeg;
  const std::size_t at = data + (jpeg.size() - data) / 2;
  marked[at] = 0xFF;
  marked[at + 1] = 0xD0;  // a restart marker the file never asked for
  const DecodedImage d = decodeImage(marked);
  EXPECT_EQ(d.status.kind, ErrorKind::Corrupt) << d.status.message;
  EXPECT_NE(d.status.message.find("Corrupt JPEG data"), std::string::npos) << d.status.message;
}

TEST(JpegEncode, WritesQualityAndDensity) {
  const raster::Bitmap32 picture = testing::quadrants(64, 48);
  Bytes high, low;
  ASSERT_TRUE(encodeJpeg(picture, 95, 300, high).ok());
  ASSERT_TRUE(encodeJpeg(picture, 10, -1, low).ok());
  EXPECT_LT(low.size(), high.size());
  ASSERT_GT(high.size(), 18u);
  EXPECT_EQ(high[13], 1) << "dots per inch";
  EXPECT_EQ(high[14] << 8 | high[15], 300);
  EXPECT_EQ(high[16] << 8 | high[17], 300);
  EXPECT_NE(low[13], 1) << "no density asked for";
  const DecodedImage d = decodeImage(high);
  ASSERT_TRUE(d.status.ok());
  expectCorners(d.bitmap, {kRed, kGreen, kBlue, kWhite});
}

TEST(JpegRotate, TurnsLosslesslyAndResetsTheOrientation) {
  // A camera picture: stored 64 x 32 with orientation 6, and a comment.
  const Bytes source =
      testing::withComment(testing::withExif(testing::jpegOf(testing::quadrants(64, 32)), 6, false), "kept");
  struct Case {
    int turns;
    int storedW;
    Corners stored;  // the rotated file's pixels, as stored
  };
  for (const Case& c :
       {Case{1, 32, {kBlue, kRed, kWhite, kGreen}}, Case{2, 64, {kWhite, kBlue, kGreen, kRed}},
        Case{3, 32, {kGreen, kWhite, kRed, kBlue}}}) {
    SCOPED_TRACE("turns " + std::to_string(c.turns));
    Bytes out;
    const Status s = rotateJpegLossless(source, c.turns, out);
    ASSERT_TRUE(s.ok()) << s.message;
    const ProbeResult p = probeImage(out);
    ASSERT_TRUE(p.status.ok());
    EXPECT_EQ(p.info.orientation, 1);
    EXPECT_EQ(p.info.storedWidth, c.storedW);
    EXPECT_EQ(p.info.exifTagCount, 2) << "the Exif block is copied";
    const std::string text(out.begin(), out.end());
    EXPECT_NE(text.find("kept"), std::string::npos) << "markers are copied";
    // Orientation 1: upright is as stored, so the picture is turned once.
    const DecodedImage d = decodeImage(out);
    ASSERT_TRUE(d.status.ok());
    expectCorners(d.bitmap, c.stored);
  }
  Bytes out;
  const Status bad = rotateJpegLossless(Bytes{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}, 1, out);
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.message.empty());
}

}  // namespace
}  // namespace zt::imaging
