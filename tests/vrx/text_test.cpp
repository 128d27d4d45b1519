/*
 * Checks the text class from splitting lines to glyph contours: clamping of fields, measuring,
 * alignment, rotation, fitting to a rectangle, storage and undo. Most geometry tests take a text
 * from makeText, let DrawPolygon write its contours and compare their boundsOf box with CallSize
 * or with the rectangle given. The numbers depend on the metrics of one pinned font, so a test of
 * its own confirms which file that font name resolves to. Texts created under an owner are tested
 * apart, because changing them also resizes the owner.
 */
#include "vrx/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level_classes.h"
#include "platform/raster/font_service.h"
#include "platform/raster/glyph_outlines.h"
#include "vrx/graphic_geometry.h"
#include "vrx/text_outliner.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;

// Every text test draws with this one font file.
constexpr const char* kFont = "DejaVu Sans";
// The full path is compared exactly, so a system that keeps the font elsewhere fails the pinning
// test even when the font is installed.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A document root linked to an undo history. The history is declared first and so is destroyed
// last, after the objects that were linked to it. Tests switch recording on themselves, once their
// objects exist, so that creation does not add to the counted steps.
struct Document {
  TVrxHistory history;
  VrxOwned<TDocumentList> root;
  Document() {
    root = createOwned<TDocumentList>();
    root->Link(&history);
  }
  // The root goes while the history is still alive.
  ~Document() { root.reset(); }
};

// Makes a text without an owner, so its setters have nothing to resize and the text alone decides
// what is measured. Font and height are set here because a new text would use Arial at height 10.
VrxOwned<TVrxText> makeText(const std::string& text, float height = 40) {
  auto t = createOwned<TVrxText>();
  t->SetFont(kFont);
  t->SetHeight(height);
  t->SetText(text);
  return t;
}

// The box of contours [first, last) of a polygon.
raster::FloatRect boundsOf(const raster::FixedPolygon& polygon, std::size_t first, std::size_t last) {
  // The range is half open: last is one past the final contour, and the caller must keep it within
  // the polygon. The contours are copied, which costs little for texts this short.
  return raster::polygonBounds(raster::FixedPolygon(polygon.begin() + long(first), polygon.begin() + long(last)));
}
raster::FloatRect boundsOf(const raster::FixedPolygon& polygon) { return boundsOf(polygon, 0, polygon.size()); }

// If the name resolved to another file, tests that rest on glyph shapes, contour counts or widths
// could fail for reasons that have nothing to do with the code they check.
TEST(VrxText, TheTestFontIsThePinnedFile) {
  const auto file = raster::resolveFontFile(kFont, false, false);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->path, kFontFile);
}

TEST(VrxText, TextsSplitIntoLinesAtEveryKindOfBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A break ends a line and does not open a new one, so "a\n" has one line and "\r\n" alone has
  // one empty line. The pair "\r\n" is a single break, while "\n\r" counts as two and gives two
  // empty lines.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},
      {"Привет\r\nмир", {"Привет", "мир"}},
  };
  for (const Case& c : cases) EXPECT_EQ(VrxTextLines(c.text), c.lines) << c.text;

  auto t = createOwned<TVrxText>();
  EXPECT_EQ(t->Text(), "Text");
  EXPECT_EQ(t->Strings(), (std::vector<std::string>{"Text"}));
  // Setting the text splits it again, so Strings never lags behind Text here.
  t->SetText("x\ny");
  EXPECT_EQ(t->Strings(), (std::vector<std::string>{"x", "y"}));
}

