/*
 * Exercises picture objects from the file on disk to the pixels they paint. Small pictures with
 * known colours are written to a scratch directory, decoded through the image classes, and checked
 * pixel by pixel after cropping, scaling, tiling, flipping or saving. A decoded bitmap is kept
 * only as long as needed: BeginCache and EndCache bracket a paint, and Draw leaves nothing loaded.
 * The remaining tests cover undo, fitting a graphic to its picture, and storing attributes and
 * file names in XML.
 */
#include "vrx/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/draw.h"
#include "vrx/graphic_geometry.h"
#include "vrx/history.h"
#include "vrx/packed.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;

constexpr TColor32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Returns the directory for test pictures, under TMPDIR or under /tmp when that is unset or empty.
// Creating it again does no harm, but files from earlier runs stay, so tests that need a path to
// be absent must remove it first.
fs::path scratch() {
  const char* tmp = std::getenv("TMPDIR");
  fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "vrx_image";
  fs::create_directories(dir);
  return dir;
}

// Four quadrants: red, green on top; blue, white below.
raster::Bitmap32 quadrants(int w, int h) {
  raster::Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixel(x, y) = y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
  return b;
}

// Every pixel tells its column: red x, green y.
raster::Bitmap32 coordinates(int w, int h) {
  // The coordinates are cut to 8 bits, so columns repeat after 256: column 299 has the red value
  // 299 - 256 = 43.
  raster::Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixel(x, y) = 0xFF000000u | std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8;
  return b;
}

std::string writePicture(const std::string& name, const raster::Bitmap32& b) {
  const std::string path = (scratch() / name).string();
  // EXPECT is used because the fatal ASSERT form cannot be used in a function that returns a
  // value. A failed write is reported and the path is returned anyway.
  EXPECT_TRUE(imaging::saveImage(b, path).ok()) << path;
  return path;
}

