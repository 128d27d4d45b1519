/*
 * Pins down how the two snapping grids behave: one pulls points and rectangle edges onto evenly
 * spaced lines, the other pulls angles onto multiples of a step. The rectangle tests share a
 * fixture whose grid sits on a page, because centring and painting take their measures from that
 * page. The angle tests compare the grid with a plain loop over the steps, which serves as the
 * reference answer. Saving, loading, copying and the absence of undo notes are checked for both
 * kinds.
 */
#include "vrx/grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level_classes.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;

// An enabled grid of Size 100, Offset 0 and Magnet 10 on a page.
struct VrxGridRectTest : testing::Test {
  // The page is owned here while the grid is a plain pointer to its child. TearDown destroys the
  // grid before the page member is released.
  VrxOwned<TVrxGraphic2> page = createOwned<TVrxGraphic2>();
  TVrxGridRect* grid = nullptr;
  void SetUp() override {
    grid = create<TVrxGridRect>(page.get());
    // A new grid is centred and disabled. Switching centring off puts the lines on exact multiples
    // of 100, and without enabling it Align would return its input.
    grid->SetCenter(false);
    grid->SetEnable(true);
  }
  void TearDown() override { grid->destroy(); }
};

TEST_F(VrxGridRectTest, ANewGridIsOffAndHidden) {
  auto fresh = createOwned<TVrxGridRect>();
  EXPECT_FALSE(fresh->Enable());
  EXPECT_FALSE(fresh->Visible());
  EXPECT_TRUE(fresh->Center());
  EXPECT_EQ(fresh->Size(), (TFloatPoint{100, 100}));
  EXPECT_FLOAT_EQ(fresh->Magnet(), 10);
  EXPECT_FLOAT_EQ(fresh->Transparent(), 0.6f);
  // 108 is only 8 from the line at 100 and would snap on an enabled grid, so getting it back shows
  // that a disabled grid leaves values alone.
  EXPECT_EQ(fresh->Align(TFloatPoint{108, 251}), (TFloatPoint{108, 251}));
  EXPECT_EQ(fresh->Align(TFloatRect{3, 96, 205, 297}, 1, false), (TFloatRect{3, 96, 205, 297}));
}

TEST_F(VrxGridRectTest, PointsSnapWithinTheMagnet) {
  // Each coordinate is judged on its own: 108 is 8 from 100 and snaps, while 251 is 49 from 300
  // and stays.
  EXPECT_EQ(grid->Align(TFloatPoint{108, 251}), (TFloatPoint{100, 251}));
  EXPECT_EQ(grid->Align(TFloatPoint{111, 295}), (TFloatPoint{111, 300}));
  // At the edge of the magnet: 10 away snaps, a little more does not.
  EXPECT_EQ(grid->Align(TFloatPoint{110, -10}), (TFloatPoint{100, 0}));
  // Both values are 10.5 from the line at 100, one above it and one below.
  EXPECT_EQ(grid->Align(TFloatPoint{110.5f, 89.5f}), (TFloatPoint{110.5f, 89.5f}));
  // Halfway between two lines the even one is nearest.
  grid->SetMagnet(60);
  // 150 / 100 is 1.5 and 250 / 100 is 2.5, and both round to 2, giving 200. The magnet of 60 is
  // needed because the distance is 50.
  EXPECT_EQ(grid->Align(TFloatPoint{150, 250}), (TFloatPoint{200, 200}));
}

