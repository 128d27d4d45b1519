// The 2D text rasteriser: properties and their rules, sizes as relations,
// layout, fills, contour and shadow. Metrics are those of the installed free
// fonts, so sizes are compared with each other, not with fixed numbers.

#include "engine/text/gr32_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text_fixtures.h"

namespace zt::engine {
namespace {

using testing::InkBox;
using testing::inkBox;
using testing::InstalledFamilies;

// Counts the texts that get past the setter's check for a change.
class CountingText : public TGR32_Text {
 public:
  int texts = 0;

 protected:
  void DoSetText(const std::string& v) override {
    ++texts;
    TGR32_Text::DoSetText(v);
  }
};

// Drawing may enlarge the bitmap, as the shadow does, so callers should take the size from the
// result and not from the width and height they asked for.
raster::Bitmap32 drawn(TGR32_Text& t, int w, int h, raster::FloatRect r) {
  raster::Bitmap32 b(w, h);
  t.Draw(b, r);
  return b;
}

TEST(GR32TextTest, NewTextAndLineSplitting) {
  CountingText t;
  EXPECT_EQ(t.Text(), "New Text");
  EXPECT_EQ(t.Lines(), std::vector<std::string>{"New Text"});
  EXPECT_EQ(t.FontName(), "Arial");
  EXPECT_EQ(t.FontHeight(), 96.f);
  t.SetText("New Text");
  EXPECT_EQ(t.texts, 0);
  t.SetText("");
  EXPECT_EQ(t.texts, 1);
  EXPECT_EQ(t.Text(), "");
  // An empty text still has one line of a blank, so there is something to measure, while Text()
  // goes on returning the empty string.
  EXPECT_EQ(t.Lines(), std::vector<std::string>{" "});
  // A carriage return with a line feed is one break, and so is either of them alone. A break at
  // the very end opens no further line.
  t.SetText("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Only the last break is dropped; an empty line between two others keeps its place.
  t.SetText("a\n\nb");
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"a", "", "b"}));
}

TEST(GR32TextTest, FontHeightStaysBetweenOneAnd2999) {
  TGR32_Text t;
  t.SetFontHeight(5000);
  EXPECT_EQ(t.FontHeight(), 2999.f);
  t.SetFontHeight(0.2f);
  EXPECT_EQ(t.FontHeight(), 1.f);
  t.SetFontHeight(-40);
  EXPECT_EQ(t.FontHeight(), 1.f);
  // NaN fails each ordered comparison, so a plain clamp could let it through; it has to end at the
  // lower limit.
  t.SetFontHeight(std::nanf(""));
  EXPECT_EQ(t.FontHeight(), 1.f);
  t.SetFontHeight(12.5f);
  EXPECT_EQ(t.FontHeight(), 12.5f);
}

TEST(GR32TextTest, MissingFamiliesAreDrawnInTheirSubstitutesAndKeepTheirNames) {
  InstalledFamilies installed{"Arial", "DejaVu Serif"};
  // Majestic and Jikharev are not in the list of installed families, yet they are the answer, so a
  // named substitute is taken without asking whether it is installed. An unknown family and an
  // empty name fall back to Arial.
  struct Case {
    const char* asked;
    const char* drawn;
  } cases[] = {{"Venecia", "Majestic"}, {"ELZEVIR", "Jikharev"}, {"Nowhere Sans", "Arial"},
               {"DejaVu Serif", "DejaVu Serif"}, {"", "Arial"}};
  for (const Case& c : cases) {
    TGR32_Text t;
    t.SetFontName(c.asked);
    EXPECT_EQ(t.FontName(), c.asked);
    EXPECT_EQ(t.DrawnFontName(), c.drawn) << c.asked;
  }
}

