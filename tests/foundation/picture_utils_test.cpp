#include "foundation/picture_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/imaging/bmp_codec.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/jpeg_codec.h"
#include "platform/imaging/png_codec.h"

namespace zt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using raster::Bitmap32;
using raster::Color32;

constexpr Color32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Top-left red, top-right green, bottom-left blue, bottom-right white.
Bitmap32 quadrants(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.pixel(x, y) = y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
  return b;
}

Bytes jpegOf(const Bitmap32& b) {
  Bytes out;
  EXPECT_TRUE(imaging::encodeJpeg(b, 95, -1, out).ok());
  return out;
}

Bytes pngOf(const Bitmap32& b) {
  Bytes out;
  EXPECT_TRUE(imaging::encodePng(b, 0, out).ok());
  return out;
}

// An Exif APP1 segment with one Orientation entry (big-endian), put after
// the JFIF segment.
Bytes withOrientation(const Bytes& jpeg, int orientation) {
  const Bytes app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                      'M',  'M',  0,    42,   0,   0,   0,   8,   0, 1,
                      0x01, 0x12, 0,    3,    0,   0,   0,   1,   0, std::uint8_t(orientation),
                      0,    0,    0,    0,    0,   0};
  const std::size_t at = 4 + (std::size_t(jpeg[4]) << 8 | jpeg[5]);
  Bytes out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(at));
  out.insert(out.end(), app1.begin(), app1.end());
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.end());
  return out;
}

std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::string write(const std::string& name, const Bytes& bytes) {
  const std::string path = tempPath(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

Bytes readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

::testing::AssertionResult near(Color32 actual, Color32 expected, int tolerance = 24) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
  }
  return ::testing::AssertionSuccess();
}

struct Corners {
  Color32 tl, tr, bl, br;
};

void expectCorners(const Bitmap32& b, const Corners& c) {
  ASSERT_FALSE(b.empty());
  const int r = b.width() - 3, btm = b.height() - 3;
  EXPECT_TRUE(near(b.pixel(2, 2), c.tl)) << "top left";
  EXPECT_TRUE(near(b.pixel(r, 2), c.tr)) << "top right";
  EXPECT_TRUE(near(b.pixel(2, btm), c.bl)) << "bottom left";
  EXPECT_TRUE(near(b.pixel(r, btm), c.br)) << "bottom right";
}

