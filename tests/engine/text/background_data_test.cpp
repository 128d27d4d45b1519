// The background description: its string and XML forms with every field
// checked, the file look-ups, and its pictures with their sizes, mask and
// retries.

#include "engine/text/background_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/project_file.h"
#include "text_fixtures.h"

namespace zt::engine {
namespace {

// After the marker come the type, the single colour, the gradient style, its two colours, the
// texture file and size, the photo file and the mask file, each closed by a semicolon. 16777215 is
// 0xFFFFFF, and the three empty values are the file names.
constexpr const char* kCleared = "*BGDATA*;0;16777215;11;0;16777215;;20;;;";

// Counts the files asked for and answers from a fixed bitmap (or nothing).
struct CountingLoader {
  // One call is one file asked for, so the count shows how many times a picture was painted.
  int calls = 0;
  std::vector<std::string> files;
  // Left empty, it makes each load fail; given a size, it is the answer for any file name.
  raster::Bitmap32 picture;
  // The returned function holds this object's address, so the loader must outlive each description
  // that uses it. The wanted width and height are ignored, and an empty string means success.
  TPictureLoader loader() {
    return [this](raster::Bitmap32* b, const std::string& file, int, int) {
      ++calls;
      files.push_back(file);
      *b = picture;
      return picture.empty() ? std::string("File not found") : std::string();
    };
  }
};

TEST(BackgroundDataTest, ClearedStringReadsBackEqual) {
  TBackgroundData a;
  EXPECT_EQ(a.SaveToString(), kCleared);
  TBackgroundData b;
  // Differs from the cleared value, so the equality below proves that loading replaced it.
  b.SingleColor = 5;
  ASSERT_TRUE(b.LoadFromString(kCleared));
  EXPECT_TRUE(a.EqualsData(&b));
  // The comparison is meant for two separate objects: the object itself gives false, just as null
  // does.
  EXPECT_FALSE(a.EqualsData(&a));
  EXPECT_FALSE(a.EqualsData(nullptr));
}

TEST(BackgroundDataTest, EveryFieldSurvivesTheRoundTrip) {
  TBackgroundData a;
  a.BackgroundType = btPhoto;
  // This is 0x80000005 read as a signed 32-bit number. Colours are written as signed decimals, so
  // the minus sign has to survive as well.
  a.SingleColor = -2147483643;  // a system colour
  a.GradientType = 23;
  a.GradientColor1 = 0x123456;
  a.GradientColor2 = 0x654321;
  // Loading looks for missing textures and masks elsewhere, so these names must exist nowhere;
  // otherwise the path read back would differ from the one saved.
  a.TextureFile = "/no/such/zz_none_wood.jpg";
  a.TextureSize = -3;
  // Backslashes and Cyrillic letters are written as they stand, without any escaping.
  a.PhotoFile = "C:\\Фото\\лето.jpg";
  a.MaskFile = "/no/such/zz_none_mask.png";
  const std::string s = a.SaveToString();
  EXPECT_EQ(s, "*BGDATA*;3;-2147483643;23;1193046;6636321;/no/such/zz_none_wood.jpg;-3;C:\\Фото\\лето.jpg;/no/such/zz_none_mask.png;");
  TBackgroundData b;
  ASSERT_TRUE(b.LoadFromString(s));
  EXPECT_TRUE(a.EqualsData(&b));
  EXPECT_EQ(b.SaveToString(), s);
}

TEST(BackgroundDataTest, FieldCountAndMarkerDecide) {
  TBackgroundData t;
  // Nine pieces, counting the marker, are enough: the mask may be left out and then reads as
  // empty.
  ASSERT_TRUE(t.LoadFromString("*BGDATA*;1;2;3;4;5;tex;6;photo"));
  EXPECT_EQ(t.BackgroundType, btGradient);
  EXPECT_EQ(t.PhotoFile, "photo");
  EXPECT_EQ(t.MaskFile, "");
  EXPECT_EQ(t.TextureSize, 6);
  // The first string has only eight pieces, because its last semicolon opens no ninth. The second
  // has the marker in the wrong case, and the third has an empty piece where the marker belongs.
  for (const char* s : {"*BGDATA*;1;2;3;4;5;tex;6;", "*bgdata*;1;2;3;4;5;tex;6;photo;mask;", ";*BGDATA*;1;2;3;4;5;6;7;8;"}) {
    TBackgroundData u;
    // A refused string must leave the object untouched, so a value set before the call has to be
    // there after it.
    u.SingleColor = 77;
    EXPECT_FALSE(u.LoadFromString(s)) << s;
    EXPECT_EQ(u.SingleColor, 77);
  }
}

TEST(BackgroundDataTest, BadNumbersGiveTheirDefaults) {
  TBackgroundData t;
  // None of the expected defaults is 1, so a field that the load skipped would show.
  t.SingleColor = 1, t.GradientColor1 = 1, t.GradientColor2 = 1, t.TextureSize = 1, t.GradientType = 1;
  // The pieces cover words, empty values and a number too large for 32 bits; each is replaced by
  // its default and the load as a whole still succeeds.
  ASSERT_TRUE(t.LoadFromString("*BGDATA*;x;red;eleven;;9999999999;;big;;;"));
  EXPECT_EQ(t.BackgroundType, btColor);
  EXPECT_EQ(t.SingleColor, 0xFFFFFF);
  EXPECT_EQ(t.GradientType, 11);
  // The defaults for unreadable numbers are not the cleared values: here the first gradient colour
  // becomes white and the second black, while a cleared description has them the other way round.
  EXPECT_EQ(t.GradientColor1, 0xFFFFFF);
  EXPECT_EQ(t.GradientColor2, 0);
  EXPECT_EQ(t.TextureSize, 20);
  // The type keeps its low byte; a style outside the table is the default.
  ASSERT_TRUE(t.LoadFromString("*BGDATA*;258;0;24;0;0;;1;;;"));
  // 258 is 0x102, and its low byte 2 is btTexture.
  EXPECT_EQ(t.BackgroundType, btTexture);
  // Style 23 was kept in the round trip above, so 24 is the first number past the table; -1 below
  // tests the other end.
  EXPECT_EQ(t.GradientType, 11);
  ASSERT_TRUE(t.LoadFromString("*BGDATA*;0;0;-1;0;0;;1;;;"));
  EXPECT_EQ(t.GradientType, 11);
}

// Loading keeps a path that exists, and otherwise tries the file's bare name in the folder for its
// kind: Textures for textures, Resources/Shapes for masks. The home folder comes from an
// environment variable that is shared by the whole process, so the test removes it at the end.
TEST(BackgroundDataTest, MissingTexturesAndMasksAreFoundInTheProgramFolder) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(testing::tempFolder()) / "home";
  fs::create_directories(home / "Textures");
  fs::create_directories(home / "Resources" / "Shapes");
  const std::string tile = zt::testing::pictureFile("home/Textures/wood.png", 4, 4, 0xFF804020u);
  const std::string mask = zt::testing::pictureFile("home/Resources/Shapes/star.png", 4, 4, 0xFFFFFFFFu);
  // A file with the photo's name lies in the texture folder on purpose: PhotoFile must keep its
  // old path all the same, which shows that photos are not looked up.
  zt::testing::pictureFile("home/Textures/photo.png", 4, 4, 0xFF804020u);
  ::setenv("ZENTAVO_HOME", home.c_str(), 1);
  TBackgroundData t;
  // The texture path uses backslashes, so the bare name has to be cut at those too; otherwise the
  // whole string would be taken as one file name.
  ASSERT_TRUE(t.LoadFromString("*BGDATA*;2;0;11;0;0;D:\\Old\\wood.png;20;/gone/photo.png;/gone/star.png;"));
  // Compared as paths, not strings, so that a doubled separator makes no difference.
  EXPECT_EQ(fs::path(t.TextureFile), fs::path(tile));
  EXPECT_EQ(fs::path(t.MaskFile), fs::path(mask));
  EXPECT_EQ(t.PhotoFile, "/gone/photo.png");
  // A file that exists where it is stays there; one found nowhere stays too.
  ASSERT_TRUE(t.LoadFromString("*BGDATA*;2;0;11;0;0;" + tile + ";20;;/gone/none.png;"));
  EXPECT_EQ(t.TextureFile, tile);
  EXPECT_EQ(t.MaskFile, "/gone/none.png");
  ::unsetenv("ZENTAVO_HOME");
}

TEST(BackgroundDataTest, XmlFormRoundTripAndMissingElement) {
  TProjectFile f;
  TElementDocXML* root = f.AddElementXML("Layer", nullptr);
  TBackgroundData a;
  a.BackgroundType = btGradient;
  a.SingleColor = 0x102030;
  a.GradientType = 5;
  a.GradientColor1 = -2147483633;
  a.GradientColor2 = 7;
  a.TextureFile = "t.jpg";
  a.TextureSize = 9;
  a.PhotoFile = "p.jpg";
  a.MaskFile = "m.png";
  a.SaveToXML(&f, root);
  // Saving without a project file must add nothing; the count of one element below would be two if
  // it did.
  a.SaveToXML(nullptr, root);
  ASSERT_EQ(root->Elements().size(), 1u);
  const TElementDocXML* e = root->Elements()[0].get();
  EXPECT_EQ(e->Name(), "BackgroundData");
  std::vector<std::string> names;
  for (const auto& c : e->Elements()) names.push_back(c->Name() + "=" + c->Text());
  // The order of the elements is checked along with their text. Colours are signed decimals as in
  // the string form: 0x102030 is 1056816.
  EXPECT_EQ(names, (std::vector<std::string>{"Type=1", "Color=1056816", "GrType=5", "GrColor1=-2147483633",
                                             "GrColor2=7", "Texture=t.jpg", "TexSize=9", "Photo=p.jpg",
                                             "Mask=m.png"}));
  TBackgroundData b;
  b.LoadFromXML(&f, root);
  EXPECT_TRUE(a.EqualsData(&b));

  // No "BackgroundData": the type becomes btColor, the rest stays.
  TElementDocXML* other = f.AddElementXML("Other", root);
  b.LoadFromXML(&f, other);
  EXPECT_EQ(b.BackgroundType, btColor);
  EXPECT_EQ(b.GradientType, 5);
  EXPECT_EQ(b.MaskFile, "m.png");
}

// Type and mask together choose the format. A colour or gradient needs only 256 x 256 pixels of 24
// bits, but under a mask it grows to 1024 x 768 with 32 bits to hold the alpha.
TEST(BackgroundDataTest, PictureSizesAndDepths) {
  struct Case {
    TBackgroundType type;
    bool mask;
    int width, height, bits;
  } cases[] = {{btColor, true, 1024, 768, 32},  {btGradient, true, 1024, 768, 32}, {btColor, false, 256, 256, 24},
               {btGradient, false, 256, 256, 24}, {btTexture, false, 1024, 577, 24}, {btPhoto, false, 1024, 577, 24}};
  for (const Case& c : cases) {
    TBackgroundData t;
    t.BackgroundType = c.type;
    // The file does not exist: a mask name alone is enough to choose the larger 32-bit picture.
    if (c.mask) t.MaskFile = "/gone/mask.png";
    const auto p = t.CreateBitmap(true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), c.width) << int(c.type);
    EXPECT_EQ(p->height(), c.height) << int(c.type);
    EXPECT_EQ(p->bits, c.bits) << int(c.type);
  }
  // The show's aspect: 4:3 is a picture of 213 x 160 fitted into 1024 x 1024.
  TSlideContainer show;
  show.SetAspect(0);
  SlideShow.store(&show);
  TBackgroundData t;
  t.BackgroundType = btPhoto;
  const auto p = t.CreateBitmap(true);
  // The global pointer must be cleared before the local show dies, and before other tests that
  // count on having no show. That is why no fatal check stands between the two stores: it would
  // leave the test early.
  SlideShow.store(nullptr);
  EXPECT_EQ(p->width(), 1024);
  // 1024 * 160 / 213 is 769.2, so the rounded 213 gives 769 and not the 768 of an exact 4:3.
  EXPECT_EQ(p->height(), 769);
}