TEST_F(VrxGridRectTest, RectangleEdgesSnapByTheHandleDragged) {
  struct Case {
    // Handles count row by row from the top left: 1 to 3 hold the top, 4 and 6 the sides, 7 to 9
    // the bottom. 5 moves the whole rectangle, and 0 and 10 change nothing.
    int corner;
    bool prop;
    TFloatRect in, out;
  };
  // Without proportions the input has each edge near a line, so a row shows exactly which edges
  // its handle may move. In row 5 the left moves by -3 and the top by +4, and the right and bottom
  // follow: 205 to 202, 297 to 301. With proportions a side handle grows the other direction about
  // its middle: in row 4 the left goes from 6 to 0, the width becomes 206, the height 103, and the
  // extra 3 is split into 1.5 above and below.
  const Case cases[] = {
      {1, false, {3, 96, 205, 297}, {0, 100, 205, 297}},
      {2, false, {3, 96, 205, 297}, {3, 100, 205, 297}},
      {3, false, {3, 96, 205, 297}, {3, 100, 200, 297}},
      {4, false, {3, 96, 205, 297}, {0, 96, 205, 297}},
      {5, false, {3, 96, 205, 297}, {0, 100, 202, 301}},  // moved, size kept
      {6, false, {3, 96, 205, 297}, {3, 96, 200, 297}},
      {7, false, {3, 96, 205, 297}, {0, 96, 205, 300}},
      {8, false, {3, 96, 205, 297}, {3, 96, 205, 300}},
      {9, false, {3, 96, 205, 297}, {3, 96, 200, 300}},
      {0, false, {3, 96, 205, 297}, {3, 96, 205, 297}},
      {10, true, {3, 96, 205, 297}, {3, 96, 205, 297}},
      // Keeping proportions (2 : 1).
      {1, true, {0, 4, 200, 104}, {0, 4, 200, 104}},
      {2, true, {0, 4, 200, 104}, {-4, 0, 204, 104}},
      {3, true, {0, 4, 200, 104}, {0, 4, 200, 104}},
      {4, true, {6, 0, 206, 100}, {0, -1.5f, 206, 101.5f}},
      {7, true, {8, 0, 200, 96}, {0, 0, 200, 100}},
      {8, true, {0, 4, 200, 104}, {4, 4, 196, 100}},
      {9, true, {0, 0, 192, 96}, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner << (c.prop ? " prop" : ""));
    // The edges are compared one by one with a small tolerance, since the proportional rows
    // compute a side by multiplying or dividing floats.
    const TFloatRect r = grid->Align(c.in, c.corner, c.prop);
    EXPECT_NEAR(r.left, c.out.left, 1e-4);
    EXPECT_NEAR(r.top, c.out.top, 1e-4);
    EXPECT_NEAR(r.right, c.out.right, 1e-4);
    EXPECT_NEAR(r.bottom, c.out.bottom, 1e-4);
  }
}

TEST_F(VrxGridRectTest, AnEdgeNeverSnapsCloseToItsOppositeEdge) {
  // The top would snap to 100, 5 units from the bottom.
  EXPECT_EQ(grid->Align(TFloatRect{0, 95, 50, 105}, 2, false), (TFloatRect{0, 95, 50, 105}));
  // Just over 10 units away it does.
  EXPECT_EQ(grid->Align(TFloatRect{0, 95, 50, 110.5f}, 2, false), (TFloatRect{0, 100, 50, 110.5f}));
  // Exactly 10 units is still too close: the right edge would go from 5 to 0, which is 10 from the
  // left edge at -10, so it stays.
  EXPECT_EQ(grid->Align(TFloatRect{-10, 0, 5, 50}, 6, false), (TFloatRect{-10, 0, 5, 50}));
}

TEST_F(VrxGridRectTest, ACentredGridSharesTheLeftoverOfTheClientArea) {
  page->SetLocation({0, 0, 750, 420});
  grid->SetCenter(true);
  // 750 leaves 50 after seven cells of 100 and 420 leaves 20 after four. Half of each goes before
  // the first line, giving 25 and 10.
  EXPECT_EQ(grid->Offset(), (TFloatPoint{25, 10}));
  // The lines now run at 25, 125 and so on across, and at 10, 110 and so on down. 130 is 5 from
  // 125, and 0 is exactly 10 from 10, which still snaps.
  EXPECT_EQ(grid->Align(TFloatPoint{130, 0}), (TFloatPoint{125, 10}));
  grid->SetSize({200, 100});
  // The offset follows a new size at once: 750 leaves 150 after three cells of 200, and half of
  // that is 75.
  EXPECT_EQ(grid->Offset(), (TFloatPoint{75, 10}));
  grid->SetCenter(false);
  EXPECT_EQ(grid->Offset(), (TFloatPoint{0, 0}));

  // Clamps, also for values read from a document.
  grid->SetSize({0.5f, 20000});
  EXPECT_EQ(grid->Size(), (TFloatPoint{1, 10000}));
  grid->SetMagnet(0);
  EXPECT_FLOAT_EQ(grid->Magnet(), 1);
  grid->SetTransparent(0.9f);
  EXPECT_FLOAT_EQ(grid->Transparent(), 0.8f);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("TVrxGridRect"));
  note.SetProperty("Size.X", 0.0f, 100.0f);
  note.SetProperty("Magnet", -4.0f, 10.0f);
  ASSERT_TRUE(grid->LoadNote(note, nullptr));
  // The note has no Size.Y, so the default of 100 replaces the 10000 set before, while the stored
  // 0 for Size.X is raised to 1.
  EXPECT_EQ(grid->Size(), (TFloatPoint{1, 100}));
  EXPECT_FLOAT_EQ(grid->Magnet(), 1);
  grid->SetCenter(true);  // no division by zero
  EXPECT_TRUE(std::isfinite(grid->Offset().x));
}

