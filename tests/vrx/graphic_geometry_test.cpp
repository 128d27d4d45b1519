/*
 * Checks how a graphic derives its rectangles and corner points from one stored Location. Border
 * leads outward to Position, margin inward to Client, and the angle turns the corners about the
 * centre of Position. Setters on the outer or inner rectangle work back to Location, and an
 * anchored corner makes a resize or turn move it. The tests also follow these values through
 * update levels, undo, copying and XML, where the corners have to be recomputed to match.
 */
#include "vrx/graphic_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "graphic_classes.h"
#include "level_classes.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;
using test::TProbeGraphic;
using test::TRootGraphic;

// The root holds a pointer to the history, so it has to go first; the destructor spells out that
// order.
struct Document {
  TVrxHistory history;
  VrxOwned<TDocumentList> root;
  Document() {
    root = createOwned<TDocumentList>();
    root->Link(&history);
  }
  ~Document() { root.reset(); }
};

// Corner points come from sines and cosines in float, so they are compared within a tolerance, not
// exactly.
void expectPoint(TFloatPoint actual, TFloatPoint expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST(VrxGeometry, PositionAndClientFollowFromBorderAndMargin) {
  auto g = createOwned<TVrxGraphic2>();
  const TFloatRect square{0, 0, 100, 100};
  EXPECT_EQ(g->Location(), square);
  EXPECT_EQ(g->Position(), square);
  EXPECT_EQ(g->Client(), square);

  // Position is Location widened by the border, so asking for a Position of 0 to 100 with a border
  // of 5 stores a Location of 5 to 95. A disabled border counts as zero.
  g->SetBorder({5, 5, 5, 5});
  g->SetPosition(square);
  EXPECT_EQ(g->Location(), (TFloatRect{5, 5, 95, 95}));
  EXPECT_EQ(g->Position(), square);
  g->SetBorderEnable(false);
  g->SetPosition(square);
  EXPECT_EQ(g->Location(), square);

  // The margin is left, top, right, bottom: the client ends at 100 - 30 = 70 and 100 - 40 = 60.
  // SetClient goes the other way, so the right edge becomes 10 + 30 = 40 and the bottom 10 + 40 =
  // 50.
  g->SetMargin({10, 20, 30, 40});
  EXPECT_EQ(g->Client(), (TFloatRect{10, 20, 70, 60}));
  g->SetClient({0, 0, 10, 10});
  EXPECT_EQ(g->Location(), (TFloatRect{-10, -20, 40, 50}));
  g->SetClientWidth(20);
  EXPECT_EQ(g->Location(), (TFloatRect{-10, -20, 50, 50}));
  // The proportions are width over height and height over width: the client is 20 by 10, giving 2
  // and 0.5.
  EXPECT_EQ(g->ClientProp(), (TFloatPoint{2, 0.5f}));
  g->SetMarginEnable(false);
  EXPECT_EQ(g->Client(), g->Location());

  // Clamping.
  g->SetLocation({0, 0, 20000, 50});
  EXPECT_EQ(g->Location(), (TFloatRect{0, 0, 10000, 50}));
  g->SetBorderEnable(true);
  g->SetBorder({-3, 0, 0, 20000});
  EXPECT_EQ(g->Border(), (TFloatRect{0, 0, 0, 10000}));
  // With a width of 0 the second ratio would divide by zero, so it is given as 1; the first is
  // simply 0 / 50.
  g->SetLocation({0, 0, 0, 50});
  EXPECT_EQ(g->LocationProp(), (TFloatPoint{0, 1}));
}

TEST(VrxGeometry, LocalRectanglesMoveToTheOrigin) {
  TFloatRect position{10, 20, 110, 70}, location{15, 25, 105, 65}, client{20, 30, 100, 60};
  // The rectangles are changed in place: the old left and top of the outer one, here 10 and 20,
  // are subtracted from all three. LocalLocation then does the same with the remaining offset of 5
  // and 5.
  TVrxGraphic2::LocalPosition(position, location, client);
  EXPECT_EQ(position, (TFloatRect{0, 0, 100, 50}));
  EXPECT_EQ(location, (TFloatRect{5, 5, 95, 45}));
  EXPECT_EQ(client, (TFloatRect{10, 10, 90, 40}));
  TVrxGraphic2::LocalLocation(location, client);
  EXPECT_EQ(location, (TFloatRect{0, 0, 90, 40}));
  EXPECT_EQ(client, (TFloatRect{5, 5, 85, 35}));
}

TEST(VrxGeometry, MovesResizesAndTurnsEndTheirUpdatesWithTheirLevels) {
  auto g = createOwned<TProbeGraphic>();
  // Clearing drops whatever creation logged. Each setter below must then end in exactly one
  // Change, with the level its kind of change calls for.
  g->levels.clear();
  g->SetLocation({10, 0, 110, 100});  // moved
  g->SetLocation({10, 0, 120, 100});  // resized
  g->SetAngle(30);                    // turned
  g->SetBorder({1, 1, 1, 1});         // the frame changed
  EXPECT_EQ(g->levels, (std::vector<int>{kUpdateMove, kUpdateRebuild, kUpdateRedraw, kUpdateRebuild}));
  g->levels.clear();
  g->SetLocation({10, 0, 120, 100});  // the same rectangle: nothing
  // The angle is normalised before it is compared, so 390 equals the current 30 and causes no
  // update.
  g->SetAngle(390);                   // 30 again
  EXPECT_TRUE(g->levels.empty());
}

TEST(VrxGeometry, AnglesAreKeptInZeroTo360) {
  auto g = createOwned<TProbeGraphic>();
  g->SetAngle(-90);
  EXPECT_FLOAT_EQ(g->Angle(), 270);
  g->levels.clear();
  g->SetAngle(270);
  EXPECT_TRUE(g->levels.empty());
  // The upper end is excluded: 360 is kept as 0, and 725 loses two full turns to become 5.
  g->SetAngle(360);
  EXPECT_FLOAT_EQ(g->Angle(), 0);
  g->SetAngle(725);
  EXPECT_FLOAT_EQ(g->Angle(), 5);
}

TEST(VrxGeometry, CornersOfAnUnturnedGraphic) {
  auto g = createOwned<TVrxGraphic3>();
  g->SetLocation({10, 20, 110, 70});
  // Corners 0 to 8 run row by row through a 3 by 3 grid, with 4 as the centre. Point 9 is the
  // handle, 35 above the middle of the top edge. Without a border, CornerLocation gives the same
  // points.
  const TFloatPoint expected[10] = {{10, 20}, {60, 20}, {110, 20}, {10, 45},      {60, 45},
                                    {110, 45}, {10, 70}, {60, 70}, {110, 70}, {60, 20 - 35}};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    expectPoint(g->GetCornerPosition(i), expected[i]);
    expectPoint(g->CornerLocation()[i], expected[i]);
  }
  EXPECT_EQ(g->BoundPosition(), (TFloatRect{10, 20, 110, 70}));
  EXPECT_THROW(g->GetCornerPosition(10), std::out_of_range);

  // The handle keeps 35 screen pixels: at a view scale of 2 it is 17.5 view
  // units above the top.
  auto root = createOwned<TRootGraphic>();
  // The two scales differ to show which one counts: the handle uses the horizontal one, 35 / 2 =
  // 17.5, where the vertical one would give 8.75.
  root->scale = {2, 4};
  auto zoomed = createOwned<TVrxGraphic3>(root.get());
  zoomed->UpdateCorners();
  expectPoint(zoomed->GetCornerPosition(9), {50, -17.5f});
}