TEST(GR32TextTest, FullSizeAddsTheContourAndOnePixel) {
  TGR32_Text t;
  t.SetText("Hello");
  float w = 0, h = 0, fw = 0, fh = 0;
  t.CallSize(w, h, true);
  t.FullSize(fw, fh, true);
  ASSERT_GT(w, 0);
  // The contour is 3 per cent of the line height: 96 * 0.03 = 2.88. The extra pixel stays when the
  // contour is switched off.
  EXPECT_NEAR(fw, w + 2.88f + 1, 1e-3);
  EXPECT_NEAR(fh, h + 2.88f + 1, 1e-3);
  t.SetContureEnable(false);
  t.FullSize(fw, fh, true);
  EXPECT_NEAR(fw, w + 1, 1e-3);
  // Scaled: the contour follows the scaled line height.
  t.SetContureEnable(true);
  t.SetFontScale({1, 2});
  float sw = 0, sh = 0;
  t.CallSize(sw, sh, true);
  t.FullSize(fw, fh, true);
  // The vertical scale of 2 doubles the line height to 192 and so the contour to 5.76.
  EXPECT_NEAR(fh, sh + 5.76f + 1, 1e-3);
  EXPECT_NEAR(sh, 2 * h, 0.05 * h);
  EXPECT_NEAR(sw, w, 0.02 * w);
  float uw = 0, uh = 0;
  // With false the scale is left out, so the height is that of the unscaled text again.
  t.CallSize(uw, uh, false);
  EXPECT_NEAR(uh, h, 1e-3);
}

TEST(GR32TextTest, SizesGrowWithTheFontAndTheLines) {
  TGR32_Text t;
  t.SetText("Привет");
  float w1 = 0, h1 = 0;
  t.CallSize(w1, h1, true);
  // Twice the default height of 96, hence the ratios of about two.
  t.SetFontHeight(192);
  float w2 = 0, h2 = 0;
  t.CallSize(w2, h2, true);
  EXPECT_NEAR(w2 / w1, 2.0, 0.1);
  EXPECT_NEAR(h2 / h1, 2.0, 0.1);
  t.SetText("Привет\nПривет");
  float w3 = 0, h3 = 0;
  t.CallSize(w3, h3, true);
  EXPECT_NEAR(w3, w2, 0.01);
  // The distance between lines depends on the installed font, so the bounds around two are wide.
  EXPECT_GT(h3 / h2, 1.7);
  EXPECT_LT(h3 / h2, 2.6);
  // The longest line gives the width.
  t.SetText("Привет\nПривет, мир");
  float w4 = 0, h4 = 0;
  t.CallSize(w4, h4, true);
  EXPECT_GT(w4, w3 * 1.5);
}

TEST(GR32TextTest, AlignmentPlacesTheInkInTheRectangle) {
  struct Case {
    TGR32_TextHAlign h;
    TGR32_TextVAlign v;
  } cases[] = {{tahLeft, tavTop}, {tahCenter, tavCenter}, {tahRight, tavBottom}};
  for (const Case& c : cases) {
    TGR32_Text t;
    t.SetText("Text");
    t.SetFontHeight(40);
    t.SetContureEnable(false);
    t.SetCoreHAlign(c.h);
    t.SetCoreVAlign(c.v);
    const raster::Bitmap32 b = drawn(t, 400, 200, {0, 0, 400, 200});
    const InkBox ink = inkBox(b);
    ASSERT_FALSE(ink.empty());
    SCOPED_TRACE(int(c.h));
    const double midX = (ink.left + ink.right) / 2.0, midY = (ink.top + ink.bottom) / 2.0;
    // The wanted middle is worked out from the ink's own size, which keeps font metrics out of the
    // test: ink 80 wide belongs at 40 on the left, at 360 on the right and at 200 in the centre.
    const double wantX = c.h == tahLeft ? ink.width() / 2.0 : c.h == tahRight ? 400 - ink.width() / 2.0 : 200;
    const double wantY = c.v == tavTop ? ink.height() / 2.0 : c.v == tavBottom ? 200 - ink.height() / 2.0 : 100;
    EXPECT_NEAR(midX, wantX, 3);
    EXPECT_NEAR(midY, wantY, 3);
  }
}