TEST_F(VrxGridRectTest, TheGridIsDrawnAsStippledLines) {
  page->SetLocation({0, 0, 300, 200});
  grid->SetVisible(true);
  raster::Bitmap32 buffer(300, 200, 0xFFFFFFFF);
  grid->Paint(buffer, pf_Bitmap);  // not a corner pass: nothing
  // This pixel lies on a grid line, so it would be tinted if the pass had drawn anything.
  EXPECT_EQ(buffer.pixel(100, 0), 0xFFFFFFFFu);
  grid->Paint(buffer, pf_Corner);
  // Alpha 255 - round(0.6 * 255) = 102 over white: 0x3F gives 178, 0xBF 229,
  // three pixels each, from the top of the line.
  auto red = [&](int x, int y) { return int(raster::redOf(buffer.pixel(x, y))); };
  // Column 0 is a vertical line. Its pattern repeats every 6 pixels, so row 12 starts a dark run,
  // 15 a light one and 18 the next dark one. The tolerance of 2 allows for rounding in the blend.
  EXPECT_NEAR(red(0, 12), 178, 2);
  EXPECT_NEAR(red(0, 14), 178, 2);
  EXPECT_NEAR(red(0, 15), 229, 2);
  EXPECT_NEAR(red(0, 17), 229, 2);
  EXPECT_NEAR(red(0, 18), 178, 2);
  // The second line is blended over the first, so the crossing ends up darker than a single dark
  // dot.
  EXPECT_LT(red(0, 0), 178);  // where two lines cross
  EXPECT_LT(red(100, 50), 255);  // the other vertical lines
  EXPECT_LT(red(200, 50), 255);
  EXPECT_LT(red(50, 100), 255);  // a horizontal line
  EXPECT_EQ(red(50, 50), 255);   // between the lines
  EXPECT_EQ(red(150, 150), 255);
  EXPECT_EQ(raster::alphaOf(buffer.pixel(150, 150)), 255);
}

TEST(VrxGridRect, GridChangesAreNotRecorded) {
  TVrxHistory history;
  auto root = createOwned<TDocumentList>();
  root->Link(&history);
  auto* page = create<TVrxGraphic2>(root.get());
  auto* grid = create<TVrxGridRect>(page);
  auto* angles = create<TVrxGridAngle>(page);
  // Recording starts only after the objects exist, so that their creation adds no notes to the
  // count checked below.
  history.SetEnable(true);
  grid->SetSize({50, 50});
  grid->SetMagnet(4);
  grid->SetCenter(false);
  grid->SetTransparent(0.3f);
  angles->SetStep(15);
  angles->SetNoise(2);
  EXPECT_EQ(history.Count(), 0);
  grid->destroy();
  angles->destroy();
  // The root is linked to the history and is released while the history is still alive.
  root.reset();
}

// The specified search: the first k from 0 to 360 / Step.
float loopAlign(float value, float step, float noise) {
  // A step of zero has no lines to try and must return before the division below.
  if (step == 0) return value;
  // The last line can fall short of 360: a step of 200 gives last = 1, so 200 is the final one.
  const int last = int(std::floor(360.0 / step));
  for (int k = 0; k <= last; ++k) {
    // Multiplying in double keeps the error from building up over many steps; only the result is
    // narrowed to float.
    const double g = double(k) * step;
    // Both comparisons are strict, and the lowest match wins when windows overlap. With step 1 and
    // noise 5 the value 100 gives 96, because 95 + 5 is not greater than 100.
    if (g - noise < value && value < g + noise) return float(g);
  }
  return value;
}

