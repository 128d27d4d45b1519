// The drawn pictures of the built program tree: the clip-art categories and
// their figures, the backgrounds, the seamless textures, the grey masks and
// shapes, and the single pictures of Resources/.

#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content_fixtures.h"

namespace zt::tools::testing {
namespace {

// Opens the picture files of the program tree and measures their pixels, so a failure here points
// at content rather than at code. A test lists a folder, picturesOf decodes the files and collects
// their names in step, and per-picture checks of size, transparency, greyness or seams follow.
// Where a folder holds a series, expectAllDiffer then compares every pair, so that one picture
// saved under two names fails. ASSERT checks guard sizes and counts which later lines use as fixed
// pixel positions.
constexpr std::array<const char*, 18> kCategories = {
    "001.Arrows",  "002.Callouts",     "003.Characters", "004.Computers", "005.Animals", "006.Auto",
    "007.Beauty",  "008.Construction", "009.Education",  "010.Flowers",   "011.Foods",   "012.Gover",
    "013.Medical", "014.Misc",         "015.Realty",     "016.Sport",     "017.Technic", "018.Tourism",
};

// The pixels of the square of `side` at a corner of the picture.
std::vector<raster::Color32> corner(const raster::Bitmap32& b, int cornerIndex, int side) {
  // The low bit of the index picks left or right, the other half top or bottom: 0 is top left, 1
  // top right, 2 bottom left, 3 bottom right. For a 512 x 512 picture and side 12, index 1 starts
  // at 500,0. The picture must be at least `side` in both directions, or the start turns negative.
  const int x0 = cornerIndex % 2 == 0 ? 0 : b.width() - side, y0 = cornerIndex / 2 == 0 ? 0 : b.height() - side;
  std::vector<raster::Color32> pixels;
  for (int y = y0; y < y0 + side; ++y) {
    // Row by row from the top left of the square, so front() at index 3 with side 4 is the pixel
    // 508,508 of a 512 x 512 picture, not its outermost one.
    for (int x = x0; x < x0 + side; ++x) pixels.push_back(b.pixel(x, y));
  }
  return pixels;
}

// Names are appended, not replaced, so pass an empty list to keep names[i] with pictures[i]. A
// file that fails to decode is reported by readPicture but still takes its place, which keeps both
// lists in step.
std::vector<raster::Bitmap32> picturesOf(const std::vector<fs::path>& files, std::vector<std::string>& names) {
  std::vector<raster::Bitmap32> pictures;
  for (const fs::path& file : files) {
    pictures.push_back(readPicture(file));
    names.push_back(file.filename().string());
  }
  return pictures;
}

TEST(ContentPictures, ClipartHasExactlyTheEighteenCategories) {
  std::set<std::string> found;
  for (const fs::path& folder : entriesOf(tree() / "Clipart", true)) found.insert(folder.filename().string());
  // Comparing whole sets makes a missing category and an extra folder fail alike.
  EXPECT_EQ(found, std::set<std::string>(kCategories.begin(), kCategories.end()));
}

TEST(ContentPictures, ClipartFiguresAreShadedOutlinedAndClearRoundThem) {
  // A name, a space and exactly two digits: "Arrow 01.png" matches, "Arrow 1.png" does not.
  const std::regex name(R"(^\S.* \d\d\.png$)");
  for (const char* category : kCategories) {
    SCOPED_TRACE(category);
    // Takes files of every extension, so that a stray file in a category fails the name pattern
    // below.
    const std::vector<fs::path> files = entriesOf(tree() / "Clipart" / category);
    ASSERT_GE(files.size(), 4u);
    std::vector<std::string> names;
    const std::vector<raster::Bitmap32> pictures = picturesOf(files, names);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_TRUE(std::regex_match(names[i], name));
      const raster::Bitmap32& b = pictures[i];
      // Only the longer side is fixed; a tall or wide figure may be narrower the other way.
      EXPECT_EQ(std::max(b.width(), b.height()), 512);
      for (int c = 0; c < 4; ++c) {
        for (const raster::Color32 p : corner(b, c, 12)) ASSERT_EQ(raster::alphaOf(p), 0) << "corner " << c;
      }
      // Solid where the figure is, and of more than one shade there.
      int solid = 0;
      std::set<raster::Color32> shades;
      for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
          if (raster::alphaOf(b.pixel(x, y)) == 255) {
            ++solid;
            // Keeps the upper four bits of each colour channel, so near shades count once: 0x12
            // and 0x1F both become 0x10. Slight noise on a flat figure therefore does not pass for
            // shading.
            shades.insert(b.pixel(x, y) & 0xF0F0F0u);
          }
        }
      }
      // More than a tenth of the area must be fully opaque; for 512 x 512 that is over 26214
      // pixels.
      EXPECT_GT(solid, b.width() * b.height() / 10);
      EXPECT_GT(shades.size(), 8u);
    }
    // Figures are compared within their own category only.
    expectAllDiffer(pictures, names, 3);
  }
}