// A word whose first glyph stands well off its pen position (a wide left
// bearing at a large height) keeps all its ink inside the rectangle at each
// alignment, also mirrored: the ink, not the pen, is placed.
TEST(GR32TextTest, TheInkAndNotThePenIsAligned) {
  struct Case {
    bool mirrored;
    TGR32_TextHAlign h;
    bool atLeft;  // the ink against the buffer's left edge, else its right one
  } cases[] = {{false, tahLeft, true},  {false, tahRight, false}, {true, tahLeft, false},
               {true, tahRight, true}, {false, tahCenter, true}, {true, tahCenter, true}};
  // In a rectangle whose left side is greater than its right the alignment is mirrored too, so
  // left-aligned text ends at the buffer's right edge.
  for (const Case& c : cases) {
    TGR32_Text t;
    t.SetText("Мастера");
    t.SetFontName("DejaVu Sans");
    t.SetFontHeight(90);
    t.SetContureEnable(false);
    t.SetCoreHAlign(c.h);
    float w = 0, h = 0;
    t.CallSize(w, h, true);
    const int width = 500;
    const raster::Bitmap32 b = drawn(t, width, 150, c.mirrored ? raster::FloatRect{500, 0, 0, 150} : raster::FloatRect{0, 0, 500, 150});
    const InkBox ink = inkBox(b, 0);
    SCOPED_TRACE(std::to_string(c.mirrored) + " " + std::to_string(int(c.h)));
    ASSERT_FALSE(ink.empty());
    // The box's right column is inclusive, hence the one added. The measured width must be that of
    // the ink, or the alignment would be off by the bearing.
    EXPECT_NEAR(ink.right + 1 - ink.left, w, 1.5);
    if (c.h == tahCenter) {
      EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, width / 2.0, 1);
    } else if (c.atLeft) {
      EXPECT_LE(ink.left, 1);
    } else {
      EXPECT_GE(ink.right, width - 2);
    }
  }
}

TEST(GR32TextTest, ReversedRectanglesMirrorAndTurnTheText) {
  TGR32_Text t;
  t.SetFontHeight(60);
  t.SetContureEnable(false);
  t.SetText("L");
  // The stem of an L is on its left; mirrored it is on the right.
  auto stemSide = [](const raster::Bitmap32& b) {
    const InkBox ink = inkBox(b);
    // A quarter of the way down an L only the stem has ink; the foot at the bottom would put
    // pixels on both sides.
    const int upper = ink.top + ink.height() / 4;
    int left = 0, right = 0;
    for (int x = ink.left; x <= ink.right; ++x) {
      (x < (ink.left + ink.right) / 2 ? left : right) += raster::alphaOf(b.pixel(x, upper)) > 127;
    }
    return left > right ? -1 : 1;
  };
  EXPECT_EQ(stemSide(drawn(t, 200, 100, {0, 0, 200, 100})), -1);
  EXPECT_EQ(stemSide(drawn(t, 200, 100, {200, 0, 0, 100})), 1);
  // Upside down: the last (wide) line comes first, at the top.
  t.SetText("I\nIIIIIIII");
  // Counts the inked pixels above and below the middle of the ink, so the half with the eight
  // letters wins.
  auto topIsWider = [](const raster::Bitmap32& b) {
    const InkBox ink = inkBox(b);
    const int mid = (ink.top + ink.bottom) / 2;
    int top = 0, bottom = 0;
    for (int y = ink.top; y <= ink.bottom; ++y) {
      for (int x = 0; x < b.width(); ++x) (y < mid ? top : bottom) += raster::alphaOf(b.pixel(x, y)) > 127;
    }
    return top > bottom;
  };
  EXPECT_FALSE(topIsWider(drawn(t, 400, 300, {0, 0, 400, 300})));
  EXPECT_TRUE(topIsWider(drawn(t, 400, 300, {0, 300, 400, 0})));
}

