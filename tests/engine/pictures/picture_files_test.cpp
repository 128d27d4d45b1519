// Measuring and decoding picture files for textures: the side cap, fitting,
// EXIF turns, the depth rule and the replacement picture.

#include "engine/pictures/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/pictures/picture_probe_memo.h"
#include "engine/pictures/picture_resample.h"
#include "imaging/test_pictures.h"
#include "picture_fixtures.h"
#include "platform/raster/color.h"

namespace zt::engine {
namespace {

using namespace testing;
using imaging::testing::colorNear;
using raster::Color32;

// Colours are laid out as 0xAARRGGBB, so the leading FF makes all four opaque. Orientation checks
// rely on their being easy to tell apart after lossy JPEG coding.
constexpr Color32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// The replacement picture the build generates beside the test program.
constexpr int kNoImageWidth = 640, kNoImageHeight = 480;

class PictureFilesTest : public ::testing::Test {
 protected:
  // TextureQuality outlives a single test, and some tests here store other values in it. Without
  // the reset, a quality of 2 left behind would raise the video-mode cap for whichever test runs
  // next.
  void TearDown() override { TextureQuality.store(0); }
};

// One row of the measuring table. make is a function rather than a path, so a fixture is written
// only when the loop reaches its row.
struct ProbeCase {
  const char* name;
  std::function<std::string()> make;
  // The caller's own limit on the longer side. The smaller of this and the limit from quality
  // wins: 4096 here with quality 0 still fits a 3000 x 2000 photo to 1024.
  int maxSide;
  // Quality counts only when this is true: a 6000 x 4000 photo at quality 2 measures 4096 x 2731
  // with it and 1024 x 683 without.
  bool videoMode;
  int quality;
  // The expected result after the EXIF turn and the fit, not the size stored in the file.
  int width, height, bits;
};

// The longer side shrinks to the cap and the other follows, rounded to nearest: 2000 * 1024 / 3000
// = 682.67 gives 683, while 2000 * 512 / 3000 = 341.33 gives 341. EXIF 6 and 8 swap the sides.
// Depth does not simply mirror the file: a 24-bit PNG measures as 32, and a GIF measures as 24
// only when it has one frame and no transparency.
TEST_F(PictureFilesTest, MeasuresFittedUprightSizesAndDepths) {
  // Unreadable input still measures successfully, as the replacement picture at 640 x 480 and 24
  // bits. The damaged PNG is different: its header still gives a size, so it keeps 50 x 40. The
  // EXIF 6 file named .pic stays 300 x 200, which shows that the turn depends on the file name.
  const ProbeCase cases[] = {
      {"photo", [] { return quadrantJpeg("a.jpg", 3000, 2000); }, 4096, false, 0, 1024, 683, 24},
      {"photo, EXIF 6", [] { return quadrantJpeg("b.jpg", 3000, 2000, 6); }, 4096, false, 0, 683, 1024, 24},
      {"photo, EXIF 8", [] { return quadrantJpeg("c.jpg", 3000, 2000, 8); }, 4096, false, 0, 683, 1024, 24},
      {"photo, EXIF 3", [] { return quadrantJpeg("d.jpg", 3000, 2000, 3); }, 4096, false, 0, 1024, 683, 24},
      {"EXIF 6 on a file not named as JPEG", [] { return quadrantJpeg("e.pic", 300, 200, 6); }, 4096, false, 0,
       300, 200, 24},
      {"smaller than the cap", [] { return quadrantJpeg("f.jpg", 300, 200); }, 4096, false, 0, 300, 200, 24},
      {"the manager's side below the cap", [] { return jpegHeaderOnly("g.jpg", 3000, 2000); }, 512, false, 0, 512,
       341, 24},
      {"video, quality 2", [] { return jpegHeaderOnly("h.jpg", 6000, 4000); }, 8192, true, 2, 4096, 2731, 24},
      {"video, quality 1", [] { return jpegHeaderOnly("i.jpg", 6000, 4000); }, 8192, true, 1, 2048, 1365, 24},
      {"video, quality 0", [] { return jpegHeaderOnly("j.jpg", 6000, 4000); }, 8192, true, 0, 1024, 683, 24},
      {"video, quality 7", [] { return jpegHeaderOnly("k.jpg", 6000, 4000); }, 8192, true, 7, 2048, 1365, 24},
      {"no video, quality 2", [] { return jpegHeaderOnly("l.jpg", 6000, 4000); }, 8192, false, 2, 1024, 683, 24},
      {"24-bit PNG", [] { return png24("m.png", filled(40, 30, kRed)); }, 4096, false, 0, 40, 30, 32},
      {"two-frame GIF", [] { return gif("n.gif", 20, 10, 2, false); }, 4096, false, 0, 20, 10, 32},
      {"one-frame GIF", [] { return gif("o.gif", 20, 10, 1, false); }, 4096, false, 0, 20, 10, 24},
      {"transparent GIF", [] { return gif("p.gif", 20, 10, 1, true); }, 4096, false, 0, 20, 10, 32},
      {"grey JPEG", [] { return writeFixture("q.jpg", imaging::testing::greyJpeg(64, 32, 10, 200)); }, 4096, false,
       0, 64, 32, 24},
      {"missing file", [] { return std::string("/no/such/folder/photo.jpg"); }, 4096, false, 0, kNoImageWidth,
       kNoImageHeight, 24},
      {"no folder part", [] { return std::string("photo.jpg"); }, 4096, false, 0, kNoImageWidth, kNoImageHeight,
       24},
      {"not a picture", [] { return writeFixture("r.jpg", Bytes(100, 0x41)); }, 4096, false, 0, kNoImageWidth,
       kNoImageHeight, 24},
      {"metafile", [] { return writeFixture("s.wmf", Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0}); }, 4096,
       false, 0, kNoImageWidth, kNoImageHeight, 24},
      {"damaged PNG, header whole", [] { return brokenPng("t.png", 50, 40); }, 4096, false, 0, 50, 40, 32},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be stored before the probe, which derives its video-mode cap from it.
    TextureQuality.store(std::uint8_t(c.quality));
    const std::string path = c.make();
    // Starting at -1, which no row expects, makes an output that was never written show up as a
    // mismatch.
    int width = -1, height = -1, bits = -1;
    EXPECT_TRUE(ProbePictureFile(path, c.maxSide, c.videoMode, width, height, bits));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, c.bits);
  }
}