TEST(VrxText, SettersClampAndNormalise) {
  auto t = createOwned<TVrxText>();
  EXPECT_EQ(t->Font(), "Arial");
  EXPECT_FLOAT_EQ(t->Height(), 10);
  EXPECT_FLOAT_EQ(t->LineOffset(), 0.3f);
  EXPECT_EQ(t->HAlign(), tah_Left);
  EXPECT_EQ(t->VAlign(), tav_Top);
  // Angles are brought into one turn: -90 + 360 = 270, and 725 - 2 * 360 = 5.
  t->SetAngle(-90);
  EXPECT_FLOAT_EQ(t->Angle(), 270);
  t->SetAngle(725);
  EXPECT_FLOAT_EQ(t->Angle(), 5);
  // Each part is limited on its own to the range 0 to 1, so 2 becomes 1 and -1 becomes 0.
  t->SetSkew({2, -1});
  EXPECT_EQ(t->Skew(), (TFloatPoint{1, 0}));
  t->SetLineOffset(5);
  EXPECT_FLOAT_EQ(t->LineOffset(), 1);
  t->SetLineOffset(-5);
  EXPECT_FLOAT_EQ(t->LineOffset(), -1);
  t->SetHeight(20000);
  EXPECT_FLOAT_EQ(t->Height(), 10000);
  t->SetHeight(-3);
  EXPECT_FLOAT_EQ(t->Height(), 0);
  // Scale parts lie between 0 and 100 and are limited one by one.
  t->SetScale({250, -1});
  EXPECT_EQ(t->Scale(), (TFloatPoint{100, 0}));
}

TEST(VrxText, AnEmptyTextMeasuresAndDrawsNothing) {
  auto t = makeText("");
  // The -1 start values show that CallSize writes zeros itself and does not just leave the
  // arguments alone.
  float w = -1, h = -1;
  t->CallSize(w, h, true);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  raster::FixedPolygon polygon;
  t->DrawPolygon(polygon, {0, 0, 100, 100});
  EXPECT_TRUE(polygon.empty());
  const TFloatRect rect{3, 4, 50, 60};
  // With no lines there is nothing to fit, so the rectangle comes back unchanged and the height
  // stays at 40.
  EXPECT_EQ(t->AdaptiveRect(rect, true), rect);
  EXPECT_FLOAT_EQ(t->Height(), 40);
}

TEST(VrxText, GlyphContoursGoIntoALibraryPolygonOneLineEach) {
  auto t = makeText("Ab", 30);
  raster::FixedPolygon contours;
  t->DrawPolygon(contours, {0, 0, 200, 100});
  TPolygon32 polygon;
  polygon.Add(raster::FloatPoint{1, 1});  // a contour already there stays
  t->DrawPolygon(polygon, {0, 0, 200, 100});
  // The two extra entries are the contour added above and the empty line left open at the end.
  // Glyph contour i therefore sits at index i + 1.
  ASSERT_EQ(polygon.Points().size(), contours.size() + 2);  // and an empty new line at the end
  EXPECT_EQ(polygon.Points()[0].size(), 1u);
  for (std::size_t i = 0; i < contours.size(); ++i) EXPECT_EQ(polygon.Points()[i + 1], contours[i]) << i;
  EXPECT_TRUE(polygon.Points().back().empty());
  // Without lines nothing is added.
  t->SetText("");
  TPolygon32 empty;
  t->DrawPolygon(empty, {0, 0, 200, 100});
  EXPECT_TRUE(empty.Points().empty());
}

TEST(VrxText, AHeightThatRoundsBelowOneGivesNoOutlines) {
  // 0.4 rounds to a font height of 0, for which there are no outlines. Height 1, set further down,
  // is enough to give some.
  auto t = makeText("Hello", 0.4f);
  raster::FixedPolygon polygon;
  t->DrawPolygon(polygon, {0, 0, 100, 100});
  EXPECT_TRUE(polygon.empty());
  float w = -1, h = -1;
  t->CallSize(w, h, false);
  EXPECT_EQ(w, 0);
  t->SetHeight(1);
  t->DrawPolygon(polygon, {0, 0, 100, 100});
  EXPECT_FALSE(polygon.empty());
}