TEST(GR32TextTest, AngleTurnsTheBlockCounterClockwise) {
  TGR32_Text t;
  t.SetFontHeight(30);
  t.SetContureEnable(false);
  t.SetText("WWWWWWWWWW");
  const InkBox flat = inkBox(drawn(t, 400, 400, {0, 0, 400, 400}));
  t.SetCoreAngle(90);
  const raster::Bitmap32 turned = drawn(t, 400, 400, {0, 0, 400, 400});
  const InkBox up = inkBox(turned);
  EXPECT_GT(flat.width(), 3 * flat.height());
  EXPECT_GT(up.height(), 3 * up.width());
  // The block turns about its middle, so the ink stays centred on row 200 of the 400.
  EXPECT_NEAR((up.top + up.bottom) / 2.0, 200, 6);
}

TEST(GR32TextTest, ContourOutsideTheFillAndTheClearColour) {
  TGR32_Text t;
  t.SetText("O");
  t.SetFontHeight(80);
  t.SetFillSolid(0xFFFFFFFFu);
  t.SetContureColor(0xFFFF0000u);
  t.SetContureLength(10);
  raster::Bitmap32 b = drawn(t, 200, 200, {0, 0, 200, 200});
  int red = 0, white = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const raster::Color32 c = b.pixel(x, y);
      // Only opaque pixels of the exact colour are counted, which leaves out the smoothed edges
      // where contour, fill and background mix.
      if (raster::alphaOf(c) == 255 && c == 0xFFFF0000u) ++red;
      if (raster::alphaOf(c) == 255 && c == 0xFFFFFFFFu) ++white;
      if (raster::alphaOf(c) == 0) {
        // Empty pixels hold the contour's colour with zero alpha, so mixing an edge pixel with its
        // empty neighbour brings in no foreign colour.
        EXPECT_EQ(c, 0x00FF0000u) << x << "," << y;
      }
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 100);
  // The contour's outer half lies around the fill: the ink box grows by
  // about half the contour width (8 pixels) on each side.
  t.SetContureEnable(false);
  const InkBox plain = inkBox(drawn(t, 200, 200, {0, 0, 200, 200}));
  const InkBox outlined = inkBox(b);
  // A contour length of 10 at height 80 gives 8 pixels. Half of it lies outside the fill, so the
  // box gains 4 on the left and 4 on the right, 8 in all.
  EXPECT_NEAR(outlined.width() - plain.width(), 8, 3);
}

TEST(GR32TextTest, GradientFillSpansTheBuffer) {
  TGR32_Text t;
  t.SetText("I");
  t.SetFontHeight(180);
  t.SetContureEnable(false);
  t.SetFillMode(tfmGradient);
  t.FillGradient().SetColor1(0xFFFF0000u);
  t.FillGradient().SetColor2(0xFF0000FFu);
  const raster::Bitmap32 b = drawn(t, 100, 200, {0, 0, 100, 200});
  const InkBox ink = inkBox(b);
  ASSERT_FALSE(ink.empty());
  const int cx = (ink.left + ink.right) / 2;
  const raster::Color32 top = b.pixel(cx, ink.top + 2), bottom = b.pixel(cx, ink.bottom - 2);
  EXPECT_GT(raster::redOf(top), raster::blueOf(top));
  EXPECT_GT(raster::blueOf(bottom), raster::redOf(bottom));
  // The pixel colour at row y is ramp[y * 256 / 200].
  EXPECT_EQ(b.pixel(cx, 100) | 0xFF000000u, t.FillGradient().Ramp()[128]);
}