// The stored form has backslashes for slashes, including the leading one. Success alone would
// prove little, because a path that was not found also succeeds with the 640 x 480 replacement;
// the 60 x 40 size shows that the real file was reached.
TEST_F(PictureFilesTest, StoredPathFormIsAccepted) {
  const std::string path = quadrantJpeg("stored.jpg", 60, 40);
  std::string stored = path;
  for (char& ch : stored) {
    if (ch == '/') ch = '\\';
  }
  int width = 0, height = 0, bits = 0;
  ASSERT_TRUE(ProbePictureFile(stored, 1024, false, width, height, bits));
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 40);
  const auto picture = LoadPictureFileBitmap(stored, 1024, false);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 60);
}

// Every decode arrives at the size and depth its measuring announced, also
// when the reduced JPEG scale does not keep the aspect exactly.
TEST_F(PictureFilesTest, DecodingArrivesAtTheMeasuredSizeAndDepth) {
  // The list mixes photos that need fitting, turned ones, pictures below the cap and unreadable
  // files. The 1500 x 70 PNG, for example, must both measure and decode as 1024 x 48, since 70 *
  // 1024 / 1500 = 47.79.
  const std::function<std::string()> makers[] = {
      [] { return quadrantJpeg("a.jpg", 3000, 2000); },
      [] { return quadrantJpeg("b.jpg", 3001, 1999); },
      [] { return quadrantJpeg("c.jpg", 1999, 3001, 6); },
      [] { return quadrantJpeg("d.jpg", 1030, 1030, 8); },
      [] { return png24("e.png", filled(1500, 70, kGreen)); },
      [] { return png32("f.png", filled(33, 17, 0x80FF0000u)); },
      [] { return gif("g.gif", 20, 10, 2, false); },
      [] { return brokenPng("h.png", 50, 40); },
      [] { return std::string("/no/such/file.png"); },
      [] { return writeFixture("i.emf", Bytes(64, 0x01)); },
  };
  for (const auto& make : makers) {
    const std::string path = make();
    SCOPED_TRACE(path);
    int width = 0, height = 0, bits = 0;
    // An assertion that stops the test, because the decoded pictures below are compared with these
    // values.
    ASSERT_TRUE(ProbePictureFile(path, 1024, false, width, height, bits));
    const auto picture = LoadPictureFileBitmap(path, 1024, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), width);
    EXPECT_EQ(picture->height(), height);
    EXPECT_EQ(picture->bits, bits);
    EXPECT_FALSE(picture->fitPending());
    // With the fit deferred: the same size and depth, and the same pixels
    // once resampled.
    const auto deferred = LoadPictureFileBitmap(path, 1024, false, true);
    ASSERT_TRUE(deferred);
    // A deferred picture reports its final size here even while its Bitmap still holds the
    // unfitted pixels.
    EXPECT_EQ(deferred->width(), width);
    EXPECT_EQ(deferred->height(), height);
    EXPECT_EQ(deferred->bits, bits);
    // The target size comes from width() and height(), not from the Bitmap, whose own size may
    // still be the larger decoded one. With no fit pending the Bitmap is already final and is used
    // as it is.
    const raster::Bitmap32 fitted = deferred->fitPending()
                                        ? ResampleFastLinear(deferred->Bitmap, deferred->width(), deferred->height())
                                        : deferred->Bitmap;
    // Both sizes must match before the pixel comparison, which walks the two buffers in step and
    // would otherwise run past the shorter one.
    ASSERT_EQ(fitted.width(), picture->Bitmap.width());
    ASSERT_EQ(fitted.height(), picture->Bitmap.height());
    EXPECT_TRUE(std::equal(fitted.bits(), fitted.bits() + std::size_t(width) * height, picture->Bitmap.bits()));
  }
}