TEST(VrxText, OneLineMeasuresItsOwnBox) {
  // "H" gives the cap height and "g" the part below the baseline, so the box needs both letters.
  auto t = makeText("Hg");
  float w, h;
  t->CallSize(w, h, false);
  raster::FixedPolygon polygon;
  t->DrawPolygon(polygon, {0, 0, 500, 500});
  const raster::FloatRect ink = boundsOf(polygon);
  EXPECT_NEAR(w, ink.width(), 2e-4);
  // Measuring and drawing must agree, because alignment and fitting place the drawn block by its
  // measured size.
  EXPECT_NEAR(h, ink.height(), 2e-4);
  // The cap height plus the descender of DejaVu Sans at a 40 pixel cell.
  EXPECT_GT(h, 0.6f * 40);
  EXPECT_LT(h, 40);

  // Scaled measuring scales both ways.
  t->SetScale({2, 0.5f});
  float ws, hs;
  t->CallSize(ws, hs, true);
  EXPECT_NEAR(ws, 2 * w, 1e-3);
  EXPECT_NEAR(hs, 0.5f * h, 1e-3);
  float wu, hu;
  // Passing false leaves Scale out of the measure, so the sizes from before SetScale return.
  t->CallSize(wu, hu, false);
  EXPECT_NEAR(wu, w, 1e-4);
  EXPECT_NEAR(hu, h, 1e-4);
}

TEST(VrxText, LinesStandALineHeightPlusTheGapPlusTheDescentApart) {
  // "H" sits on the baseline; "p" reaches below it.
  struct Case {
    float lineOffset;
    float gapFactor;  // (LineOffset - 0.3)
  };
  // The default offset of 0.3 adds no gap. At height 20, an offset of 0.8 adds 0.5 * 20 = 10, and
  // -0.2 takes 10 away, so the baselines lie 30 or 10 plus the descent apart.
  for (const Case c : {Case{0.3f, 0.0f}, Case{0.8f, 0.5f}, Case{-0.2f, -0.5f}}) {
    SCOPED_TRACE(c.lineOffset);
    auto t = makeText("Hp\nH", 20);
    t->SetLineOffset(c.lineOffset);
    raster::FixedPolygon polygon;
    t->DrawPolygon(polygon, {0, 0, 400, 400});
    ASSERT_EQ(polygon.size(), 4u);  // H, p (outer and counter), H
    // "H" has no descender, so the bottom of contour 0 is the first baseline. Contours 0 to 2 make
    // up the first line, with the descender of "p", and contour 3 is the "H" of the second line.
    const float baseline1 = boundsOf(polygon, 0, 1).bottom;
    const float descent1 = boundsOf(polygon, 0, 3).bottom - baseline1;
    const float baseline2 = boundsOf(polygon, 3, 4).bottom;
    EXPECT_GT(descent1, 2);
    EXPECT_NEAR(baseline2 - baseline1, 20 + c.gapFactor * 20 + descent1, 1e-3);
    // The first line's top touches the top of the block.
    EXPECT_NEAR(boundsOf(polygon, 0, 3).top, 0, 1e-4);
    // The measured block ends at the last line's descent (none for "H").
    float w, h;
    t->CallSize(w, h, false);
    // The block's top is at 0 and the last line has no descent, so the second baseline is also the
    // measured height.
    EXPECT_NEAR(h, baseline2, 1e-3);
  }
}

TEST(VrxText, TheBlockIsAlignedInItsRectangle) {
  const TFloatRect rect{10, 20, 210, 120};
  struct Case {
    TVrxTextHAlign h;
    TVrxTextVAlign v;
    float x;  // the ink's left, centre or right as the alignment says
    float y;  // the ink's top, centre or bottom
  };
  // The expected points are the edges and the centre of the rectangle: x is 10, 110 or 210 and y
  // is 20, 70 or 120.
  const Case cases[] = {
      {tah_Left, tav_Top, 10, 20},       {tah_Center, tav_Top, 110, 20},     {tah_Right, tav_Top, 210, 20},
      {tah_Left, tav_Center, 10, 70},    {tah_Center, tav_Center, 110, 70},  {tah_Right, tav_Center, 210, 70},
      {tah_Left, tav_Bottom, 10, 120},   {tah_Center, tav_Bottom, 110, 120}, {tah_Right, tav_Bottom, 210, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.h) << "," << int(c.v));
    auto t = makeText("Hi", 30);
    t->SetHAlign(c.h);
    t->SetVAlign(c.v);
    raster::FixedPolygon polygon;
    t->DrawPolygon(polygon, rect);
    ASSERT_FALSE(polygon.empty());
    // The insertion point is placed by the line's box; the ink starts at
    // the box's left (the first glyph's bearing) from it.
    const float bearing = VrxTextOutliner(kFont, 30, false, false).LineRect("Hi").left;
    EXPECT_GT(bearing, 0);
    const raster::FloatRect ink = boundsOf(polygon);
    // The whole line is shifted by the bearing whichever side it is aligned to, so it is taken off
    // in all three cases. Vertically the ink meets the rectangle directly and needs no correction.
    const float x = (c.h == tah_Left ? ink.left : c.h == tah_Center ? (ink.left + ink.right) / 2 : ink.right) - bearing;
    const float y = c.v == tav_Top ? ink.top : c.v == tav_Center ? (ink.top + ink.bottom) / 2 : ink.bottom;
    EXPECT_NEAR(x, c.x, 1e-3);
    EXPECT_NEAR(y, c.y, 1e-3);
  }
}