TEST(FitRects, FitsAPictureInsideARectangle) {
  const struct {
    TRect r;
    int w, h, horizontal, vertical;
    TRect expected;
  } cases[] = {
      {{0, 0, 100, 100}, 200, 100, 2, 2, {0, 25, 100, 75}},
      {{0, 0, 100, 100}, 200, 100, 2, 1, {0, 50, 100, 100}},
      {{0, 0, 100, 100}, 200, 100, 2, 0, {0, 0, 100, 50}},
      {{0, 0, 100, 100}, 100, 200, 2, 2, {25, 0, 75, 100}},
      {{0, 0, 100, 100}, 100, 200, 0, 2, {0, 0, 50, 100}},
      {{0, 0, 100, 100}, 100, 200, 1, 7, {50, 0, 100, 100}},
      {{0, 0, 100, 100}, 100, 75, 2, 2, {0, 12, 100, 87}},  // top 12.5: half to even
      {{0, 0, 100, 100}, 100, 25, 2, 2, {0, 38, 100, 63}},  // top 37.5: half to even
      {{10, 20, 110, 120}, 50, 50, 2, 2, {10, 20, 110, 120}},
      {{10, 20, 110, 220}, 400, 200, 2, 2, {10, 95, 110, 145}},
      {{0, 0, 100, 100}, 0, 100, 1, 1, {0, 0, 100, 100}},
      {{0, 0, 100, 100}, 100, 0, 0, 0, {0, 0, 100, 100}},
      {{0, 0, 0, 0}, 100, 50, 2, 2, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const TRect got = CalcFitRect(c.r, c.w, c.h, c.horizontal, c.vertical);
    EXPECT_EQ(got, c.expected) << c.w << "x" << c.h << " -> " << got.left << "," << got.top << ","
                               << got.right << "," << got.bottom;
  }
  EXPECT_EQ(CalcFitRectF({0, 0, 100, 100}, 100, 75, 2, 2), (TFloatRect{0, 12.5f, 100, 87.5f}));
  EXPECT_EQ(CalcFitRectF({0, 0, 100, 100}, 200, 100, 2, 1), (TFloatRect{0, 50, 100, 100}));
  EXPECT_EQ(CalcFitRectF({1, 2, 3, 4}, 0, 0, 0, 0), (TFloatRect{1, 2, 3, 4}));
}

TEST(FitRects, FillsARectangleWithAPicture) {
  const struct {
    TRect r;
    int w, h;
    TRect expected;
  } cases[] = {
      {{0, 0, 100, 100}, 200, 100, {-50, 0, 150, 100}},
      {{0, 0, 100, 100}, 100, 200, {0, -50, 100, 150}},
      {{0, 0, 100, 100}, 100, 100, {0, 0, 100, 100}},
      {{0, 0, 10, 10}, 7, 3, {-7, 0, 16, 10}},  // width 23.33 -> 23, left -6.67 -> -7
      {{0, 0, 10, 10}, 3, 2, {-2, 0, 13, 10}},  // left -2.5: half to even
      {{0, 0, 100, 100}, 0, 100, {0, 0, 100, 100}},
      {{0, 0, 100, 100}, -5, 100, {0, 0, 100, 100}},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcFillRect(c.r, c.w, c.h), c.expected) << c.w << "x" << c.h;
  const TFloatRect f = CalcFillRectF({0, 0, 10, 10}, 7, 3);
  EXPECT_FLOAT_EQ(f.left, -20.0f / 6.0f * 2.0f);
  EXPECT_FLOAT_EQ(f.right - f.left, 23.0f) << "the wide side is whole";
  EXPECT_EQ(CalcFillRectF({0, 0, 100, 100}, 200, 100), (TFloatRect{-50, 0, 150, 100}));
  EXPECT_EQ(CalcFillRectF({0, 0, 100, 100}, 0, 0), (TFloatRect{0, 0, 100, 100}));
}

TEST(FitRects, RotatesAPointAboutACentre) {
  const struct {
    TFloatPoint p, c;
    float angle;
    TFloatPoint expected;
  } cases[] = {
      {{1, 0}, {0, 0}, 90, {0, 1}},  {{1, 0}, {0, 0}, 180, {-1, 0}},
      {{2, 1}, {1, 1}, 90, {1, 2}},  {{2, 1}, {1, 1}, -90, {1, 0}},
      {{3, 4}, {3, 4}, 33, {3, 4}},  {{1, 0}, {0, 0}, 45, {0.70710678f, 0.70710678f}},
      {{5, 5}, {1, 2}, 360, {5, 5}},
  };
  for (const auto& c : cases) {
    const TFloatPoint r = RotatePoint(c.p, c.c, c.angle);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.angle;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5) << c.angle;
  }
}