// With a row target, an upright JPEG is fitted into it row by row while it
// is decoded, to the same pixels the whole decode gives, also when the
// fitting runs on a helper thread; anything else, or a target that
// declines, comes back whole as without one.
TEST_F(PictureFilesTest, RowTargetsGetTheFittedRowsOfUprightJpegs) {
  struct Case {
    std::function<std::string()> make;
    // accept is what the target's begin answers; streamed is whether the rows should then have
    // gone to the target. Accepting is not enough, as the turned JPEG and the PNGs show.
    bool accept, streamed;
  };
  const Case cases[] = {
      {[] { return quadrantJpeg("a.jpg", 3000, 2000); }, true, true},     // 1125 x 750 fitted to 1024 x 683
      {[] { return quadrantJpeg("b.jpg", 3001, 1999); }, true, true},
      {[] { return quadrantJpeg("s.jpg", 300, 200); }, true, true},       // its own size: rows pass through
      {[] { return quadrantJpeg("a.jpg", 3000, 2000); }, false, false},   // declined
      {[] { return quadrantJpeg("c.jpg", 1999, 3001, 6); }, true, false}, // turned after decoding
      {[] { return png24("e.png", filled(1500, 70, kGreen)); }, true, false},
      {[] { return brokenPng("h.png", 50, 40); }, true, false},
  };
  for (const Case& c : cases) for (const bool helper : {false, true}) {
    const std::string path = c.make();
    SCOPED_TRACE(path + (c.accept ? "" : ", declined") + (helper ? ", fitted on a helper thread" : ""));
    // The reference picture, decoded without a target. Its size, depth and pixels are what the run
    // with a target has to reproduce.
    const auto whole = LoadPictureFileBitmap(path, 1024, false);
    ASSERT_TRUE(whole);
    raster::Bitmap32 rows;
    // Starting lastRow at -1 makes row 0 the only acceptable first row.
    int asked = 0, lastRow = -1;
    bool inOrder = true;
    TPictureRowTarget target;
    // With a helper, the row callback may run off this thread. It updates these locals without a
    // lock, so the test relies on the helper being finished when the load returns.
    target.onHelperThread = helper;
    // Gets the fitted size and the depth before the first row, and its answer decides whether rows
    // follow. The depth is checked ahead of the refusal, so declined cases cover it too.
    target.begin = [&](int w, int h, int bits) {
      ++asked;
      EXPECT_EQ(bits, whole->bits);
      if (!c.accept) return false;
      // The bitmap needs its size now, because the row callback copies rows.width() pixels into
      // scanLine(y).
      rows.setSizeForOverwrite(w, h);
      return true;
    };
    target.row = [&](int y, const Color32* row) {
      // Once false this stays false, so a single skipped, repeated or misplaced row is remembered
      // to the end.
      inOrder = inOrder && y == lastRow + 1;
      lastRow = y;
      // The pixels are copied during the call, so nothing here depends on the row pointer staying
      // valid afterwards.
      std::copy(row, row + rows.width(), rows.scanLine(y));
    };
    const auto picture = LoadPictureFileBitmap(path, 1024, false, false, &target);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->streamed, c.streamed);
    EXPECT_EQ(picture->width(), whole->width());
    EXPECT_EQ(picture->height(), whole->height());
    EXPECT_EQ(picture->bits, whole->bits);
    // Streamed pixels exist only in the target, as the picture's own Bitmap stays empty; otherwise
    // the whole picture is in that Bitmap. The picture's width() and height() give the fitted size
    // either way.
    const raster::Bitmap32& got = c.streamed ? rows : picture->Bitmap;
    if (c.streamed) {
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(picture->Bitmap.empty());
      EXPECT_TRUE(inOrder);
      // Together with the order check this proves that each row came exactly once: for a height of
      // 683 the rows ran from 0 to 682.
      EXPECT_EQ(lastRow, whole->height() - 1);
    }
    ASSERT_EQ(got.width(), whole->Bitmap.width());
    ASSERT_EQ(got.height(), whole->Bitmap.height());
    EXPECT_TRUE(std::equal(got.bits(), got.bits() + std::size_t(got.width()) * got.height(), whole->Bitmap.bits()));
  }
}

