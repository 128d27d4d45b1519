/*
 * Checks the vector stroke class by painting onto small bitmaps and reading single pixels back,
 * and by passing its fields through the XML note, the undo history and Assign. The painting tests
 * build a contour with polygon, mostly take an enabled red stroke from redStroke, call DrawPolygon
 * and probe pixels whose cover follows from the pen width. A contour at a whole coordinate lies on
 * the border between two pixel rows, so the expected bands are worked out from pixel edges and not
 * from pixel centres. The field tests compare getters with clamped, stored or restored values and
 * paint nothing.
 */
#include "vrx/stroke.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "graphic_classes.h"
#include "level_classes.h"
#include "vrx/gradient.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;
using test::TRootGraphic;

// Opaque, so a fully covered pixel on a clear buffer equals this value exactly and partial cover
// shows up as a lower alpha.
constexpr TColor32 kRed = 0xFFFF0000u;

// Builds one contour, closed unless told otherwise. An open contour must pass false, or the stroke
// also paints the edge from the last point back to the first.
TPolygon32 polygon(std::initializer_list<std::pair<float, float>> points, bool closed = true) {
  TPolygon32 p;
  p.SetClosed(closed);
  for (auto [x, y] : points) p.Add(raster::FloatPoint{x, y});
  return p;
}

// Switches the stroke on, because a new one is off and would leave the buffer blank. Style and
// dash style keep their defaults, solid and rounded, until a test changes them.
VrxOwned<TVrxStrokePolygon> redStroke(float width) {
  auto s = createOwned<TVrxStrokePolygon>();
  s->SetSolid(kRed);
  s->SetWidth(width);
  s->SetEnable(true);
  return s;
}

// The buffers read through this start fully clear unless a colour is given, so 0 means that the
// stroke did not touch the pixel.
int alphaAt(const raster::Bitmap32& b, int x, int y) { return raster::alphaOf(b.pixel(x, y)); }

TEST(VrxStroke, ANewStrokeIsOffAndDrawsNothingUntilSwitchedOn) {
  auto s = createOwned<TVrxStrokePolygon>();
  EXPECT_FALSE(s->Enable());
  EXPECT_EQ(s->Style(), ss_Solid);
  EXPECT_EQ(s->DashStyle(), sds_Rounded);
  EXPECT_EQ(s->DashLength(), (TFloatPoint{4, 1.5f}));
  EXPECT_FLOAT_EQ(s->Width(), 1);
  s->SetSolid(kRed);
  s->SetWidth(4);
  TPolygon32 square = polygon({{20, 20}, {80, 20}, {80, 80}, {20, 80}});
  raster::Bitmap32 buffer(100, 100);
  s->DrawPolygon(buffer, square);
  // The same buffer serves both draws, so this check has to come before the stroke is enabled and
  // paints over the pixel.
  EXPECT_EQ(alphaAt(buffer, 50, 20), 0);
  s->SetEnable(true);
  s->DrawPolygon(buffer, square);
  // A width of 4 centred on y = 20 covers 18 to 22, so pixel row 20 lies wholly inside the band.
  EXPECT_EQ(buffer.pixel(50, 20), kRed);
  EXPECT_EQ(s->Cache(), nullptr);  // the cache lives for the paint only
}

TEST(VrxStroke, SettersClampAndWidthIsKeptInStoredUnits) {
  auto s = createOwned<TVrxStrokePolygon>();
  // Both parts are out of range: the dash of 0 is raised to 0.1 and the gap of 10 is cut to 5.
  s->SetDashLength({0, 10});
  EXPECT_EQ(s->DashLength(), (TFloatPoint{0.1f, 5}));
  // The width is held between 1 and 10000, so 0.5 comes back as 1 and 20000 as 10000.
  s->SetWidth(0.5f);
  EXPECT_FLOAT_EQ(s->Width(), 1);
  s->SetWidth(20000);
  EXPECT_FLOAT_EQ(s->Width(), 10000);

  // Under a design scale of 2 a width of 6 design units is 3 stored units.
  auto root = createOwned<TRootGraphic>();
  root->design = 2;
  auto scaled = createOwned<TVrxStrokePolygon>(root.get());
  scaled->SetWidth(6);
  // The getter turns the stored 3 back into design units, 3 * 2 = 6, while the note below holds
  // the stored 3.
  EXPECT_FLOAT_EQ(scaled->Width(), 6);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("TVrxStrokePolygon"));
  ASSERT_TRUE(scaled->SaveNoteProp(note, nullptr));
  EXPECT_EQ(note.GetProperty("Width", "none"), "3");
}