TEST(VrxText, AngleTurnsTheBlockAboutTheRectangleCentre) {
  auto t = makeText("Wide line", 30);
  t->SetHAlign(tah_Center);
  t->SetVAlign(tav_Center);
  const TFloatRect rect{0, 0, 300, 200};
  raster::FixedPolygon upright, turned;
  t->DrawPolygon(upright, rect);
  // Only the angle changes between the two draws, so any difference between the boxes comes from
  // the turn.
  t->SetAngle(90);
  t->DrawPolygon(turned, rect);
  const raster::FloatRect a = boundsOf(upright), b = boundsOf(turned);
  // The upright block's centre (off the rectangle's by the first bearing)
  // turns about the rectangle's centre: (dx, dy) goes to (dy, -dx).
  const float dx = (a.left + a.right) / 2 - 150, dy = (a.top + a.bottom) / 2 - 100;
  EXPECT_NEAR(dy, 0, 1e-3);
  EXPECT_NEAR((b.left + b.right) / 2, 150 + dy, 0.05);
  EXPECT_NEAR((b.top + b.bottom) / 2, 100 - dx, 0.05);
  // A quarter turn swaps width and height. The tolerance is wider than for upright text because
  // the turned points are rounded again.
  EXPECT_NEAR(b.width(), a.height(), 0.05);
  EXPECT_NEAR(b.height(), a.width(), 0.05);
  // Counter-clockwise on the screen: the start of the line ("W", the first
  // contour) goes to the bottom.
  EXPECT_NEAR(boundsOf(turned, 0, 1).bottom, b.bottom, 0.05);
  EXPECT_GT(boundsOf(turned, 0, 1).top, b.top + b.height() / 2);
}

TEST(VrxText, RussianTextHasItsOwnGlyphs) {
  auto t = makeText("Проект был изменен", 24);
  raster::FixedPolygon polygon;
  t->DrawPolygon(polygon, {0, 0, 600, 100});
  // Not the missing-glyph box: every letter of DejaVu Sans has its own.
  const auto face = raster::GlyphFace::openFile(kFontFile, 0, 24);
  ASSERT_TRUE(face.has_value());
  for (char32_t cp : raster::decodeUtf8("Проект был изменен")) EXPECT_TRUE(face->hasGlyph(cp)) << int(cp);
  // 16 letters, "о", "е", "б", "ы" with a counter each.
  EXPECT_GE(polygon.size(), 16u);
  float w, h;
  t->CallSize(w, h, false);
  EXPECT_GT(w, 150);
  EXPECT_LT(w, 300);
}