TEST(VrxGridAngle, AnglesSnapStrictlyWithinTheNoise) {
  auto grid = createOwned<TVrxGridAngle>();
  EXPECT_FLOAT_EQ(grid->Align(357), 360);  // the defaults: 90 and 5
  EXPECT_FLOAT_EQ(grid->Align(3), 0);
  EXPECT_FLOAT_EQ(grid->Align(94.9f), 90);
  EXPECT_FLOAT_EQ(grid->Align(95), 95);
  grid->SetStep(45);
  EXPECT_FLOAT_EQ(grid->Align(47), 45);
  EXPECT_FLOAT_EQ(grid->Align(50), 50);
  EXPECT_FLOAT_EQ(grid->Align(5), 5);
  // Exactly 5 away from 0 is outside the window, while -4 on the next line is inside it.
  EXPECT_FLOAT_EQ(grid->Align(-5), -5);
  EXPECT_FLOAT_EQ(grid->Align(-4), 0);
  EXPECT_FLOAT_EQ(grid->Align(362), 360);
  EXPECT_FLOAT_EQ(grid->Align(366), 366);  // past the last step
  grid->SetStep(0);
  EXPECT_FLOAT_EQ(grid->Align(47), 47);

  // The direct search answers what trying every step answers.
  for (const float step : {90.0f, 45.0f, 30.0f, 7.5f, 1.0f, 0.7f, 200.0f}) {
    for (const float noise : {5.0f, 0.5f, 20.0f}) {
      grid->SetStep(step);
      grid->SetNoise(noise);
      // The range reaches below 0 and beyond 360 to cover both ends. A quarter is exact in float,
      // so the values do not drift and land precisely on window edges.
      for (float v = -50; v <= 420; v += 0.25f) {
        ASSERT_EQ(grid->Align(v), loopAlign(v, step, noise)) << "step " << step << " noise " << noise << " v " << v;
      }
    }
  }
  // A tiny step from a document does not mean millions of rounds.
  grid->SetStep(1e-6f);
  grid->SetNoise(5);
  // The first step whose window holds 100 is the one just above 95, since 100 must lie strictly
  // less than 5 beyond it.
  EXPECT_NEAR(grid->Align(100), 95, 1e-3);
  grid->SetNoise(-1);
  // A noise of -1 leaves no window around a step, so even a value that lies on one is returned as
  // it came.
  EXPECT_FLOAT_EQ(grid->Align(100), 100);
}

TEST(VrxGridAngle, GridsAreCopiedAndStored) {
  registerGridClasses();
  auto a = createOwned<TVrxGridAngle>();
  a->SetStep(15);
  auto b = createOwned<TVrxGridAngle>();
  b->Assign(a.get());
  EXPECT_FLOAT_EQ(b->Step(), 15);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(a->SaveNote(note, nullptr));
  EXPECT_EQ(note.GetProperty("Step", ""), "15");
  // Noise still has its default of 5 and is not written. The "none" is only the fallback given to
  // GetProperty, and loading below restores the 5.
  EXPECT_EQ(note.GetProperty("Noise", "none"), "none");
  auto c = createOwned<TVrxGridAngle>();
  ASSERT_TRUE(c->LoadNote(note, nullptr));
  EXPECT_FLOAT_EQ(c->Step(), 15);
  EXPECT_FLOAT_EQ(c->Noise(), 5);

  auto r = createOwned<TVrxGridRect>();
  r->SetSize({40, 30});
  r->SetCenter(false);
  TVrxXml rectXml;
  TVrxXmlNote rectNote(rectXml.setRoot("Root"));
  ASSERT_TRUE(r->SaveNote(rectNote, nullptr));
  auto s = createOwned<TVrxGridRect>();
  ASSERT_TRUE(s->LoadNote(rectNote, nullptr));
  // Size and Center differ from their defaults, so finding them in the second grid shows that they
  // went through the note.
  EXPECT_EQ(s->Size(), (TFloatPoint{40, 30}));
  EXPECT_FALSE(s->Center());
  EXPECT_FALSE(s->Visible());
  auto t = createOwned<TVrxGridRect>();
  t->Assign(r.get());
  EXPECT_EQ(t->Size(), (TFloatPoint{40, 30}));
}

}  // namespace
}  // namespace zt::vrx