TEST(VrxStroke, DocumentsKeepTheStrokeFields) {
  registerStrokeClasses();
  auto s = createOwned<TVrxStrokePolygon>();
  {
    TVrxXml xml;
    TVrxXmlNote note(xml.setRoot("TVrxStrokePolygon"));
    ASSERT_TRUE(s->SaveNoteProp(note, nullptr));
    // The fallback "none" comes back only when the attribute is absent, so this shows that fields
    // at their defaults are not written.
    for (const char* name : {"Width", "Style", "DashStyle", "DashLength.X", "DashLength.Y"})
      EXPECT_EQ(note.GetProperty(name, "none"), "none") << name;
  }
  s->SetDashStyle(sds_Butt);
  s->SetStyle(ss_Dash);
  s->SetWidth(7);
  s->SetDashLength({2, 3});
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("TVrxStrokePolygon"));
  ASSERT_TRUE(s->SaveNoteProp(note, nullptr));
  // Enumerations are stored as their numbers, here 0 for sds_Butt and 1 for ss_Dash.
  EXPECT_EQ(note.GetProperty("DashStyle", "none"), "0");
  EXPECT_EQ(note.GetProperty("Style", "none"), "1");
  auto copy = createOwned<TVrxStrokePolygon>();
  // The copy starts with the defaults, and each field was set to something else above, so a field
  // that failed to load would show.
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  EXPECT_EQ(copy->DashStyle(), sds_Butt);
  EXPECT_EQ(copy->Style(), ss_Dash);
  EXPECT_FLOAT_EQ(copy->Width(), 7);
  EXPECT_EQ(copy->DashLength(), (TFloatPoint{2, 3}));

  // Values no setter gives come back as defaults or clamped.
  TVrxXml bad;
  TVrxXmlNote badNote(bad.setRoot("TVrxStrokePolygon"));
  // The copy still holds 7, sds_Butt and 2 from the load before, so the values expected below
  // can't be leftovers. The width of -4 rises to 1, the unknown style 9 becomes sds_Rounded and
  // the dash of 0 rises to 0.1.
  badNote.SetProperty("Width", std::string("-4"), std::string());
  badNote.SetProperty("DashStyle", std::string("9"), std::string());
  badNote.SetProperty("DashLength.X", std::string("0"), std::string());
  ASSERT_TRUE(copy->LoadNoteProp(badNote, nullptr));
  EXPECT_FLOAT_EQ(copy->Width(), 1);
  EXPECT_EQ(copy->DashStyle(), sds_Rounded);
  EXPECT_FLOAT_EQ(copy->DashLength().x, 0.1f);
}

TEST(VrxStroke, UndoRestoresEachStrokeField) {
  TVrxHistory history;
  auto root = createOwned<TDocumentList>();
  root->Link(&history);
  // The stroke reaches the history through its owner, the linked root. The test never frees this
  // pointer and must not use it after root.reset().
  auto* s = create<TVrxStrokePolygon>(root.get());
  // Switched on after the stroke is created, so that the count below holds just the four setter
  // calls.
  history.SetEnable(true);
  s->SetWidth(5);
  s->SetStyle(ss_Dash);
  s->SetDashStyle(sds_Squared);
  s->SetDashLength({1, 2});
  ASSERT_EQ(history.Count(), 4);
  // One undo for each setter, newest first, takes the fields back to the defaults of a new stroke.
  for (int i = 0; i < 4; ++i) history.Undo();
  EXPECT_FLOAT_EQ(s->Width(), 1);
  EXPECT_EQ(s->Style(), ss_Solid);
  EXPECT_EQ(s->DashStyle(), sds_Rounded);
  EXPECT_EQ(s->DashLength(), (TFloatPoint{4, 1.5f}));
  for (int i = 0; i < 4; ++i) history.Redo();
  EXPECT_FLOAT_EQ(s->Width(), 5);
  EXPECT_EQ(s->DashLength(), (TFloatPoint{1, 2}));

  // A copy takes the four fields.
  auto copy = createOwned<TVrxStrokePolygon>();
  copy->Assign(s);
  EXPECT_FLOAT_EQ(copy->Width(), 5);
  EXPECT_EQ(copy->Style(), ss_Dash);
  EXPECT_EQ(copy->DashStyle(), sds_Squared);
  // Recording stops before the tree is taken down. The history is declared ahead of root, so it
  // outlives the objects linked to it.
  history.SetEnable(false);
  root.reset();
}