TEST(VrxText, DocumentsKeepEveryFieldWithTheStoredDefaults) {
  registerTextClasses();
  auto t = createOwned<TVrxText>();
  {
    TVrxXml xml;
    TVrxXmlNote note(xml.setRoot("TVrxText"));
    ASSERT_TRUE(t->SaveNoteProp(note, nullptr));
    // A new text differs from the stored defaults in LineOffset and the
    // alignments only.
    EXPECT_EQ(note.GetProperty("Font", "none"), "none");
    // 0.3 is kept as a float and written with the digits of a double, which shows its rounding
    // error. Trimming the digits would change the stored form.
    EXPECT_EQ(note.GetProperty("LineOffset", "none"), "0.300000011920929");
    // The fallback is -1, so a result of 0 proves that the attribute was written. Left and top are
    // written because the stored default is the centre.
    EXPECT_EQ(note.GetProperty("HAlign", -1), 0);
    EXPECT_EQ(note.GetProperty("VAlign", -1), 0);
    EXPECT_EQ(note.GetProperty("Bold", "none"), "none");
    // The text is the content of the element and not an attribute.
    EXPECT_EQ(note.Element().text(), "Text");
  }
  t->SetFont(kFont);
  t->SetHeight(33);
  t->SetStyle(fsBold | fsItalic);
  t->SetScale({2, 3});
  t->SetSkew({0.25f, 0.5f});
  t->SetAngle(30);
  t->SetLineOffset(-0.5f);
  t->SetHAlign(tah_Right);
  t->SetVAlign(tav_Bottom);
  t->SetText("Первая\r\nвторая");
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("TVrxText"));
  ASSERT_TRUE(t->SaveNoteProp(note, nullptr));
  // A true flag is stored as -1, not as 1.
  EXPECT_EQ(note.GetProperty("Bold", "none"), "-1");
  auto copy = createOwned<TVrxText>();
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  EXPECT_EQ(copy->Font(), kFont);
  EXPECT_FLOAT_EQ(copy->Height(), 33);
  EXPECT_EQ(copy->Style(), fsBold | fsItalic);
  EXPECT_EQ(copy->Scale(), (TFloatPoint{2, 3}));
  EXPECT_EQ(copy->Skew(), (TFloatPoint{0.25f, 0.5f}));
  EXPECT_FLOAT_EQ(copy->Angle(), 30);
  EXPECT_FLOAT_EQ(copy->LineOffset(), -0.5f);
  EXPECT_EQ(copy->HAlign(), tah_Right);
  EXPECT_EQ(copy->VAlign(), tav_Bottom);
  // The text keeps its own "\r\n" breaks; the split into lines is made from it again after
  // loading.
  EXPECT_EQ(copy->Text(), "Первая\r\nвторая");
  EXPECT_EQ(copy->Strings(), (std::vector<std::string>{"Первая", "вторая"}));

  // An element without the attributes holds the stored defaults, which are
  // not those of a new text; out-of-range values come in clamped.
  TVrxXml bare;
  TVrxXmlNote bareNote(bare.setRoot("TVrxText"));
  // The copy still holds the fields loaded above, so each default expected below must have been
  // set by this load. The height of 1e9 is cut to 10000 and the unknown alignment 7 becomes the
  // stored default, the centre.
  bareNote.SetProperty("Height", std::string("1e9"), std::string());
  bareNote.SetProperty("HAlign", std::string("7"), std::string());
  ASSERT_TRUE(copy->LoadNoteProp(bareNote, nullptr));
  // A new text has 0.3 here, and "Text" as its text. The stored defaults of 0 and "" must stay as
  // they are, or documents that leave these out would load differently.
  EXPECT_FLOAT_EQ(copy->LineOffset(), 0);
  EXPECT_EQ(copy->HAlign(), tah_Center);
  EXPECT_EQ(copy->VAlign(), tav_Center);
  EXPECT_EQ(copy->Style(), 0);
  EXPECT_EQ(copy->Font(), "Arial");
  EXPECT_FLOAT_EQ(copy->Height(), 10000);
  EXPECT_EQ(copy->Text(), "");
  EXPECT_TRUE(copy->Strings().empty());
}