// Colour at the middle of a quadrant of a w x h picture.
Color32 quadrant(const TPictureBitmap& p, bool right, bool bottom) {
  const int w = p.width(), h = p.height();
  // Multiplying before dividing keeps the precision: in a 1024 x 683 picture the samples lie at x
  // 256 or 768 and y 170 or 512, well away from the seams where neighbouring colours mix.
  return p.Bitmap.pixel(right ? 3 * w / 4 : w / 4, bottom ? 3 * h / 4 : h / 4);
}

// Size alone cannot tell orientation 6 from 8, or 3 from none, so the corner colours decide.
// Stored, the quadrants are red and green above blue and white. Orientation 6 turns them a quarter
// clockwise, which brings blue to the top left and red to the top right; 8 turns the other way and
// brings green to the top left.
TEST_F(PictureFilesTest, DecodedPhotosAreUpright) {
  struct Case {
    int orientation;
    int width, height;
    Color32 topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {0, 1024, 683, kRed, kGreen, kBlue, kWhite},
      {3, 1024, 683, kWhite, kBlue, kGreen, kRed},
      {6, 683, 1024, kBlue, kRed, kWhite, kGreen},
      {8, 683, 1024, kGreen, kWhite, kRed, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const std::string path = quadrantJpeg("photo.jpg", 3000, 2000, c.orientation);
    const auto picture = LoadPictureFileBitmap(path, 1024, false);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), c.width);
    ASSERT_EQ(picture->height(), c.height);
    EXPECT_EQ(picture->bits, 24);
    // The tolerance of 12 leaves room for JPEG loss.
    EXPECT_TRUE(colorNear(quadrant(*picture, false, false), c.topLeft, 12));
    EXPECT_TRUE(colorNear(quadrant(*picture, true, false), c.topRight, 12));
    EXPECT_TRUE(colorNear(quadrant(*picture, false, true), c.bottomLeft, 12));
    EXPECT_TRUE(colorNear(quadrant(*picture, true, true), c.bottomRight, 12));
  }
}