TEST(VrxStroke, ASolidStrokeCoversABandCentredOnTheContour) {
  auto s = redStroke(3);
  TPolygon32 square = polygon({{20, 20}, {80, 20}, {80, 80}, {20, 80}});
  // Kept to show that drawing leaves the caller's contour as it was, with no outline or dash
  // points written into it.
  const TPolygon32 before = square;
  raster::Bitmap32 buffer(100, 100);
  s->DrawPolygon(buffer, square);
  EXPECT_EQ(square.Points(), before.Points());
  // The band runs from 18.5 to 21.5 across the top edge.
  EXPECT_EQ(buffer.pixel(50, 19), kRed);
  EXPECT_EQ(buffer.pixel(50, 20), kRed);
  // Pixel row 18 spans 18 to 19 and the band starts at 18.5, so half of it is covered: 255 / 2 is
  // about 128. Row 21 is cut in half the same way by the lower border at 21.5.
  EXPECT_NEAR(alphaAt(buffer, 50, 18), 128, 3);
  EXPECT_NEAR(alphaAt(buffer, 50, 21), 128, 3);
  EXPECT_EQ(alphaAt(buffer, 50, 17), 0);
  EXPECT_EQ(alphaAt(buffer, 50, 22), 0);
  EXPECT_EQ(alphaAt(buffer, 50, 50), 0);  // the inside is not painted
  EXPECT_EQ(buffer.pixel(80, 50), kRed);  // nor is the closing edge left out
  EXPECT_EQ(buffer.pixel(50, 80), kRed);
  EXPECT_EQ(buffer.pixel(20, 50), kRed);
}

TEST(VrxStroke, OpenContoursGetButtEndsAndNoClosingEdge) {
  auto s = redStroke(4);
  TPolygon32 line = polygon({{20, 20}, {80, 20}, {80, 80}}, false);
  raster::Bitmap32 buffer(100, 100);
  s->DrawPolygon(buffer, line);
  EXPECT_EQ(buffer.pixel(21, 20), kRed);
  // With a half width of 2, a square cap would reach back to x = 18 and fill this pixel, so a
  // clear pixel rules such a cap out.
  EXPECT_EQ(alphaAt(buffer, 18, 20), 0);  // butt end at x = 20
  EXPECT_EQ(buffer.pixel(80, 78), kRed);
  EXPECT_EQ(alphaAt(buffer, 80, 83), 0);
  EXPECT_EQ(alphaAt(buffer, 50, 50), 0);  // no edge from the last point to the first
}

TEST(VrxStroke, DashStyleChoosesTheJoin) {
  struct Case {
    TVrxStrokeDashStyle style;
    bool cornerCovered;  // the outer tip of a right-angle join
  };
  // The pen is 10 wide so that the joins differ by whole pixels. The centre of pixel (84, 15) is
  // (84.5, 15.5), about 6.4 from the corner point (80, 20): outside a round join of radius 5 but
  // inside the miter.
  for (const Case c : {Case{sds_Butt, true}, Case{sds_Squared, false}, Case{sds_Rounded, false}}) {
    SCOPED_TRACE(int(c.style));
    auto s = redStroke(10);
    s->SetDashStyle(c.style);
    TPolygon32 line = polygon({{20, 20}, {80, 20}, {80, 80}}, false);
    raster::Bitmap32 buffer(100, 100);
    s->DrawPolygon(buffer, line);
    // The miter's tip is (85, 15); the round join's edge lies 5 from (80, 20).
    EXPECT_EQ(alphaAt(buffer, 84, 15) > 200, c.cornerCovered);
    // The far corner of this pixel, (84, 19), is about 4.1 from (80, 20), so even the round join
    // of radius 5 covers the whole pixel.
    EXPECT_EQ(buffer.pixel(83, 19), kRed);  // inside every join
  }
}