TEST(VrxGeometry, CornersOfATurnedGraphic) {
  auto g = createOwned<TVrxGraphic3>();
  g->SetLocation({10, 20, 110, 70});
  g->SetAngle(90);
  // Counter-clockwise on the screen about the centre (60, 45): the top edge
  // becomes the left one, from bottom to top.
  const TFloatPoint expected[10] = {{35, 95}, {35, 45}, {35, -5}, {60, 95}, {60, 45},
                                    {60, -5}, {85, 95}, {85, 45}, {85, -5}, {0, 45}};
  // Corner 0 lies at (-50, -25) from the centre, which a turn of 90 takes to (-25, 50), hence (35,
  // 95).
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    expectPoint(g->GetCornerPosition(i), expected[i]);
  }
  // The handle at x = 0 is left out of the bound, which starts at 35.
  const TFloatRect bound = g->BoundPosition();
  EXPECT_NEAR(bound.left, 35, 1e-3);
  EXPECT_NEAR(bound.top, -5, 1e-3);
  EXPECT_NEAR(bound.right, 85, 1e-3);
  EXPECT_NEAR(bound.bottom, 95, 1e-3);

  // 30 degrees: corner 2 of a box about its centre, by the formula.
  g->SetLocation({0, 0, 100, 50});
  g->SetAngle(30);
  const double a = 30 * 3.14159265358979323846 / 180;
  // With y pointing down, a counter-clockwise turn adds dy·sin to x and subtracts dx·sin from y.
  // Corner 2 is at (50, -25) from the centre and lands near (80.80, -21.65).
  const double x = 50 + 50 * std::cos(a) + (-25) * std::sin(a);
  const double y = 25 - 50 * std::sin(a) + (-25) * std::cos(a);
  expectPoint(g->GetCornerPosition(2), {float(x), float(y)});
}

TEST(VrxGeometry, WithABorderTheLocationCornersLieInsideThePositionOnes) {
  auto g = createOwned<TVrxGraphic3>();
  g->SetBorder({10, 10, 10, 10});
  g->SetLocation({0, 0, 100, 50});
  expectPoint(g->GetCornerPosition(0), {-10, -10});
  expectPoint(g->CornerLocation()[0], {0, 0});
  expectPoint(g->CornerLocation()[8], {100, 50});
  g->SetAngle(180);
  // Turned half about the Position's centre (50, 25): the Location keeps its
  // place inside the band.
  expectPoint(g->GetCornerPosition(0), {110, 60});
  expectPoint(g->CornerLocation()[0], {100, 50});
  expectPoint(g->CornerLocation()[8], {0, 0});
}