// A root whose history can be set from a test, so that pictures created under it record their
// changes.
class TImageRoot : public TVrxObjectList2 {
  ZT_VRX_CLASS(TImageRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

TEST(VrxImage, AnImageWithoutAFileDecodesNothing) {
  auto image = createOwned<TVrxImage>();
  // The flag tells whether the crop is to be applied. With no file name there is nothing to decode
  // either way.
  EXPECT_FALSE(image->ReloadImageEn(false));
  raster::Bitmap32 surface(10, 10);
  image->BeginCache(&surface, surface.boundsRect());
  EXPECT_TRUE(image->Bitmap().empty());
  image->EndCache();
  EXPECT_EQ(TVrxImage::LoadImageEnSize(""), TPoint{});
  EXPECT_EQ(TVrxImage::LoadImageEnSize((scratch() / "missing.png").string()), TPoint{});
  EXPECT_FALSE(image->LoadImageEn((scratch() / "missing.png").string(), false));
  // A failed load must not leave its name behind on the image.
  EXPECT_TRUE(image->FileName().empty());

  // Metafiles have no reader here: the decode fails cleanly.
  const std::string wmf = (scratch() / "drawing.wmf").string();
  { std::FILE* f = std::fopen(wmf.c_str(), "wb"); ASSERT_NE(f, nullptr); std::fputs("not a picture", f); std::fclose(f); }
  // The file exists, so the failure comes from decoding and not from a missing path.
  EXPECT_FALSE(image->LoadImageEn(wmf, TPoint{50, 50}, false));
  EXPECT_TRUE(image->Bitmap().empty());
}

TEST(VrxImage, DecodingAppliesTheCropAndSetsTheName) {
  const std::string file = writePicture("crop.png", coordinates(400, 300));
  EXPECT_EQ(TVrxImage::LoadImageEnSize(file), (TPoint{400, 300}));
  auto image = createOwned<TVrxImage>();
  image->SetCrop(TFloatRect{0.25f, 0, 0.75f, 1});
  ASSERT_TRUE(image->LoadImageEn(file, true));
  EXPECT_EQ(image->FileName(), file);
  // The crop keeps columns 100 to 299 of 400, hence 200 wide and full height. The first pixel
  // below is therefore column 100.
  EXPECT_EQ(image->Bitmap().width(), 200);
  EXPECT_EQ(image->Bitmap().height(), 300);
  EXPECT_EQ(image->Bitmap().pixel(0, 0), 0xFF000000u | 100u << 16);
  EXPECT_EQ(image->Bitmap().pixel(199, 10), 0xFF000000u | 43u << 16 | 10u << 8);  // column 299
  // Reloading without the crop brings back the full width, although the crop itself is still set.
  ASSERT_TRUE(image->ReloadImageEn(false));
  EXPECT_EQ(image->Bitmap().width(), 400);
  image->Unload();
  EXPECT_TRUE(image->Bitmap().empty());

  // The cache decodes for the paint and lets go at its end.
  raster::Bitmap32 surface(40, 30);
  image->BeginCache(&surface, surface.boundsRect());
  // Cache calls nest. The first EndCache leaves the bitmap in place for the outer user, and only
  // the second releases it.
  image->BeginCache(&surface, surface.boundsRect());
  // The cache applies the crop, so the width is 200 and not 400.
  EXPECT_EQ(image->Bitmap().width(), 200);
  image->EndCache();
  EXPECT_FALSE(image->Bitmap().empty());
  image->EndCache();
  EXPECT_TRUE(image->Bitmap().empty());
}

TEST(VrxImage, LargeJpegsDecodeReducedButCoveringTheWantedSize) {
  const std::string file = writePicture("photo.jpg", quadrants(800, 600));
  auto image = createOwned<TVrxImage>();
  ASSERT_TRUE(image->LoadImageEn(file, TPoint{100, 75}, false));
  // The wanted size is a lower bound: the decoder may stop at a reduced size that still covers it,
  // but must not go below.
  EXPECT_GE(image->Bitmap().width(), 100);
  EXPECT_GE(image->Bitmap().height(), 75);
  EXPECT_LT(image->Bitmap().width(), 800);
  // A crop of half the width asks for 1.5 times as much across.
  image->SetCrop(TFloatRect{0, 0, 0.5f, 1});
  ASSERT_TRUE(image->LoadImageEn(file, TPoint{100, 75}, true));
  // 150 are wanted across the whole picture and the crop keeps half of that, 75. The upper bound
  // of 400 is half of the full 800.
  EXPECT_GE(image->Bitmap().width(), 75);
  EXPECT_GE(image->Bitmap().height(), 75);
  EXPECT_LE(image->Bitmap().width(), 400);
}

TEST(VrxImage, CropIsClampedAndRecorded) {
  TVrxHistory history;
  auto root = createOwned<TImageRoot>();
  root->Link(&history);
  auto* image = create<TVrxPicture>(root.get());
  // Switched on after the picture is created, so that the undo loop below takes back property
  // changes and not the picture itself.
  history.SetEnable(true);
  const int before = history.Count();
  image->SetCrop(TFloatRect{-1, 0, 2, 1});
  // Each side is limited to the range 0 to 1, which turns this crop into the full one already set.
  // Nothing changes, so no note is added.
  EXPECT_EQ(image->Crop(), TVrxImage::kFullCrop);
  EXPECT_EQ(history.Count(), before);
  image->SetCrop(TFloatRect{0.1f, 0.2f, 0.9f, 1.5f});
  // Only the bottom, 1.5, is out of range and becomes 1.
  EXPECT_EQ(image->Crop(), (TFloatRect{0.1f, 0.2f, 0.9f, 1.0f}));
  image->SetFileName("a.png");
  image->SetAutoCrop(true);
  image->SetAutoProp(false);
  image->SetMode(pm_Fit);
  while (history.UndoEnable()) history.Undo();
  EXPECT_EQ(image->Crop(), TVrxImage::kFullCrop);
  EXPECT_TRUE(image->FileName().empty());
  EXPECT_FALSE(image->AutoCrop());
  EXPECT_TRUE(image->AutoProp());
  EXPECT_EQ(image->Mode(), pm_Stretch);
  while (history.RedoEnable()) history.Redo();
  EXPECT_EQ(image->Crop(), (TFloatRect{0.1f, 0.2f, 0.9f, 1.0f}));
  EXPECT_EQ(image->FileName(), "a.png");
  EXPECT_TRUE(image->AutoCrop());
  EXPECT_FALSE(image->AutoProp());
  EXPECT_EQ(image->Mode(), pm_Fit);
  history.SetEnable(false);
  // The root goes before the history it is linked to, which is a local declared earlier.
  root.reset();
}

TEST(VrxImage, PicturesAreStretchedCentredOrCovering) {
  // Left half red, right half blue.
  raster::Bitmap32 halves(200, 100, kRed);
  raster::fillRect(halves, {100, 0, 200, 100}, kBlue);
  const std::string file = writePicture("halves.png", halves);
  struct Probe {
    int x, y;
    TColor32 color;
  };
  struct Case {
    TVrxPictureMode mode;
    std::vector<Probe> probes;
  };
  // A 200 x 100 picture is drawn into a 100 x 100 buffer filled with green, so green shows where
  // nothing was painted. Probes keep a few pixels away from the border between red and blue, where
  // scaling may mix the two.
  const Case cases[] = {
      {pm_Stretch, {{0, 0, kRed}, {48, 99, kRed}, {52, 0, kBlue}, {99, 99, kBlue}}},
      // Fitted inside: (0, 25) to (100, 75).
      {pm_Center, {{50, 24, kGreen}, {20, 25, kRed}, {80, 74, kBlue}, {50, 75, kGreen}, {0, 50, kRed}, {99, 50, kBlue}}},
      // Covering: (-50, 0) to (150, 100), so the middle of the buffer is the
      // middle of the picture.
      {pm_Fit, {{0, 0, kRed}, {47, 50, kRed}, {53, 50, kBlue}, {99, 99, kBlue}}},
  };
  for (const Case& c : cases) {
    auto picture = createOwned<TVrxPicture>();
    picture->SetFileName(file);
    picture->SetMode(c.mode);
    raster::Bitmap32 buffer(100, 100, kGreen);
    picture->Draw(buffer);
    for (const Probe& p : c.probes)
      EXPECT_EQ(buffer.pixel(p.x, p.y), p.color) << int(c.mode) << " (" << p.x << "," << p.y << ")";
    // Draw decodes the picture for itself and releases it again.
    EXPECT_TRUE(picture->Bitmap().empty());
  }
  // A picture that cannot be read leaves the buffer as it was.
  auto broken = createOwned<TVrxPicture>();
  broken->SetFileName((scratch() / "nothing.png").string());
  raster::Bitmap32 buffer(10, 10, kGreen);
  broken->Draw(buffer);
  EXPECT_EQ(buffer.pixel(5, 5), kGreen);
}

TEST(VrxImage, TexturesTileFromTheTopLeftCorner) {
  const std::string file = writePicture("tile.png", quadrants(40, 40));
  auto texture = createOwned<TVrxTexture>();
  // The scale is the tile's share of the size at which the picture would cover the whole buffer.
  EXPECT_EQ(texture->Scale(), 0.1f);
  texture->SetFileName(file);
  // A square picture covering 200 x 100 is 200 wide: tiles of 20 x 20.
  raster::Bitmap32 buffer(200, 100, 0xFF000000u);
  texture->Draw(buffer);
  struct Probe {
    int x, y;
    TColor32 color;
  };
  // Tiles start at the corner, so the position modulo 20 picks the quadrant: 185 and 85 both give
  // 5, which is red, and 119 and 59 both give 19, which is white.
  for (const Probe& p : {Probe{5, 5, kRed}, {15, 5, kGreen}, {5, 15, kBlue}, {15, 15, kWhite}, {185, 85, kRed},
                         {195, 95, kWhite}, {100, 40, kRed}, {119, 59, kWhite}})
    EXPECT_EQ(buffer.pixel(p.x, p.y), p.color) << p.x << "," << p.y;

  // A larger scale: tiles of 50 x 50 over a wide buffer.
  texture->SetScale(0.25f);
  texture->Draw(buffer);
  // The quadrants now change every 25 pixels. 60 modulo 50 is 10, red again, and 99 gives 49,
  // white.
  for (const Probe& p : {Probe{10, 10, kRed}, {30, 10, kGreen}, {60, 60, kRed}, {99, 99, kWhite}})
    EXPECT_EQ(buffer.pixel(p.x, p.y), p.color) << p.x << "," << p.y;

  // A tile that rounds to nothing draws nothing.
  texture->SetScale(0.001f);
  // 200 * 0.001 is 0.2, which rounds to a width of 0. Tiling with such a step could not advance,
  // so the buffer has to stay as it was.
  raster::Bitmap32 untouched(200, 100, 0xFF000000u);
  texture->Draw(untouched);
  EXPECT_EQ(untouched.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(untouched.pixel(150, 50), 0xFF000000u);
}

TEST(VrxImage, SavingScalesTheLongerSideAndNeverLeavesAnEmptyFile) {
  auto image = createOwned<TVrxImage>();
  const fs::path nothing = scratch() / "deep" / "nothing.png";
  // Clears what an earlier run may have left, so that the check for a missing file means
  // something.
  fs::remove_all(scratch() / "deep");
  // The image has no bitmap yet. Saving reports failure and leaves no file behind.
  EXPECT_FALSE(image->SaveImageEn(nothing.string(), nullptr));
  EXPECT_FALSE(fs::exists(nothing));

  image->Bitmap().setSize(400, 200, kBlue);
  struct Case {
    int w, h, size, outW, outH;
  };
  // The size applies to the longer side and the other follows in proportion: 400 x 200 at 100
  // gives 100 x 50, and the upright picture gives 50 x 100.
  for (const Case c : {Case{400, 200, 100, 100, 50}, {200, 400, 100, 50, 100}, {300, 300, 64, 64, 64}}) {
    image->Bitmap().setSize(c.w, c.h, kBlue);
    const std::string path = (scratch() / "deep" / "scaled.png").string();
    // The directory was removed above and the test does not create it, so saving has to do that.
    ASSERT_TRUE(image->SaveImageEn(path, c.size, nullptr));
    EXPECT_EQ(TVrxImage::LoadImageEnSize(path), (TPoint{c.outW, c.outH})) << c.w << "x" << c.h;
    // Scaling works for the written file only; the bitmap in memory keeps its size.
    EXPECT_EQ(image->Bitmap().width(), c.w);
  }

  // Alpha is written only when asked for.
  image->Bitmap().setSize(8, 8, 0x80FF0000u);
  const std::string flat = (scratch() / "flat.png").string(), clear = (scratch() / "clear.png").string();
  auto param = createOwned<TVrxImageParam>();
  EXPECT_EQ(param->JPEG.Quality, 80);
  EXPECT_TRUE(param->JPEG.OptimalHuffman);
  ASSERT_TRUE(image->SaveImageEn(flat, param.get()));
  param->Alpha = true;
  ASSERT_TRUE(image->SaveImageEn(clear, param.get()));
  // Without the option the half transparent red is stored as opaque. With it the alpha of 0x80
  // survives.
  EXPECT_EQ(imaging::decodeImage(flat).bitmap.pixel(3, 3) >> 24, 0xFFu);
  EXPECT_EQ(imaging::decodeImage(clear).bitmap.pixel(3, 3) >> 24, 0x80u);

  // JPEG options: smoothing changes the written picture.
  image->Bitmap() = coordinates(64, 64);
  // White dots on the diagonal give hard contrasts for the smoothing to soften. The pixel compared
  // below, (10, 10), is one of them.
  for (int i = 0; i < 64; i += 2) image->Bitmap().pixel(i, i) = kWhite;
  const std::string sharp = (scratch() / "sharp.jpg").string(), soft = (scratch() / "soft.jpg").string();
  ASSERT_TRUE(image->SaveImageEn(sharp, param.get()));
  param->JPEG.Smooth = 80;
  ASSERT_TRUE(image->SaveImageEn(soft, param.get()));
  EXPECT_NE(imaging::decodeImage(sharp).bitmap.pixel(10, 10), imaging::decodeImage(soft).bitmap.pixel(10, 10));
}

TEST(VrxImage, FlipMirrorsInsideTheClipRectangle) {
  // A 3 x 2 bitmap of numbered pixels.
  auto numbered = [] {
    raster::Bitmap32 b(3, 2);
    // Pixels are numbered row by row from 0 to 5, so the expected lists can be read as the two
    // rows one after the other.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) b.pixel(x, y) = TColor32(y * 3 + x);
    return b;
  };
  struct Case {
    bool x, y;
    std::vector<TColor32> expected;
  };
  for (const Case& c : {Case{false, false, {0, 1, 2, 3, 4, 5}}, Case{true, false, {2, 1, 0, 5, 4, 3}},
                        Case{false, true, {3, 4, 5, 0, 1, 2}}, Case{true, true, {5, 4, 3, 2, 1, 0}}}) {
    raster::Bitmap32 b = numbered();
    FlipBitmap(b, c.x, c.y);
    std::vector<TColor32> got(b.bits(), b.bits() + 6);
    EXPECT_EQ(got, c.expected) << c.x << c.y;
  }
  // Only the clip rectangle's columns 1 and 2 trade places.
  raster::Bitmap32 b = numbered();
  // Column 0 lies outside the clip and keeps its pixels, so the first row 0, 1, 2 becomes 0, 2, 1.
  b.setClipRect({1, 0, 3, 2});
  FlipBitmap(b, true, false);
  EXPECT_EQ((std::vector<TColor32>(b.bits(), b.bits() + 6)), (std::vector<TColor32>{0, 2, 1, 3, 5, 4}));

  // Cropping takes the rounded part, limited to the source.
  raster::Bitmap32 part;
  CropBitmap(part, coordinates(10, 10), TFloatRect{0.26f, 0.5f, 1.5f, 0.84f});
  // Left is 2.6, rounded to 3, and right is limited to 10, giving 7 columns. Down it runs from 5
  // to 8.4, rounded to 8, giving 3 rows. The first pixel is then column 3, row 5.
  EXPECT_EQ(part.width(), 7);
  EXPECT_EQ(part.height(), 3);
  EXPECT_EQ(part.pixel(0, 0), 0xFF000000u | 3u << 16 | 5u << 8);
}

TEST(VrxImage, ApplyToCropsOrFitsTheGraphic) {
  const std::string file = writePicture("wide.png", raster::Bitmap32(400, 200, kRed));
  auto graphic = createOwned<TVrxGraphic1>();
  graphic->SetLocation(TFloatRect{0, 0, 100, 100});
  auto image = createOwned<TVrxImage>();
  image->SetFileName(file);
  // The 2 : 1 picture fits the 100 x 100 place as 100 x 50, which leaves 25 above and below.
  image->ApplyTo(graphic.get());
  EXPECT_EQ(image->ImageSize(), (TPoint{400, 200}));
  // AutoProp: the picture's shape, centred on the old place.
  EXPECT_EQ(graphic->Location(), (TFloatRect{0, 25, 100, 75}));

  // The first call changed the graphic, so its square place is set again before the other way is
  // tried.
  graphic->SetLocation(TFloatRect{0, 0, 100, 100});
  image->SetAutoCrop(true);
  image->ApplyTo(graphic.get());
  // A square cut from 400 x 200 is 200 wide, half the picture, taken from the middle: 0.25 to
  // 0.75. The graphic keeps its place this time.
  EXPECT_EQ(image->Crop(), (TFloatRect{0.25f, 0, 0.75f, 1}));
  EXPECT_EQ(graphic->Location(), (TFloatRect{0, 0, 100, 100}));

  // Other objects are left alone; a new name forgets the size.
  auto other = createOwned<TVrxImage>();
  image->ApplyTo(other.get());
  image->SetFileName("elsewhere.png");
  EXPECT_EQ(image->ImageSize(), TPoint{});
}

TEST(VrxImage, SurfacesGetThePictureUnderAlphaZero) {
  auto image = createOwned<TVrxImage>();
  image->Bitmap().setSize(4, 4, kRed);
  raster::Bitmap32 surface(6, 6, kWhite);
  // With blending on, an ordinary copy of opaque red would give an opaque result. The expected
  // alpha of 0 shows that preparation does not depend on this mode.
  surface.setDrawMode(raster::DrawMode::Blend);
  image->PrepareSurface(surface, TFloatRect{});
  EXPECT_EQ(surface.pixel(1, 1), 0x00FF0000u);
  // Outside the 4 x 4 picture the white is cleared to zero as well.
  EXPECT_EQ(surface.pixel(5, 5), 0u);
  EXPECT_EQ(image->Bitmap().drawMode(), raster::DrawMode::Blend);
  // A disabled image must not touch the surface, not even to clear it.
  image->SetEnable(false);
  raster::Bitmap32 other(6, 6, kWhite);
  image->PrepareSurface(other, TFloatRect{});
  EXPECT_EQ(other.pixel(1, 1), kWhite);
}

TEST(VrxImage, AttributesAreWrittenOnlyWhenSetAndForeignFilesTravelInThePack) {
  registerImageClasses();
  auto texture = createOwned<TVrxTexture>();
  {
    TVrxXml xml;
    TVrxXmlNote note(xml.setRoot("Texture"));
    ASSERT_TRUE(texture->SaveNoteProp(note, nullptr));
    // Attributes at their defaults are left out of the note, so each lookup returns the fallback
    // "none".
    for (const char* name : {"FileName", "Crop.X1", "AutoCrop", "AutoProp", "Scale"})
      EXPECT_EQ(note.GetProperty(name, "none"), "none") << name;
  }
  texture->SetFileName("/somewhere/else/wood.jpg");
  texture->SetCrop(TFloatRect{0.5f, 0, 1, 1});
  texture->SetAutoProp(false);
  texture->SetScale(0.5f);
  auto pack = createOwned<TVrxPacked>();
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Texture"));
  ASSERT_TRUE(texture->SaveNoteProp(note, pack.get()));
  const std::string stored = note.GetProperty("FileName", std::string());
  // A file from elsewhere is stored under a generated name of 8 characters plus its extension. The
  // pack links the original path to that name, as the lookup below shows.
  EXPECT_EQ(stored.size(), 12u);
  EXPECT_EQ(stored.substr(8), ".jpg");
  EXPECT_TRUE(pack->FindBlockFile("/somewhere/else/wood.jpg", stored));
  EXPECT_EQ(note.GetProperty("Crop.X1", 0.0f), 0.5f);

  auto copy = createOwned<TVrxTexture>();
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  // Without a pack there is nothing to translate the name, so the copy holds the stored one.
  EXPECT_EQ(copy->FileName(), stored);
  EXPECT_EQ(copy->Crop(), (TFloatRect{0.5f, 0, 1, 1}));
  EXPECT_FALSE(copy->AutoProp());
  EXPECT_EQ(copy->Scale(), 0.5f);

  auto picture = createOwned<TVrxPicture>();
  TVrxXml bad;
  TVrxXmlNote badNote(bad.setRoot("Picture"));
  badNote.SetProperty("Mode", 3, 0);
  // Only 0 to 2 are modes, so 3 makes the whole load fail. The same note with 2 loads as pm_Fit.
  EXPECT_FALSE(picture->LoadNoteProp(badNote, nullptr));
  badNote.SetProperty("Mode", 2, 0);
  ASSERT_TRUE(picture->LoadNoteProp(badNote, nullptr));
  EXPECT_EQ(picture->Mode(), pm_Fit);
}

}  // namespace
}  // namespace zt::vrx