TEST_F(PictureFilesTest, PngWithoutAlphaDecodesOpaqueAt32Bits) {
  const auto picture = LoadPictureFileBitmap(png24("rgb.png", filled(8, 4, 0xFF204080u)), 1024, false);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bits, 32);
  // Two opposite corners and a point inside. The tolerance is 0 because PNG is lossless and 8 x 4
  // is below the cap, so no fitting alters the pixels.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{4, 2}})
    EXPECT_TRUE(colorNear(picture->Bitmap.pixel(x, y), 0xFF204080u, 0));
}

TEST_F(PictureFilesTest, PngAlphaIsKept) {
  const auto picture = LoadPictureFileBitmap(png32("rgba.png", filled(8, 4, 0x40FF0000u)), 1024, false);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bits, 32);
  EXPECT_EQ(raster::alphaOf(picture->Bitmap.pixel(3, 1)), 0x40);
}

TEST_F(PictureFilesTest, CmykAndGreyJpegsComeOutAsColour) {
  const std::uint8_t cyan[4] = {0, 255, 255, 255};   // inverted CMYK: full cyan, no other ink
  // In inverted CMYK 255 means no ink, so four of them are plain white.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  const auto cmyk =
      LoadPictureFileBitmap(writeFixture("cmyk.jpg", imaging::testing::cmykJpeg(32, 16, cyan, white)), 1024, false);
  ASSERT_TRUE(cmyk);
  // The samples at x 4 and 28 sit in the left and right halves of a 32 pixel wide picture, clear
  // of the seam at 16. The wide tolerance covers both JPEG loss and the conversion from CMYK.
  EXPECT_TRUE(colorNear(cmyk->Bitmap.pixel(4, 8), 0xFF00FFFFu, 24));
  EXPECT_TRUE(colorNear(cmyk->Bitmap.pixel(28, 8), kWhite, 24));
  const auto grey = LoadPictureFileBitmap(writeFixture("grey.jpg", imaging::testing::greyJpeg(32, 16, 40, 220)),
                                          1024, false);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->bits, 24);
  // Grey levels 40 and 220 are 0x28 and 0xDC, repeated in all three colour channels.
  EXPECT_TRUE(colorNear(grey->Bitmap.pixel(4, 8), 0xFF282828u, 6));
  EXPECT_TRUE(colorNear(grey->Bitmap.pixel(28, 8), 0xFFDCDCDCu, 6));
}

TEST_F(PictureFilesTest, UnreadableFilesDecodeAsTheReplacementPicture) {
  // Three ways to fail: no file, bytes that are no picture, and a metafile. The list is built
  // before the first pass, so both files are already written by then.
  for (const std::string& path :
       {std::string("/no/such/photo.jpg"), writeFixture("junk.jpg", Bytes(300, 0x99)),
        writeFixture("drawing.wmf", Bytes(64, 0x01))}) {
    SCOPED_TRACE(path);
    const auto picture = LoadPictureFileBitmap(path, 1024, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), kNoImageWidth);
    EXPECT_EQ(picture->height(), kNoImageHeight);
    // The replacement is a neutral grey field.
    const Color32 corner = picture->Bitmap.pixel(5, 5);
    EXPECT_EQ(raster::redOf(corner), raster::greenOf(corner));
    EXPECT_EQ(raster::greenOf(corner), raster::blueOf(corner));
  }
}

// While a memo lives on the thread, each file is measured and looked up
// once: a photo removed after its first measuring still measures as it
// was. The next operation's memo finds it gone and measures the
// replacement picture instead.
TEST_F(PictureFilesTest, AMemoMeasuresAndFindsEachFileOnceForItsOperation) {
  const std::string path = quadrantJpeg("memo.jpg", 300, 200);
  int width = 0, height = 0, bits = 0;
  {
    // The memo takes effect by being constructed and ends with the enclosing braces, so its
    // lifetime is the operation.
    TPictureProbeMemo memo;
    ASSERT_TRUE(ProbePictureFile(path, 4096, false, width, height, bits));
    // With the file gone, a correct answer below can only come from what the memo remembers.
    std::filesystem::remove(path);
    // Nothing asked this question before the removal, so the answer must come from what the probe
    // recorded; measuring and lookup share the memo.
    EXPECT_TRUE(RegularFileExists(path));
    ASSERT_TRUE(ProbePictureFile(path, 4096, false, width, height, bits));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
  }
  // No memo is alive at this point, so the disk itself answers.
  EXPECT_FALSE(RegularFileExists(path));
  TPictureProbeMemo next;
  ASSERT_TRUE(ProbePictureFile(path, 4096, false, width, height, bits));
  // The probe succeeds here as well, so only the size reveals that the replacement was measured.
  EXPECT_EQ(width, kNoImageWidth);
  EXPECT_EQ(height, kNoImageHeight);
}