TEST(GR32TextTest, TextureTilesKeepTheTexturesAspect) {
  // The shorter buffer side sets the scale: 15 per cent of 100 is 15, and the texture's 2:1 shape
  // gives 30 x 15. In a tall buffer the 15 is the width, and the height of 7.5 becomes 8. A tiny
  // buffer still gets a tile of one pixel.
  EXPECT_EQ(TextureTileSize(400, 100, 200, 100), (raster::IntRect{0, 0, 30, 15}));
  EXPECT_EQ(TextureTileSize(100, 400, 200, 100), (raster::IntRect{0, 0, 15, 8}));
  EXPECT_EQ(TextureTileSize(3, 3, 200, 100), (raster::IntRect{0, 0, 1, 1}));

  // A texture of a red and a green half, tiled from the buffer's origin.
  const std::string file = zt::testing::pictureFile("halves.png", 200, 100, 0xFFFF0000u, 0xFF00FF00u);
  TGR32_Text t;
  // A full block gives a wide solid area, so several tiles can be sampled along one row.
  t.SetText("█");
  t.SetFontName("DejaVu Sans");
  t.SetFontHeight(100);
  t.SetContureEnable(false);
  t.SetFillMode(tfmTexture);
  t.SetFillTextureName(file);
  EXPECT_EQ(t.FillTexture().width(), 200);
  const raster::Bitmap32 b = drawn(t, 400, 100, {0, 0, 400, 100});
  // Drawing lets the texture go once it is done, so it is no longer held although it was read
  // before.
  EXPECT_TRUE(t.FillTexture().empty());
  const InkBox ink = inkBox(b);
  ASSERT_FALSE(ink.empty());
  // Tiles of 30 x 15: red on columns 0..14 of each tile, green on 15..29.
  const int y = (ink.top + ink.bottom) / 2;
  int checked = 0;
  for (int x = ink.left + 2; x < ink.right - 2; ++x) {
    const raster::Color32 c = b.pixel(x, y);
    if (raster::alphaOf(c) < 255) continue;
    const int inTile = x % 30;
    // These columns lie one pixel inside each half of the tile, away from the seams where red and
    // green may blend.
    if (inTile == 1 || inTile == 13) {
      EXPECT_GT(raster::redOf(c), 200) << x;
      ++checked;
    }
    if (inTile == 16 || inTile == 28) {
      EXPECT_GT(raster::greenOf(c), 200) << x;
      ++checked;
    }
  }
  // Guards against a loop that passed without looking at a single tile.
  EXPECT_GT(checked, 4);
  // An unreadable texture fills with the solid colour.
  t.SetFillTextureName(testing::tempFolder() + "/missing.png");
  t.SetFillSolid(0xFF0000FFu);
  const raster::Bitmap32 solid = drawn(t, 400, 100, {0, 0, 400, 100});
  const InkBox s = inkBox(solid);
  EXPECT_EQ(solid.pixel((s.left + s.right) / 2, (s.top + s.bottom) / 2), 0xFF0000FFu);
}

TEST(GR32TextTest, ShadowNeedsALineHeightOfSixteen) {
  TGR32_Text t;
  t.SetText("Ab");
  t.SetShadowEnable(true);
  t.SetFontHeight(15);
  raster::Bitmap32 small = drawn(t, 60, 30, {0, 0, 60, 30});
  // Below 16 the shadow is skipped even though it is enabled, and the bitmap keeps its size; one
  // step higher, drawing enlarges it to make room.
  EXPECT_EQ(small.width(), 60);
  EXPECT_EQ(small.height(), 30);
  t.SetFontHeight(16);
  raster::Bitmap32 grown = drawn(t, 60, 30, {0, 0, 60, 30});
  EXPECT_GT(grown.width(), 60);
  EXPECT_GT(grown.height(), 30);
  // The shadow falls below and to the right: dark see-through pixels there.
  t.SetFontHeight(90);
  t.SetContureEnable(false);
  t.SetText("I");
  raster::Bitmap32 b = drawn(t, 60, 100, {0, 0, 60, 100});
  const InkBox solid = inkBox(b, 250);
  int shadow = 0;
  for (int y = solid.top; y <= solid.bottom + 3; ++y) {
    // Two columns right of the solid letter there is no fill, and the contour is off, so dark
    // pixels here can only be the shadow.
    const raster::Color32 c = b.pixel(solid.right + 2, y);
    if (raster::alphaOf(c) > 20 && raster::redOf(c) < 60) ++shadow;
  }
  EXPECT_GT(shadow, solid.height() / 2);
}

