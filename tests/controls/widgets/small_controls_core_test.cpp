/*
 * Tests the window-free logic behind two small controls with tables of input and expected result.
 * For the colour swatch it checks the box, corner and kind of outline that each shape gets from
 * its size and pen. For the font box it checks how a list of families is sorted into groups, which
 * entry is selected first, which sample text an entry shows, and how name and sample divide the
 * width of an item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/widgets/colour_swatch_core.h"
#include "controls/widgets/fonts_box_core.h"

namespace zt::controls {
namespace {

TEST(ColourSwatchOutline, ShapesSitInTheBoxInsetByHalfThePen) {
  struct Case {
    TShapeType shape;
    int width, height, pen;
    raster::IntRect box;
    int corner;
    bool ellipse;
  };
  // The pen's half width is the inset, rounded down, and squares and circles are centred on the
  // shorter side. For the circle in 61 x 100 with pen 4, the inset is 2 and the side 61 - 4 + 1 =
  // 58; of the 97 rows left, 39 are spare, so the top is 2 + 19 = 21. In the last case the pen is
  // wider than the shape and the box collapses to empty instead of turning inside out.
  const Case cases[] = {
      {stRectangle, 65, 65, 1, {0, 0, 65, 65}, 0, false},
      {stRectangle, 65, 65, 3, {1, 1, 64, 64}, 0, false},
      {stRectangle, 65, 65, 0, {0, 0, 65, 65}, 0, false},
      {stSquare, 100, 60, 1, {20, 0, 80, 60}, 0, false},
      {stRoundSquare, 100, 60, 1, {20, 0, 80, 60}, 15, false},
      {stRoundRect, 100, 60, 1, {0, 0, 100, 60}, 15, false},
      {stCircle, 60, 100, 1, {0, 20, 60, 80}, 0, true},
      {stEllipse, 60, 100, 1, {0, 0, 60, 100}, 0, true},
      {stCircle, 61, 100, 4, {2, 21, 60, 79}, 0, true},
      {stRectangle, 1, 1, 3, {1, 1, 1, 1}, 0, false},
  };
  for (const Case& c : cases) {
    const ShapeOutline o = shapeOutline(c.shape, c.width, c.height, c.pen);
    EXPECT_EQ(o.box, c.box) << c.shape << " " << c.width << "x" << c.height << " pen " << c.pen;
    EXPECT_EQ(o.corner, c.corner) << c.shape;
    EXPECT_EQ(o.ellipse, c.ellipse) << c.shape;
  }
}

// The three flags decide membership in the Ansi, symbol and Russian lists, in that order. One
// family has none of them and must still be listed among the items.
std::vector<FontFamilyInfo> families() {
  return {
      {"DejaVu Sans", true, false, true},
      {"Arial", true, false, false},
      {"OpenSymbol", false, true, false},
      {"Symbol Cyr", false, true, true},
      {"Noto Sans Hebrew", false, false, false},
      {"arial", true, false, false},  // the same family again
  };
}

TEST(FontsBox, ListsEachFamilyOnceAndSelectsArial) {
  TFontsBoxCore box;
  box.CreateWnd(families());
  // The order of the input is kept and the first spelling wins: "arial" is dropped as a repeat of
  // "Arial".
  EXPECT_EQ(box.items(),
            (std::vector<std::string>{"DejaVu Sans", "Arial", "OpenSymbol", "Symbol Cyr", "Noto Sans Hebrew"}));
  EXPECT_EQ(box.FAnsiFonts(), (std::vector<std::string>{"DejaVu Sans", "Arial"}));
  EXPECT_EQ(box.FSymbolsFonts(), (std::vector<std::string>{"OpenSymbol", "Symbol Cyr"}));
  EXPECT_EQ(box.FRussiansFonts(), (std::vector<std::string>{"DejaVu Sans", "Symbol Cyr"}));
  EXPECT_EQ(box.initialSelection(), 1);

  // Filled again, the lists start afresh.
  box.CreateWnd({{"Liberation Sans", true, false, true}, {"DejaVu Serif", true, false, true}});
  EXPECT_EQ(box.items().size(), 2u);
  EXPECT_EQ(box.FSymbolsFonts().size(), 0u);
  EXPECT_EQ(box.initialSelection(), 0);  // Arial's free stand-in

  box.CreateWnd({{"DejaVu Serif", true, false, true}});
  EXPECT_EQ(box.initialSelection(), -1);
  box.CreateWnd({});
  EXPECT_EQ(box.initialSelection(), -1);
}

TEST(FontsBox, SamplesFollowWhatAFontCovers) {
  TFontsBoxCore box;
  box.CreateWnd(families());
  struct Case {
    int index;
    bool showRussians;
    const char* sample;
    bool ownFace;
  };
  // Indexes 9 and -1 lie outside the five items and must give an empty sample, not a failure.
  // Index 3 is a symbol font that also covers Russian, so the caption switch decides between its
  // two samples.
  const Case cases[] = {
      {0, true, "Русский", true}, {0, false, "", true},  {1, true, "", true},      {2, true, "Abcd", false},
      {3, true, "Русский", false}, {3, false, "Abcd", false}, {4, true, "", false}, {9, true, "", false},
      {-1, true, "", false},
  };
  for (const Case& c : cases) {
    box.ShowRussiansCaption = c.showRussians;
    EXPECT_EQ(box.sample(c.index), c.sample) << c.index;
    EXPECT_EQ(box.drawsNameInOwnFace(c.index), c.ownFace) << c.index;
  }
}

TEST(FontsBox, TheNameAndTheSampleShareTheItem) {
  struct Case {
    raster::IntRect item;
    int nameWidth;
    bool inList;
    raster::IntRect name, sample;
  };
  // The name starts 4 pixels in and the sample 4 after its end: 4 + 60 + 4 = 68. A name of 87
  // leaves 5 pixels for the sample, which is the least that still gets one.
  const Case cases[] = {
      {{0, 0, 200, 20}, 60, true, {4, 0, 64, 20}, {68, 0, 200, 20}},
      {{0, 40, 200, 60}, 60, false, {4, 40, 64, 60}, {}},
      {{10, 0, 210, 20}, 300, true, {14, 0, 210, 20}, {}},
      {{0, 0, 100, 20}, 88, true, {4, 0, 92, 20}, {}},   // 4 pixels left: too narrow
      {{0, 0, 100, 20}, 87, true, {4, 0, 91, 20}, {95, 0, 100, 20}},
  };
  for (const Case& c : cases) {
    const FontItemLayout l = TFontsBoxCore::layout(c.item, c.nameWidth, c.inList);
    EXPECT_EQ(l.name, c.name) << c.nameWidth;
    // An empty rectangle can have various coordinates, so only its emptiness is compared.
    if (c.sample.isEmpty()) {
      EXPECT_TRUE(l.sample.isEmpty()) << c.nameWidth;
    } else {
      EXPECT_EQ(l.sample, c.sample) << c.nameWidth;
    }
  }
}

}  // namespace
}  // namespace zt::controls