TEST(ContentPictures, BackgroundsAreVariedFullHdPictures) {
  const std::vector<fs::path> files = filesEndingIn(tree() / "Resources" / "Backgrounds", ".jpg");
  ASSERT_GE(files.size(), 12u);
  std::vector<std::string> names;
  const std::vector<raster::Bitmap32> pictures = picturesOf(files, names);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].width(), 1920) << names[i];
    EXPECT_EQ(pictures[i].height(), 1080) << names[i];
    // A picture of one colour has a spread of 0.
    EXPECT_GT(brightnessSpread(pictures[i]), 6) << names[i];
  }
  expectAllDiffer(pictures, names, 6);
}

// The mean difference of two columns (or rows) of a picture.
double lineDifference(const raster::Bitmap32& b, int a, int c, bool columns) {
  // Two columns are compared down the height, two rows along the width.
  const int n = columns ? b.height() : b.width();
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const raster::Color32 p = columns ? b.pixel(a, i) : b.pixel(i, a);
    const raster::Color32 q = columns ? b.pixel(c, i) : b.pixel(i, c);
    for (const int shift : {0, 8, 16}) sum += std::abs(channel(p, shift) - channel(q, shift));
  }
  // Three channels for each of the n pixels, so the result stays within 0..255. Lines that differ
  // by 30 in red alone give 10.
  return sum / (3.0 * n);
}

TEST(ContentPictures, TexturesWrapWithoutASeam) {
  const std::vector<fs::path> files = filesEndingIn(tree() / "Textures", ".jpg");
  ASSERT_GE(files.size(), 12u);
  std::vector<std::string> names;
  const std::vector<raster::Bitmap32> pictures = picturesOf(files, names);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const raster::Bitmap32& b = pictures[i];
    // The lines below address column and row 511 directly, so the size has to hold before they
    // run.
    ASSERT_EQ(b.width(), 512);
    ASSERT_EQ(b.height(), 512);
    // Across the wrap the picture changes no more than between its own
    // neighbouring lines.
    for (const bool columns : {true, false}) {
      double inside = 0;
      // 512 lines have 511 neighbouring pairs, hence the divisor that follows.
      for (int k = 0; k + 1 < 512; ++k) inside += lineDifference(b, k, k + 1, columns);
      inside /= 511;
      // The limit grows with the picture's own roughness: an inside mean of 5 allows 10. The added
      // 2 keeps very smooth pictures from failing on tiny differences, since 0.5 inside still
      // allows 2.8.
      EXPECT_LT(lineDifference(b, 511, 0, columns), 1.6 * inside + 2)
          << names[i] << (columns ? ": left and right" : ": top and bottom");
    }
  }
  expectAllDiffer(pictures, names, 6);
}

// Every pixel grey, and both dark and light ones.
void expectGreyFigure(const raster::Bitmap32& b, const std::string& name) {
  // Both start at the opposite end, so the first pixel sets them.
  int darkest = 255, lightest = 0;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const raster::Color32 p = b.pixel(x, y);
      const int r = channel(p, 16), g = channel(p, 8), bl = channel(p, 0);
      // Channels may lie 4 apart: 100, 102, 104 passes and 100, 102, 105 fails. The assertion
      // leaves this function only, so the calling test goes on with its next picture.
      ASSERT_LE(std::max({r, g, bl}) - std::min({r, g, bl}), 4) << name << " at " << x << "," << y;
      // Red can stand for brightness, as the check above holds the three channels together.
      darkest = std::min(darkest, r);
      lightest = std::max(lightest, r);
    }
  }
  EXPECT_LT(darkest, 16) << name;
  EXPECT_GT(lightest, 240) << name;
}

TEST(ContentPictures, MasksAreGreyPngAndJpegMaskFiles) {
  const std::vector<fs::path> png = filesEndingIn(tree() / "Masks", ".png");
  const std::vector<fs::path> mask = filesEndingIn(tree() / "Masks", ".mask");
  EXPECT_FALSE(png.empty());
  EXPECT_FALSE(mask.empty());
  // Both kinds must be present, but the minimum of eight is for their sum; five and three will do.
  ASSERT_GE(png.size() + mask.size(), 8u);
  std::vector<fs::path> all(png);
  all.insert(all.end(), mask.begin(), mask.end());
  std::vector<std::string> names;
  const std::vector<raster::Bitmap32> pictures = picturesOf(all, names);
  for (std::size_t i = 0; i < pictures.size(); ++i) expectGreyFigure(pictures[i], names[i]);
  // Both kinds are compared in one list, so the same mask stored once as .png and once as .mask
  // fails.
  expectAllDiffer(pictures, names, 3);
}