TEST(LoadPicture, ErrorTextsAreExact) {
  Bitmap32 b(5, 5, kRed);
  EXPECT_EQ(LoadPictureToBitmap32(nullptr, tempPath("x.png"), 0, 0),
            "Bitmap32 for LoadPictureToBitmap32 is nil");
  EXPECT_EQ(LoadPictureToBitmap32(&b, tempPath("missing.png"), 0, 0), "File not found");
  EXPECT_EQ(b.width(), 5) << "a missing file leaves the bitmap";

  const std::string text = write("note.png", Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(LoadPictureToBitmap32(&b, text, 0, 0), "Invalid image format");
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.drawMode(), raster::DrawMode::Blend);

  b.setSize(5, 5);
  EXPECT_EQ(LoadPictureToBitmap32(&b, write("drawing.wmf", Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0}), 0, 0),
            "Invalid image format");
  EXPECT_TRUE(b.empty());

  const Bytes jpeg = jpegOf(quadrants(64, 64));
  const std::string cut =
      write("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)));
  const std::string error = LoadPictureToBitmap32(&b, cut, 0, 0);
  EXPECT_EQ(error.rfind("LoadPictureToBitmap32: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("LoadPictureToBitmap32: ").size());
  EXPECT_TRUE(b.empty());

  Bitmap32 t;
  EXPECT_EQ(LoadPictureToIEBitmap(nullptr, text, false, 0, 0), "Bitmap32 for LoadPictureToBitmap32 is nil");
  EXPECT_EQ(LoadPictureToIEBitmap(&t, tempPath("missing.jpg"), false, 0, 0),
            "File not found for LoadPictureToBitmap32");
  EXPECT_EQ(LoadPictureToIEBitmap(&t, text, false, 0, 0), "Invalid image format for LoadPictureToBitmap32");
  EXPECT_EQ(LoadPictureToIEBitmap(&t, cut, false, 0, 0).rfind("LoadPictureToBitmap32: ", 0), 0u);

  EXPECT_EQ(LoadPictureToBitmap32(nullptr, Bytes{1}, 0, 0), "Bitmap32 for LoadPictureToBitmap32 is nil");
  EXPECT_EQ(LoadPictureToBitmap32(&b, Bytes{}, 0, 0), "File not found");
  EXPECT_EQ(LoadPictureToBitmap32(&b, Bytes{'t', 'e', 'x', 't'}, 0, 0), "Invalid image format");
}

TEST(LoadPicture, ReadsPicturesUprightWithTheirAlpha) {
  Bitmap32 b;
  // A camera picture stored 64 x 32 with orientation 6: shown 32 x 64.
  const std::string turned = write("camera.jpg", withOrientation(jpegOf(quadrants(64, 32)), 6));
  ASSERT_EQ(LoadPictureToBitmap32(&b, turned, 0, 0), "");
  EXPECT_EQ(b.width(), 32);
  EXPECT_EQ(b.height(), 64);
  expectCorners(b, {kBlue, kRed, kWhite, kGreen});
  EXPECT_EQ(b.drawMode(), raster::DrawMode::Blend);

  Bitmap32 withAlpha = quadrants(8, 8);
  withAlpha.pixel(1, 1) = 0x4000FF00;
  withAlpha.pixel(6, 6) = 0x00000000;
  ASSERT_EQ(LoadPictureToBitmap32(&b, write("alpha.png", pngOf(withAlpha)), 0, 0), "");
  EXPECT_EQ(b.pixel(1, 1), 0x4000FF00u);
  EXPECT_EQ(b.pixel(6, 6), 0u);
  EXPECT_EQ(b.pixel(6, 1), kGreen);

  // JPEG data named ".mask" is read as JPEG; other data so named is not.
  ASSERT_EQ(LoadPictureToBitmap32(&b, write("wipe.mask", jpegOf(quadrants(16, 16))), 0, 0), "");
  EXPECT_EQ(b.width(), 16);
  const std::string notJpeg = LoadPictureToBitmap32(&b, write("png.mask", pngOf(quadrants(16, 16))), 0, 0);
  EXPECT_EQ(notJpeg.rfind("LoadPictureToBitmap32: ", 0), 0u) << notJpeg;

  // Stored paths with "\" separators.
  fs::create_directories(tempPath("sub"));
  write("sub/inner.png", pngOf(quadrants(4, 4)));
  ASSERT_EQ(LoadPictureToBitmap32(&b, tempPath("sub\\inner.png"), 0, 0), "");
  EXPECT_EQ(b.width(), 4);

  // From memory, recognised by content.
  ASSERT_EQ(LoadPictureToBitmap32(&b, pngOf(withAlpha), 0, 0), "");
  EXPECT_EQ(b.pixel(1, 1), 0x4000FF00u);
}

TEST(LoadPicture, ARequestedSizeDecodesLargePhotosSmaller) {
  const std::string photo = write("photo.jpg", jpegOf(quadrants(800, 600)));
  Bitmap32 b;
  ASSERT_EQ(LoadPictureToBitmap32(&b, photo, 100, 100), "");
  EXPECT_EQ(b.width(), 100);
  EXPECT_EQ(b.height(), 75);
  ASSERT_EQ(LoadPictureToBitmap32(&b, photo, 100, 0), "");
  EXPECT_EQ(b.width(), 800) << "both sides are needed for a request";

  // Each call uses only its own arguments: a size asked for once does not
  // stay for the next call.
  Bitmap32 t;
  ASSERT_EQ(LoadPictureToIEBitmap(&t, photo, false, 100, 100), "");
  EXPECT_EQ(t.width(), 100);
  ASSERT_EQ(LoadPictureToIEBitmap(&t, photo, false, 0, 0), "");
  EXPECT_EQ(t.width(), 800);
  ASSERT_EQ(LoadPictureToIEBitmap(&t, photo, true, 0, 0), "");
  EXPECT_EQ(t.width(), 800) << "no thumbnail in the file: the picture";
}

TEST(ResizeBitmap, ResamplesToTheSizeOrTheFittedSize) {
  EXPECT_FALSE(ResizeBitmap32(nullptr, 10, 10, false));
  Bitmap32 b = quadrants(400, 200);
  b.setDrawMode(raster::DrawMode::Blend);  // as loaded pictures are
  ASSERT_TRUE(ResizeBitmap32(&b, 100, 100, true));
  EXPECT_EQ(b.width(), 100);
  EXPECT_EQ(b.height(), 50);
  expectCorners(b, {kRed, kGreen, kBlue, kWhite});
  EXPECT_EQ(b.drawMode(), raster::DrawMode::Blend) << "the bitmap keeps its settings";

  ASSERT_TRUE(ResizeBitmap32(&b, 30, 90, false));
  EXPECT_EQ(b.width(), 30);
  EXPECT_EQ(b.height(), 90);
  expectCorners(b, {kRed, kGreen, kBlue, kWhite});

  // Alpha is resampled, not blended away.
  Bitmap32 half(64, 64, 0x00000000);
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) half.pixel(x, y) = kBlue;
  half.setDrawMode(raster::DrawMode::Blend);
  ASSERT_TRUE(ResizeBitmap32(&half, 16, 16, true));
  EXPECT_EQ(raster::alphaOf(half.pixel(2, 8)), 0);
  EXPECT_TRUE(near(half.pixel(13, 8), kBlue, 2));

  Bitmap32 same = quadrants(10, 10);
  const Bitmap32 before = same;
  ASSERT_TRUE(ResizeBitmap32(&same, 10, 10, true));
  EXPECT_EQ(same.pixel(9, 9), before.pixel(9, 9));
}

TEST(SavePicture, WritesByExtensionWithTheResolution) {
  Bitmap32 pic = quadrants(32, 16);
  pic.pixel(3, 3) = 0x80FF0000;
  EXPECT_FALSE(SaveBitmap32ToFile(nullptr, tempPath("x.png"), -1));
  EXPECT_FALSE(SaveBitmap32ToFile(&pic, tempPath("x.xyz"), -1));
  EXPECT_FALSE(fs::exists(tempPath("x.xyz")));

  const std::string png = tempPath("saved.png");
  ASSERT_TRUE(SaveBitmap32ToFile(&pic, png, 300));
  Bitmap32 back;
  ASSERT_EQ(LoadPictureToBitmap32(&back, png, 0, 0), "");
  EXPECT_EQ(back.pixel(3, 3), 0x80FF0000u);
  EXPECT_EQ(back.pixel(31, 15), kWhite);
  const Bytes pngBytes = readAll(png);
  const std::string text(pngBytes.begin(), pngBytes.end());
  const std::size_t phys = text.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  EXPECT_EQ(pngBytes[phys + 6] << 8 | pngBytes[phys + 7], 11811) << "300 dpi in pixels per metre";

  const std::string jpg = tempPath("saved.jpg");
  ASSERT_TRUE(SaveBitmap32ToFile(&pic, jpg, 72));
  Bytes jpeg = readAll(jpg);
  EXPECT_EQ(jpeg[13], 1);
  EXPECT_EQ(jpeg[14] << 8 | jpeg[15], 72);
  ASSERT_TRUE(SaveBitmap32ToFile(&pic, jpg, -1));
  jpeg = readAll(jpg);
  EXPECT_NE(jpeg[13], 1) << "no resolution asked for";

  ASSERT_TRUE(SaveBitmap32ToFile(&pic, tempPath("saved.bmp"), 96));
  ASSERT_EQ(LoadPictureToBitmap32(&back, tempPath("saved.bmp"), 0, 0), "");
  EXPECT_EQ(back.pixel(3, 3), 0x80FF0000u);

  Bytes stream = {1, 2, 3};
  const Bitmap32 opaque = quadrants(8, 8);
  ASSERT_TRUE(SaveBitmap32ToStreamPNG(&opaque, stream));
  ASSERT_GT(stream.size(), 26u);
  EXPECT_EQ(stream[0], 0x89) << "the old contents are replaced";
  EXPECT_EQ(stream[25], 6) << "colour type RGBA: the PNG has alpha";
  ASSERT_EQ(LoadPictureToBitmap32(&back, stream, 0, 0), "");
  EXPECT_EQ(back.pixel(7, 7), kWhite);
  EXPECT_FALSE(SaveBitmap32ToStreamPNG(nullptr, stream));
}

TEST(JpegNames, AreRecognisedByTheirExtension) {
  const struct {
    const char* name;
    bool jpeg;
  } cases[] = {
      {"a.jpg", true},          {"A.JPEG", true},  {"dir\\photo.JpG", true},
      {"x.jpe", false},         {"jpg", false},    {"x.jpg.png", false},
      {"dir.jpg\\file", false}, {"x.mask", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsJpegFileName(c.name), c.jpeg) << c.name;
}

TEST(RotateFile, TheTemporaryNameSkipsExistingFiles) {
  const std::string x = tempPath("x.jpg");
  EXPECT_EQ(RotateTempFileName(x), x + ".tmp");
  write("x.jpg.tmp", Bytes{1});
  EXPECT_EQ(RotateTempFileName(x), x + ".tmp.tmp");
  write("x.jpg.tmp.tmp", Bytes{1});
  EXPECT_EQ(RotateTempFileName(x), x + ".tmp.tmp.tmp");
}

TEST(RotateFile, TurnsAJpegOnceAndResetsItsOrientation) {
  const struct {
    int code;
    int width;
    Corners shown;
  } cases[] = {
      {6, 32, {kBlue, kRed, kWhite, kGreen}},
      {7, 64, {kWhite, kBlue, kGreen, kRed}},
      {8, 32, {kGreen, kWhite, kRed, kBlue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A camera file (orientation 6) beside a file that holds the first temporary name.
    const std::string x = write("x.jpg", withOrientation(jpegOf(quadrants(64, 32)), 6));
    write("x.jpg.tmp", Bytes{'k', 'e', 'e', 'p'});
    ASSERT_EQ(RotateImageFile(x, c.code), "");
    EXPECT_EQ(readAll(x + ".tmp"), (Bytes{'k', 'e', 'e', 'p'})) << "the existing file is not touched";
    EXPECT_FALSE(fs::exists(x + ".tmp.tmp")) << "the temporary file was renamed";
    const imaging::ProbeResult p = imaging::probeImage(x);
    ASSERT_TRUE(p.status.ok());
    EXPECT_EQ(p.info.orientation, 1);
    // Turned once from the stored pixels, not once more by the old orientation.
    Bitmap32 b;
    ASSERT_EQ(LoadPictureToBitmap32(&b, x, 0, 0), "");
    EXPECT_EQ(b.width(), c.width);
    expectCorners(b, c.shown);
  }
}

TEST(RotateFile, AFailedTurnReportsAndKeepsTheFile) {
  const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'};
  const std::string bad = write("bad.jpg", text);
  const std::string error = RotateImageFile(bad, 6);
  EXPECT_EQ(error.rfind("Error write file\r\n", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("Error write file\r\n").size());
  EXPECT_EQ(readAll(bad), text);
  EXPECT_FALSE(fs::exists(bad + ".tmp"));

  // A one-pixel GIF: it reads, but GIF files cannot be written.
  const std::string gif =
      write("dot.gif", Bytes{'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255,  255,  255, 0,   0,
                             0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,   0x3B});
  Bitmap32 dot;
  ASSERT_EQ(LoadPictureToBitmap32(&dot, gif, 0, 0), "");
  EXPECT_EQ(dot.pixel(0, 0), kWhite);
  const Bytes gifBefore = readAll(gif);
  const std::string gifError = RotateImageFile(gif, 6);
  EXPECT_EQ(gifError.rfind("Error write file\r\n", 0), 0u) << gifError;
  EXPECT_NE(gifError.find(".gif"), std::string::npos) << gifError;
  EXPECT_EQ(readAll(gif), gifBefore);
  EXPECT_EQ(RotateImageFile(tempPath("none.png"), 6).rfind("Error write file\r\n", 0), 0u);
}

TEST(RotateFile, AReadOnlyPictureIsRefusedAndLeftAlone) {
  // Without any write permission bit a picture is read-only for every user,
  // so this holds when the tests run as root too.
  const std::string jpeg = write("locked.jpg", withOrientation(jpegOf(quadrants(64, 32)), 6));
  Bitmap32 pic = quadrants(40, 20);
  const std::string png = tempPath("locked.png");
  ASSERT_TRUE(SaveBitmap32ToFile(&pic, png, -1));
  for (const std::string& path : {jpeg, png}) {
    SCOPED_TRACE(path);
    const Bytes before = readAll(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string error = RotateImageFile(path, 6);
    EXPECT_EQ(error.rfind("Error write file\r\n", 0), 0u) << error;
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }

  // Write permission for others only: this user may not write it. Root
  // passes permission checks, so this variant needs another user.
  if (::geteuid() != 0) {
    const Bytes before = readAll(jpeg);
    fs::permissions(jpeg, fs::perms::owner_read | fs::perms::others_write);
    const std::string error = RotateImageFile(jpeg, 6);
    EXPECT_EQ(error.rfind("Error write file\r\n", 0), 0u) << error;
    EXPECT_EQ(readAll(jpeg), before);
    EXPECT_FALSE(fs::exists(jpeg + ".tmp"));
  }
  fs::permissions(jpeg, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(RotateImageFile(jpeg, 6), "") << "writable again";
}

TEST(RotateFile, OtherFormatsAreDecodedTurnedAndSaved) {
  Bitmap32 pic = quadrants(40, 20);
  pic.pixel(0, 0) = 0x40FF0000;
  for (const char* name : {"turn.png", "turn.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = tempPath(name);
    ASSERT_TRUE(SaveBitmap32ToFile(&pic, path, -1));
    ASSERT_EQ(RotateImageFile(path, 6), "");
    Bitmap32 b;
    ASSERT_EQ(LoadPictureToBitmap32(&b, path, 0, 0), "");
    EXPECT_EQ(b.width(), 20);
    EXPECT_EQ(b.height(), 40);
    expectCorners(b, {kBlue, kRed, kWhite, kGreen});
    EXPECT_EQ(b.pixel(19, 0), 0x40FF0000u) << "alpha kept";
    ASSERT_EQ(RotateImageFile(path, 8), "");
    ASSERT_EQ(LoadPictureToBitmap32(&b, path, 0, 0), "");
    EXPECT_EQ(b.pixel(0, 0), 0x40FF0000u) << "back as it was";
    ASSERT_EQ(RotateImageFile(path, 3), "") << "other codes save it unturned";
    ASSERT_EQ(LoadPictureToBitmap32(&b, path, 0, 0), "");
    EXPECT_EQ(b.width(), 40);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
}

}  // namespace
}  // namespace zt