TEST(BackgroundDataTest, ColourAndGradientPictures) {
  TBackgroundData t;
  t.SingleColor = 0x0000FF;  // red in the low byte
  auto p = t.CreateBitmap(false);
  // Bitmap pixels keep red in bits 16 to 23, so the colour's low byte moves up: 0x0000FF becomes
  // 0xFFFF0000.
  EXPECT_EQ(p->Bitmap.pixel(100, 100), 0xFFFF0000u);
  t.BackgroundType = btGradient;
  t.GradientType = 11;  // vertical linear: black at the top, white at the bottom
  p = t.CreateBitmap(false);
  // The picture is 256 pixels high, so rows 0 and 255 are the two ends of the ramp and hold the
  // pure colours.
  EXPECT_EQ(p->Bitmap.pixel(10, 0), 0xFF000000u);
  EXPECT_EQ(p->Bitmap.pixel(200, 255), 0xFFFFFFFFu);
  t.GradientType = 10;  // horizontal
  p = t.CreateBitmap(false);
  EXPECT_EQ(p->Bitmap.pixel(0, 100), 0xFF000000u);
  EXPECT_EQ(p->Bitmap.pixel(255, 100), 0xFFFFFFFFu);
  t.GradientType = 0;  // custom: painted as the vertical one
  p = t.CreateBitmap(false);
  EXPECT_EQ(p->Bitmap.pixel(200, 255), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToColor32(static_cast<TColor>(0x8000000F)), 0xFFF0F0F0u);  // the button face
}