TEST(GR32TextTest, AssignLeavesScaleAndSkew) {
  TGR32_Text a, b;
  a.SetText("x\ny");
  a.SetFontName("DejaVu Serif");
  a.SetFontHeight(33);
  a.SetFontStyle(fsBold | fsItalic);
  a.SetFontScale({2, 3});
  a.SetFontSkew({0.5f, 0});
  a.SetCoreAngle(12);
  a.SetFillMode(tfmGradient);
  a.FillGradient().SetStyle(TGR32_GradientStyle::ArrowD);
  a.SetContureColor(0xFF123456u);
  b.Assign(a);
  EXPECT_EQ(b.Text(), "x\ny");
  // The lines follow the copied text, so the copy is ready to be measured.
  EXPECT_EQ(b.Lines().size(), 2u);
  EXPECT_EQ(b.FontName(), "DejaVu Serif");
  EXPECT_EQ(b.FontHeight(), 33.f);
  EXPECT_EQ(b.FontStyle(), fsBold | fsItalic);
  EXPECT_EQ(b.CoreAngle(), 12.f);
  EXPECT_EQ(b.FillMode(), tfmGradient);
  EXPECT_EQ(b.FillGradient().Style(), TGR32_GradientStyle::ArrowD);
  EXPECT_EQ(b.ContureColor(), 0xFF123456u);
  // The source had {2, 3} and {0.5, 0}; the copy keeps the values a new text starts with.
  EXPECT_EQ(b.FontScale(), (raster::FloatPoint{1, 1}));
  EXPECT_EQ(b.FontSkew(), (raster::FloatPoint{0, 0}));
}

TEST(GR32TextTest, AdaptiveRectFitsTheScaledBlock) {
  TGR32_Text t;
  t.SetText("Fit me");
  t.SetContureEnable(false);
  const raster::FloatRect r{10, 10, 310, 110};
  // The call also changes the text's own scale, so the size must be taken after it: the rectangle
  // is 300 x 100, and the block now measures about the same.
  const raster::FloatRect got = t.AdaptiveRect(r);
  float w = 0, h = 0;
  t.CallSize(w, h, true);
  EXPECT_NEAR(w, 300, 3);
  EXPECT_NEAR(h, 100, 3);
  EXPECT_NEAR((got.left + got.right) / 2, 160, 1);
}

}  // namespace
TEST(GR32TextTest, TheFillTextureIsReadWhenFirstAskedNotByItsSetter) {
  // A style's texts name textures they may never draw (about a megabyte
  // each): the setter only names the file.
  const std::string file = zt::testing::pictureFile("halves.png", 200, 100, 0xFFFF0000u, 0xFF00FF00u);
  TGR32_Text t;
  t.SetFillMode(tfmTexture);
  t.SetFillTextureName(file);
  EXPECT_FALSE(t.HoldsFillTexture());
  TGR32_Text copy;
  // The copy takes over the file's name and does not cause a read in either object.
  copy.Assign(t);
  EXPECT_FALSE(copy.HoldsFillTexture());
  // The pointers are to const: asking for the texture reads it even through a const text, and each
  // object reads its own.
  for (const TGR32_Text* text : {&t, &copy}) {
    ASSERT_EQ(text->FillTexture().width(), 200);
    EXPECT_EQ(text->FillTexture().height(), 100);
    EXPECT_EQ(text->FillTexture().pixel(10, 50), 0xFFFF0000u);
    EXPECT_EQ(text->FillTexture().pixel(190, 50), 0xFF00FF00u);
    EXPECT_TRUE(text->HoldsFillTexture());
  }
  // Naming another file lets the read one go; no name reads nothing.
  t.SetFillTextureName("");
  EXPECT_FALSE(t.HoldsFillTexture());
  EXPECT_TRUE(t.FillTexture().empty());
}

}  // namespace zt::engine