TEST(VrxStroke, DashesFollowThePatternInPenWidths) {
  // Width 2, pattern (4, 1.5): dashes of 8 and gaps of 3 from (10, 10):
  // dashes over x 10..18, 21..29, 32..40, 43..50 and round the corner.
  struct Case {
    TVrxStrokeDashStyle style;
    int gapPixel18;  // alpha at pixel x 18 (just after the first dash)
  };
  // The first dash ends at x = 18 and the half width is 1. A butt end leaves pixel 18 clear, a
  // square cap reaches 19 and fills it, and a round cap fills only a part of it.
  for (const Case c : {Case{sds_Butt, 0}, Case{sds_Rounded, 1}, Case{sds_Squared, 255}}) {
    SCOPED_TRACE(int(c.style));
    auto s = redStroke(2);
    s->SetStyle(ss_Dash);
    s->SetDashStyle(c.style);
    TPolygon32 square = polygon({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    raster::Bitmap32 buffer(60, 60);
    s->DrawPolygon(buffer, square);
    // The probes lie near both ends of each dash. Row 9 is the upper half of the band from 9 to 11
    // and is fully covered wherever there is a dash.
    for (int x : {12, 17, 22, 28, 33, 39, 44, 49}) EXPECT_EQ(buffer.pixel(x, 9), kRed) << x;
    // Square caps take one unit from each side of a gap of 3, so only its middle pixel is clear
    // for every style: the gap from 18 to 21 leaves pixel 19.
    for (int x : {19, 30, 41}) EXPECT_EQ(alphaAt(buffer, x, 9), 0) << x;
    // The 1 in the table stands for some cover, as the exact alpha under a round cap is not fixed
    // here. The values 0 and 255 are compared exactly.
    if (c.gapPixel18 == 1)
      EXPECT_GT(alphaAt(buffer, 18, 9), 0);
    else
      EXPECT_EQ(alphaAt(buffer, 18, 9), c.gapPixel18);
    // The last dash of the top edge turns the corner: 43..50, then 50..51.
    EXPECT_EQ(buffer.pixel(50, 10), kRed);
    // Gap on the right edge from y 11 to 14.
    EXPECT_EQ(alphaAt(buffer, 50, 12), 0);
  }
}

TEST(VrxStroke, ASolidStrokePaintsAlikeWithItsOwnCacheAndWithTheCallers) {
  // The caller's cache has the buffer's size; the stroke's own is smaller.
  struct Case {
    raster::DrawMode mode;
    float transparent;
    TColor32 back;
  };
  // The cases mix both draw modes with an opaque and a see-through stroke, and with no back
  // colour, an opaque one and a half-transparent one, since each could blend differently through a
  // cache of another size.
  for (const Case c : {Case{raster::DrawMode::Opaque, 0, 0}, Case{raster::DrawMode::Blend, 0.3f, 0},
                       Case{raster::DrawMode::Blend, 0.6f, 0xFF0000FFu}, Case{raster::DrawMode::Opaque, 0.2f, 0x800000FFu}}) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.transparent << " " << c.back);
    auto s = redStroke(5);
    s->SetTransparent(c.transparent);
    s->SetBackColor(c.back);
    TPolygon32 shape = polygon({{10, 10}, {70, 15}, {40, 60}});
    // Both buffers start with the same half-transparent grey, so differences in how the old alpha
    // is blended would show as well as differences in colour.
    raster::Bitmap32 own(80, 70, 0x80808080u), callers(80, 70, 0x80808080u);
    own.setDrawMode(c.mode);
    callers.setDrawMode(c.mode);
    s->DrawPolygon(own, shape);
    // The cache is opened over the whole buffer, hence its width of 80. It has to stay open during
    // the DrawPolygon call below and is closed by EndCache.
    s->BeginCache(&callers, callers.boundsRect());
    ASSERT_NE(s->Cache(), nullptr);
    EXPECT_EQ(s->Cache()->width(), 80);
    s->DrawPolygon(callers, shape);
    s->EndCache();
    // Counts the pixels that changed, so that two untouched buffers can't pass as equal. The
    // outline is about 173 long and 5 wide, some 860 pixels, well above the 300 asked for.
    int painted = 0;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 80; ++x) {
        // ASSERT ends the test at the first difference, where EXPECT could report thousands of
        // pixels.
        ASSERT_EQ(own.pixel(x, y), callers.pixel(x, y)) << x << "," << y;
        painted += own.pixel(x, y) != 0x80808080u;
      }
    EXPECT_GT(painted, 300);
  }
}

TEST(VrxStroke, TheStrokeIsPaintedWithItsFill) {
  // A black-to-white gradient across the buffer shows through the band.
  auto s = redStroke(4);
  s->SetMode(fm_Gradient);
  s->Gradient()->SetColors({0xFF000000u, 0xFFFFFFFFu});
  s->Gradient()->SetStyle(gsLinearH);
  TPolygon32 line = polygon({{0, 10}, {256, 10}}, false);
  raster::Bitmap32 buffer(256, 20);
  s->DrawPolygon(buffer, line);
  for (int x : {0, 64, 128, 200, 255}) {
    const TColor32 p = buffer.pixel(x, 10);
    EXPECT_EQ(raster::alphaOf(p), 255) << x;
    // Grey has equal channels, so green alone gives the level: at x = 64 it should be 64 * 255 /
    // 256, about 63.
    EXPECT_NEAR(raster::greenOf(p), x * 255 / 256, 2) << x;
  }
  // A transparent stroke blends.
  auto faint = redStroke(4);
  faint->SetTransparent(0.5f);
  raster::Bitmap32 white(40, 20, 0xFFFFFFFFu);
  white.setDrawMode(raster::DrawMode::Blend);
  TPolygon32 shortLine = polygon({{0, 10}, {40, 10}}, false);
  faint->DrawPolygon(white, shortLine);
  const TColor32 mixed = white.pixel(20, 10);
  // Red over white leaves the red channel at 255 whatever the mix, so the blending shows in green,
  // which falls halfway from 255 to about 128.
  EXPECT_EQ(raster::redOf(mixed), 255);
  EXPECT_NEAR(raster::greenOf(mixed), 128, 3);
}

}  // namespace
}  // namespace zt::vrx