TEST(BackgroundDataTest, MaskBrightnessBecomesAlpha) {
  const std::string mask = zt::testing::pictureFile("mask.png", 10, 10, 0xFF6496C8u);  // R 100, G 150, B 200
  TBackgroundData t;
  t.SingleColor = 0x00FF00;
  t.MaskFile = mask;
  const auto p = t.CreateBitmap(false);
  // The weights 61, 174 and 21 add up to 256, so a white mask gives 255. Here (6100 + 26100 +
  // 4200) / 256 is 142 after the cut.
  EXPECT_EQ(p->Bitmap.pixel(500, 400), raster::withAlpha(0xFF00FF00u, (100 * 61 + 150 * 174 + 200 * 21) / 256));
}

TEST(BackgroundDataTest, TextureTilesEvenWithBadTileCounts) {
  CountingLoader tiles;
  tiles.picture.setSize(40, 20, 0xFF0000FFu);
  // Zero and a negative count come from bad files and would break a division into tiles; they must
  // still fill the picture.
  for (int size : {0, -5, 20}) {
    TBackgroundData t;
    t.BackgroundType = btTexture;
    t.TextureFile = "wood.png";
    t.TextureSize = size;
    t.Loader = tiles.loader();
    const auto p = t.CreateBitmap(false);
    // This pixel is near the far corner of the 1024 x 577 picture, so tiles that stop short of the
    // right or lower edge would show here.
    EXPECT_EQ(p->Bitmap.pixel(1000, 570), 0xFF0000FFu) << size;
    raster::Bitmap32 thumb(10, 10, 0xFFFFFFFFu);
    EXPECT_TRUE(t.DrawToBitmap(&thumb));
    EXPECT_EQ(thumb.pixel(9, 9), 0xFF0000FFu) << size;
  }
}