TEST(VrxText, UndoRestoresTheTextItsLinesAndTheStyle) {
  Document doc;
  auto* t = create<TVrxText>(doc.root.get());
  // Recording starts after creation, so the three setters below are the three steps counted.
  doc.history.SetEnable(true);
  t->SetText("one\ntwo");
  t->SetStyle(fsItalic);
  t->SetScale({2, 2});
  ASSERT_EQ(doc.history.Count(), 3);
  // Steps are undone newest first: scale, then style, then text.
  doc.history.Undo();
  EXPECT_EQ(t->Scale(), (TFloatPoint{1, 1}));
  doc.history.Undo();
  EXPECT_EQ(t->Style(), 0);
  doc.history.Undo();
  EXPECT_EQ(t->Text(), "Text");
  // The lines are derived from the text, so undo and redo have to bring them back along with it.
  EXPECT_EQ(t->Strings(), (std::vector<std::string>{"Text"}));
  doc.history.Redo();
  EXPECT_EQ(t->Strings(), (std::vector<std::string>{"one", "two"}));
  doc.history.Redo();
  EXPECT_EQ(t->Style(), fsItalic);
}

TEST(VrxText, AChangedTextResizesItsOwnerFromTheAlignedCorner) {
  struct Case {
    TVrxTextHAlign h;
    TVrxTextVAlign v;
    int corner;  // the Position corner that stays
  };
  // The corner follows from the alignment: 0 for left and top, 4 for the centre, 8 for right and
  // bottom.
  for (const Case c : {Case{tah_Left, tav_Top, 0}, Case{tah_Right, tav_Bottom, 8}, Case{tah_Center, tav_Center, 4}}) {
    SCOPED_TRACE(c.corner);
    Document doc;
    auto* layer = create<TVrxGraphic3>(doc.root.get());
    layer->SetLocation({100, 100, 300, 200});
    // Declared after the document, so the text is destroyed before the tree that holds its owner.
    auto text = createOwned<TVrxText>(layer);
    text->SetFont(kFont);
    text->SetHeight(30);
    text->SetHAlign(c.h);
    text->SetVAlign(c.v);
    // Read after the font, height and alignment are set, as those setters may already have resized
    // or moved the layer.
    const TFloatPoint fixed = layer->GetCornerPosition(c.corner);
    const TFloatRect before = layer->Location();
    // Switched on just before the change under test, so the preparation above leaves no steps in
    // the count.
    doc.history.SetEnable(true);
    text->SetText("A longer line\nand a second");
    float w, h;
    text->CallSize(w, h, true);
    EXPECT_NEAR(layer->ClientWidth(), w, 1e-3);
    EXPECT_NEAR(layer->ClientHeight(), h, 1e-3);
    EXPECT_NEAR(layer->GetCornerPosition(c.corner).x, fixed.x, 1e-3);
    EXPECT_NEAR(layer->GetCornerPosition(c.corner).y, fixed.y, 1e-3);
    // Holding a corner during the resize must not leave the layer anchored afterwards.
    EXPECT_EQ(layer->CornerAlign(), TVrxGraphic3::kNoCorner);

    // The text and the owner's size are one undo step.
    ASSERT_EQ(doc.history.Count(), 1);
    doc.history.Undo();
    EXPECT_EQ(text->Text(), "Text");
    EXPECT_EQ(layer->Location(), before);
    // The text and the tree are taken down with recording off.
    doc.history.SetEnable(false);
  }
  // An anchored owner keeps its own anchor.
  auto layer = createOwned<TVrxGraphic3>();
  layer->SetCornerAlign(2);
  auto text = createOwned<TVrxText>(layer.get());
  text->SetFont(kFont);
  EXPECT_EQ(layer->CornerAlign(), 2);
  // Setting the font resizes the layer, and its anchor at corner 2 keeps the right edge at 100
  // although the text is aligned left.
  EXPECT_NEAR(layer->Location().right, 100, 1e-3);
  // Angle and alignment leave the owner as it is.
  const TFloatRect before = layer->Location();
  text->SetAngle(45);
  text->SetHAlign(tah_Right);
  EXPECT_EQ(layer->Location(), before);
}