TEST(VrxGeometry, AnAnchoredCornerStaysWhereItWas) {
  auto g = createOwned<TVrxGraphic3>();
  g->SetCornerAlign(8);
  expectPoint(g->CornerAligned(), {100, 100});
  // With the bottom right corner held, halving the width moves the left edge to 50 instead of the
  // right one.
  g->SetLocationWidth(50);
  EXPECT_EQ(g->Location(), (TFloatRect{50, 0, 100, 100}));
  EXPECT_EQ(g->CornerAlign(), 8);

  // A turn about the centre moves the Location so corner 8 stays.
  g->SetAngle(90);
  expectPoint(g->GetCornerPosition(8), {100, 100});
  // An index outside the corners switches the anchor off.
  g->SetCornerAlign(42);
  EXPECT_EQ(g->CornerAlign(), TVrxGraphic3::kNoCorner);
}

TEST(VrxGeometry, ALocationChangeIsOneUndoStepAlsoWithAnAnchor) {
  Document doc;
  auto* g = create<TVrxGraphic3>(doc.root.get());
  doc.history.SetEnable(true);
  g->SetLocation({10, 10, 60, 60});
  ASSERT_EQ(doc.history.Count(), 1);
  doc.history.Undo();
  EXPECT_EQ(g->Location(), (TFloatRect{0, 0, 100, 100}));
  expectPoint(g->GetCornerPosition(8), {100, 100});  // the corners follow
  doc.history.Redo();
  EXPECT_EQ(g->Location(), (TFloatRect{10, 10, 60, 60}));

  g->SetCornerAlign(8);
  g->SetLocationWidth(20);
  // The count went from 1 to 2 for two calls, so choosing the anchor is no undo step; only the
  // resize is.
  ASSERT_EQ(doc.history.Count(), 2);
  EXPECT_EQ(g->Location(), (TFloatRect{40, 10, 60, 60}));
  doc.history.Undo();
  EXPECT_EQ(g->Location(), (TFloatRect{10, 10, 60, 60}));

  // A turn of an anchored graphic moves it, in the same step.
  g->SetAngle(90);
  ASSERT_EQ(doc.history.Count(), 2);
  const TFloatRect turned = g->Location();
  EXPECT_NE(turned, (TFloatRect{10, 10, 60, 60}));
  doc.history.Undo();
  EXPECT_FLOAT_EQ(g->Angle(), 0);
  EXPECT_EQ(g->Location(), (TFloatRect{10, 10, 60, 60}));
  doc.history.Redo();
  EXPECT_FLOAT_EQ(g->Angle(), 90);
  EXPECT_EQ(g->Location(), turned);
}

TEST(VrxGeometry, CopiesAndDocumentsKeepTheGeometry) {
  registerGraphicClasses();
  registerGraphicGeometryClasses();
  auto a = createOwned<TVrxGraphic3>();
  a->SetLocation({1, 2, 30, 40});
  a->SetBorder({1, 1, 2, 2});
  a->SetMarginEnable(false);
  a->SetAngle(45);
  auto b = createOwned<TVrxGraphic3>();
  b->Assign(a.get());
  EXPECT_EQ(b->Location(), a->Location());
  EXPECT_EQ(b->Border(), a->Border());
  EXPECT_FALSE(b->MarginEnable());
  EXPECT_FLOAT_EQ(b->Angle(), 45);

  TVrxXml xml;
  TVrxXmlNote root(xml.setRoot("Root"));
  ASSERT_TRUE(a->SaveNote(root, nullptr));
  // Saving renames the element to the class name.
  EXPECT_EQ(root.Name(), "TVrxGraphic3");
  EXPECT_EQ(root.GetProperty("Angle", 0.0f), 45.0f);
  auto c = createOwned<TVrxGraphic3>();
  ASSERT_TRUE(c->LoadNote(root, nullptr));
  EXPECT_EQ(c->Location(), a->Location());
  EXPECT_EQ(c->Border(), a->Border());
  EXPECT_FLOAT_EQ(c->Angle(), 45);
  // The corners are derived, not merely copied, so this fails if loading sets angle and Location
  // without recomputing them.
  for (int i = 0; i < 10; ++i) expectPoint(c->GetCornerPosition(i), a->GetCornerPosition(i));

  // A fresh graphic writes no geometry; a location of 0, 0, 100, 50 only its
  // bottom.
  TVrxXml fresh;
  TVrxXmlNote note(fresh.setRoot("Root"));
  auto d = createOwned<TVrxGraphic3>();
  // Each edge is compared with its own default of 0, 0, 100, 100, so only the bottom differs and
  // is written. "none" is the fallback for an absent property.
  d->SetLocation({0, 0, 100, 50});
  ASSERT_TRUE(d->SaveNote(note, nullptr));
  EXPECT_EQ(note.GetProperty("Location.Y2", ""), "50");
  EXPECT_EQ(note.GetProperty("Location.X2", "none"), "none");
  EXPECT_EQ(note.GetProperty("Border.X1", "none"), "none");
}

}  // namespace
}  // namespace zt::vrx