TEST(BackgroundDataTest, MaskedTextureCoversTheWholeWidthWithPortraitTiles) {
  CountingLoader files;
  // The tile is taller than it is wide, so a number of columns worked out from its height would
  // leave the right side bare. The pixel at column 1020 checks that.
  files.picture.setSize(50, 200, 0xFF00FF00u);
  TBackgroundData t;
  t.BackgroundType = btTexture;
  t.TextureFile = "tall.png";
  t.MaskFile = "mask.png";  // the same picture: green gives alpha 174
  t.Loader = files.loader();
  const auto p = t.CreateBitmap(false);
  ASSERT_EQ(p->width(), 1024);
  EXPECT_EQ(p->Bitmap.pixel(1020, 700) & 0x00FFFFFFu, 0x0000FF00u);
  // Pure green keeps only its own weight: 255 * 174 / 256 is 173 after the cut.
  EXPECT_EQ(raster::alphaOf(p->Bitmap.pixel(1020, 700)), 174 * 255 / 256);
}

TEST(BackgroundDataTest, BlankPicturesAreMadeThreeTimes) {
  CountingLoader none;
  TBackgroundData texture;
  texture.BackgroundType = btTexture;
  texture.TextureFile = "unreadable.png";
  texture.Loader = none.loader();
  const auto white = texture.CreateBitmap(false);
  // An unreadable texture leaves the picture white, which counts as blank, so it is painted again.
  // After the third attempt the blank picture is returned rather than null.
  EXPECT_EQ(none.calls, 3);
  EXPECT_EQ(white->Bitmap.pixel(5, 5), 0xFFFFFFFFu);

  // A white colour is never blank; nothing is loaded or repeated.
  TBackgroundData colour;
  // Null would otherwise count as blank; the description's white colour is asked about first.
  EXPECT_FALSE(colour.IsEmptyBitmap(nullptr));

  // A masked photo that cannot be read, under a white mask.
  CountingLoader maskOnly;
  maskOnly.picture.setSize(4, 4, 0xFFFFFFFFu);
  TBackgroundData photo;
  photo.BackgroundType = btPhoto;
  photo.PhotoFile = "gone.jpg";
  photo.MaskFile = "white.png";
  // Failed photo reads are counted in one loader and mask reads in the other, so each count below
  // belongs to one file only.
  photo.Loader = [&](raster::Bitmap32* b, const std::string& file, int w, int h) {
    if (file == "gone.jpg") {
      ++none.calls;
      return std::string("File not found");
    }
    return maskOnly.loader()(b, file, w, h);
  };
  none.calls = 0;
  const auto blank = photo.CreateBitmap(false);
  EXPECT_EQ(none.calls, 3);
  // The mask is read again on each attempt, not kept from the first.
  EXPECT_EQ(maskOnly.calls, 3);
  EXPECT_EQ(blank->Bitmap.pixel(0, 0), 0xFFFFFFFFu);
}