TEST(VrxText, AdaptiveRectLeavesANearFitAlone) {
  auto t = makeText("Fit me", 30);
  float w, h;
  t->CallSize(w, h, true);
  // The fit is judged against the size rounded to whole pixels, so the rectangles are built from
  // rounded values.
  const float rw = std::nearbyint(w), rh = std::nearbyint(h);
  // Off by one pixel in width or height, up or down, still counts as fitting. Without this slack,
  // fitting again and again could make the font drift.
  for (const TFloatRect rect : {TFloatRect{5, 5, 5 + rw + 1, 5 + rh}, TFloatRect{0, 0, rw - 1, rh + 1}}) {
    EXPECT_EQ(t->AdaptiveRect(rect, true), rect);
    EXPECT_FLOAT_EQ(t->Height(), 30);
  }
}

TEST(VrxText, AdaptiveRectWithProportionsTakesTheLargestHeightThatFits) {
  auto t = makeText("Proportional", 10);
  const TFloatRect rect{0, 0, 150, 80};
  const TFloatRect got = t->AdaptiveRect(rect, true);
  const float height = t->Height();
  // The search ends on a whole font height, and the scale stays at 1 so that the letters keep
  // their proportions.
  EXPECT_EQ(height, std::floor(height));
  EXPECT_LT(height, 80);
  EXPECT_EQ(t->Scale(), (TFloatPoint{1, 1}));
  float w, h;
  t->CallSize(w, h, false);
  EXPECT_LE(w, 150);
  // One step higher must be too wide for 150, which shows that the height found is the largest.
  // The values w and h were measured before this change and still describe the fitted text below.
  t->SetHeight(height + 1);
  float wider, unused;
  t->CallSize(wider, unused, false);
  EXPECT_GT(wider, 150);
  // The text's own size, centred in the rectangle.
  EXPECT_NEAR((got.left + got.right) / 2, 75, 0.51);
  EXPECT_NEAR((got.top + got.bottom) / 2, 40, 0.51);
  EXPECT_NEAR(got.width(), std::nearbyint(w), 1.01);
  EXPECT_NEAR(got.height(), std::nearbyint(h), 1.01);
}

TEST(VrxText, AdaptiveRectWithoutProportionsStretchesTwoLinesToTheRectangle) {
  auto t = makeText("Two\nlines", 10);
  const TFloatRect rect{0, 0, 300, 120};
  EXPECT_EQ(t->AdaptiveRect(rect, false), rect);
  // The font height is a quarter of the rectangle's for these two lines, 120 / 4 = 30. Scale makes
  // up the rest, which is why the size below is measured with it.
  EXPECT_NEAR(t->Height(), 120.0f / 4, 1e-3);
  float w, h;
  t->CallSize(w, h, true);
  EXPECT_NEAR(w, 300, 1);
  EXPECT_NEAR(h, 120, 1);

  // A rectangle too low for a one-pixel font: the font stays at 1 and the
  // unscaled block is centred.
  auto tiny = makeText("Two\nlines", 10);
  // A quarter of 2 would be 0.5, below the lowest font height of 1.
  const TFloatRect flat{0, 0, 300, 2};
  const TFloatRect got = tiny->AdaptiveRect(flat, false);
  EXPECT_FLOAT_EQ(tiny->Height(), 1);
  float tw, th;
  tiny->CallSize(tw, th, false);
  // Measured without scale, because the block keeps its own size here and is not stretched to the
  // width of 300.
  EXPECT_NEAR(got.width(), tw, 1e-4);
  EXPECT_NEAR((got.left + got.right) / 2, 150, 1e-4);
}

TEST(VrxText, FittingToANonPositiveWidthStopsAtHeightOne) {
  auto t = makeText("No room", 40);
  // No height can make the text fit a width of 0 or less, so the search needs the floor of 1 to
  // come to an end.
  for (float width : {0.0f, -5.0f}) {
    t->AdaptiveFontWidth(width, 25.5f);
    EXPECT_FLOAT_EQ(t->Height(), 1);
  }
  // With ample room the height passed in is kept as it is, fraction included.
  t->AdaptiveFontWidth(1e6f, 25.5f);
  EXPECT_FLOAT_EQ(t->Height(), 25.5f);
}

}  // namespace
}  // namespace zt::vrx