TEST(ContentPictures, ShapesAreWhiteInsideOnBlack) {
  const std::vector<fs::path> files = filesEndingIn(tree() / "Resources" / "Shapes", ".png");
  ASSERT_GE(files.size(), 8u);
  std::vector<std::string> names;
  const std::vector<raster::Bitmap32> pictures = picturesOf(files, names);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    expectGreyFigure(pictures[i], names[i]);
    // Looks at one pixel per corner, the first of each 4 x 4 square.
    for (int c = 0; c < 4; ++c) EXPECT_LT(channel(corner(pictures[i], c, 4).front(), 16), 16) << names[i];
  }
  expectAllDiffer(pictures, names, 3);
}

TEST(ContentPictures, TheSinglePicturesOfResources) {
  const fs::path resources = tree() / "Resources";
  // The photo places and their stand-ins share the 4:3 aspect, so a
  // replaced picture keeps the place's shape.
  const raster::Bitmap32 place = readPicture(resources / "gray_image_lumaret_pro.jpg");
  const raster::Bitmap32 doubleClick = readPicture(resources / "DoubleClick.jpg");
  const raster::Bitmap32 effects = readPicture(resources / "Effects.jpg");
  for (const raster::Bitmap32* b : {&place, &doubleClick, &effects}) {
    // An empty picture would pass the aspect check below, since 0 * 3 equals 0 * 4.
    ASSERT_FALSE(b->empty());
    // Multiplied crosswise to stay in whole numbers: 800 x 600 gives 2400 on both sides.
    EXPECT_EQ(b->width() * 3, b->height() * 4);
  }
  // A sample is enough here: the first, middle and last row, at every seventh pixel.
  for (const int y : {0, place.height() / 2, place.height() - 1}) {
    for (int x = 0; x < place.width(); x += 7) {
      const raster::Color32 p = place.pixel(x, y);
      ASSERT_LE(std::abs(channel(p, 16) - channel(p, 8)) + std::abs(channel(p, 8) - channel(p, 0)), 6)
          << "a grey place";
    }
  }
  EXPECT_GT(brightnessSpread(effects), 20);
  EXPECT_GT(pictureDifference(place, doubleClick), 10);

  const raster::Bitmap32 icon = readPicture(resources / "Project.png");
  EXPECT_EQ(icon.width(), 256);
  EXPECT_EQ(icon.height(), 256);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(raster::alphaOf(corner(icon, c, 2).front()), 0) << "corner " << c;
  EXPECT_EQ(raster::alphaOf(icon.pixel(128, 128)), 255);

  EXPECT_FALSE(readPicture(resources / "NoImageMini.png").empty());

  // The folder picture: the four slots the photo browser draws into are
  // each of one plain colour.
  const raster::Bitmap32 folder = readPicture(resources / "Folder.bmp");
  // The slots reach column 175 and row 143 inclusive, so these are the smallest sizes that contain
  // them.
  ASSERT_GE(folder.width(), 176);
  ASSERT_GE(folder.height(), 144);
  // Left, top, right, bottom, with both ends included: each slot is 80 wide and 59 high.
  const int slots[4][4] = {{12, 21, 91, 79}, {96, 21, 175, 79}, {12, 85, 91, 143}, {96, 85, 175, 143}};
  for (const auto& slot : slots) {
    // The slot's top left pixel sets the colour that the rest must equal exactly, without
    // tolerance.
    const raster::Color32 plain = folder.pixel(slot[0], slot[1]);
    for (int y = slot[1]; y <= slot[3]; ++y) {
      for (int x = slot[0]; x <= slot[2]; ++x) ASSERT_EQ(folder.pixel(x, y), plain) << x << "," << y;
    }
  }

  std::vector<raster::Bitmap32> screens;
  std::vector<std::string> names;
  for (int step = 1; step <= 5; ++step) {
    names.push_back("Screen_" + std::to_string(step) + ".png");
    screens.push_back(readPicture(resources / "Helps" / names.back()));
    EXPECT_GE(screens.back().width(), 640) << names.back();
  }
  // A lower bar than the 6 asked of backgrounds, so the screens may have much in common.
  expectAllDiffer(screens, names, 1);
}

}  // namespace
}  // namespace zt::tools::testing