TEST(BackgroundDataTest, BlankTestByDepth) {
  TBackgroundData t;
  // Any colour but white will do: a white one would answer false before a pixel is looked at.
  t.SingleColor = 0;
  TPictureBitmap p;
  p.Bitmap.setSize(2, 2, 0xFFFFFF00u);  // blue is not looked at in 32 bits
  p.bits = 32;
  EXPECT_TRUE(t.IsEmptyBitmap(&p));
  // Only the alpha is one short of full, and that is enough to make a 32-bit picture not blank.
  p.Bitmap.pixel(1, 1) = 0xFEFFFFFFu;
  EXPECT_FALSE(t.IsEmptyBitmap(&p));
  p.bits = 24;
  // With 24 bits the alpha is left out of the test, so zero alpha is still blank, while the blue
  // byte now counts.
  p.Bitmap.clear(0x00FFFFFFu);
  EXPECT_TRUE(t.IsEmptyBitmap(&p));
  p.Bitmap.pixel(0, 0) = 0xFFFFFFFEu;
  EXPECT_FALSE(t.IsEmptyBitmap(&p));
  p.bits = 8;
  EXPECT_FALSE(t.IsEmptyBitmap(&p));
  EXPECT_TRUE(t.IsEmptyBitmap(nullptr));
  t.BackgroundType = btGradient;
  // Two white ends make a gradient white by intent, so it is treated like the white colour.
  t.GradientColor1 = t.GradientColor2 = 0xFFFFFF;
  EXPECT_FALSE(t.IsEmptyBitmap(nullptr));
}

TEST(BackgroundDataTest, DrawToBitmapNeedsPixels) {
  TBackgroundData t;
  EXPECT_FALSE(t.DrawToBitmap(nullptr));
  raster::Bitmap32 none;
  EXPECT_FALSE(t.DrawToBitmap(&none));
  raster::Bitmap32 b(3, 3, 0xFF000000u);
  t.BackgroundType = btPhoto;
  t.PhotoFile = "/gone.jpg";
  // True says that there were pixels to draw on, not that the photo was read: the missing file
  // leaves the black bitmap as it was.
  EXPECT_TRUE(t.DrawToBitmap(&b));
  EXPECT_EQ(b.pixel(1, 1), 0xFF000000u);
}

// Only the fields that the current type draws with are compared. The mask is left out, and a
// different gradient style does not matter while both are plain colours.
TEST(BackgroundDataTest, EqualsBackgroundComparesWhatMakesThePicture) {
  TBackgroundData a, b;
  b.MaskFile = "m.png";
  b.GradientType = 3;
  EXPECT_TRUE(a.EqualsBackground(&b));
  b.SingleColor = 1;
  EXPECT_FALSE(a.EqualsBackground(&b));
  a.BackgroundType = b.BackgroundType = btTexture;
  // The single colours still differ here, but a texture does not use them.
  EXPECT_TRUE(a.EqualsBackground(&b));
  b.TextureSize = 3;
  EXPECT_FALSE(a.EqualsBackground(&b));
  EXPECT_FALSE(a.EqualsBackground(nullptr));
}

}  // namespace
}  // namespace zt::engine