TEST_F(PictureFilesTest, OnlyRegularFilesExist) {
  const std::string file = quadrantJpeg("exists.jpg", 8, 8);
  const std::string folder = std::filesystem::path(file).parent_path().string();
  const std::string link = folder + "/link.jpg";
  // create_symlink throws if the link already exists, for instance from an earlier run; removing a
  // missing one is harmless.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(file, link);
  // A symbolic link counts as the file it leads to. A folder, a missing name and an empty path do
  // not count.
  const struct {
    std::string path;
    bool exists;
  } cases[] = {{file, true}, {link, true}, {folder, false}, {folder + "/missing.jpg", false}, {"", false}};
  for (const bool memo : {false, true}) {
    // The optional installs a memo only for the second pass and drops it when that pass ends, so
    // the same answers are required with and without one.
    std::optional<TPictureProbeMemo> installed;
    if (memo) installed.emplace();
    for (const auto& c : cases) EXPECT_EQ(RegularFileExists(c.path), c.exists) << c.path << " memo " << memo;
  }
}

TEST_F(PictureFilesTest, NothingWithoutTheReplacementPicture) {
  // An empty folder as ZENTAVO_HOME leaves no replacement picture to find. The variable belongs to
  // the whole process, so it is unset at the end; the checks in between use EXPECT, which lets a
  // failing one still reach that line.
  const std::string empty = std::string(std::getenv("TMPDIR")) + "/emptyhome";
  std::filesystem::create_directory(empty);
  ::setenv("ZENTAVO_HOME", empty.c_str(), 1);
  int width = -1, height = -1, bits = -1;
  EXPECT_FALSE(ProbePictureFile("/no/such/photo.jpg", 1024, false, width, height, bits));
  // Failure still writes the outputs: the sides go from -1 to 0, and the depth becomes 24.
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(bits, 24);
  EXPECT_FALSE(LoadPictureFileBitmap("/no/such/photo.jpg", 1024, false));
  // A readable file still reads.
  EXPECT_TRUE(LoadPictureFileBitmap(quadrantJpeg("ok.jpg", 16, 16), 1024, false));
  ::unsetenv("ZENTAVO_HOME");
}

// A side of 0 leaves no room for a picture, so even this readable file yields nothing, and the
// replacement does not step in either.
TEST_F(PictureFilesTest, NoSideMeasuresNothing) {
  const std::string path = quadrantJpeg("photo.jpg", 64, 64);
  int width = -1, height = -1, bits = -1;
  EXPECT_FALSE(ProbePictureFile(path, 0, false, width, height, bits));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_FALSE(LoadPictureFileBitmap(path, 0, false));
}

TEST_F(PictureFilesTest, SideCap) {
  struct Case {
    int maxSide;
    bool video;
    int quality, cap;
  };
  // Without video the quality is ignored and the cap is 1024. With it, 0 gives 1024, 2 gives 4096,
  // and the other values tried, up to 255, give 2048. The caller's side can only lower the result:
  // 2000 against 4096 stays 2000.
  const Case cases[] = {{8192, false, 2, 1024}, {8192, true, 0, 1024}, {8192, true, 1, 2048},
                        {8192, true, 2, 4096},  {8192, true, 3, 2048}, {8192, true, 255, 2048},
                        {2000, true, 2, 2000},  {512, false, 0, 512}};
  for (const Case& c : cases) {
    TextureQuality.store(std::uint8_t(c.quality));
    EXPECT_EQ(PictureSideCap(c.maxSide, c.video), c.cap) << c.maxSide << " " << c.video << " " << c.quality;
  }
}

}  // namespace
}  // namespace zt::engine
