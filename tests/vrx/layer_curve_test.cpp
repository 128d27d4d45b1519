/*
 * Checks how a curve layer turns clusters of points into lines, and how its client box, dragging,
 * undo, handles and XML form follow from those points. The rule for which clusters are drawn is
 * tested twice: on the polygon that BuildCurve returns, and through hit tests on a layer. Tests of
 * editing mostly start from CurveScene, a seven-point curve already selected in a view, while
 * others put a bare curve on the page of a LayerScene. Undo tests switch the history on only after
 * this setup, so the steps they undo are their own.
 */
#include "vrx/layer_curve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_fixtures.h"
#include "vrx/stroke.h"

namespace zt::vrx {
namespace {

using test::LayerScene;
using test::TTestView;
using Cluster = std::vector<TFloatPoint>;

// Reads a vertex back as float. The layer holds fixed-point coordinates, so callers compare with a
// tolerance, and at() throws on a wrong index instead of reading past the end.
TFloatPoint pointOf(const TVrxLayerCurve& curve, int cluster, int vertex) {
  return raster::toFloat(curve.Polygon().at(static_cast<std::size_t>(cluster)).at(static_cast<std::size_t>(vertex)));
}

// The default tolerance absorbs rounding between fixed and float. Ends of flattened curves are
// compared with a wider 0.01.
void expectPoint(TFloatPoint actual, TFloatPoint expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

raster::FixedPolygon fixedOf(const std::vector<Cluster>& clusters) {
  raster::FixedPolygon out;
  for (const Cluster& c : clusters) {
    raster::FixedContour contour;
    for (const TFloatPoint& p : c) contour.push_back(raster::toFixed(p));
    out.push_back(contour);
  }
  return out;
}

// Builds a zigzag, so neighbouring points differ in both x and y. A count of 4 gives (0, 0), (10,
// 30), (20, 0), (30, 30).
Cluster pointsAlong(int count) {
  Cluster out;
  for (int i = 0; i < count; ++i) out.push_back({10.0f * i, (i % 2) ? 30.0f : 0.0f});
  return out;
}

TEST(VrxLayerCurve, EachModeDrawsOnlyClustersThatFitItsRule) {
  struct Case {
    TVrxLayerCurveMode mode;
    std::vector<int> counts;  // points per cluster
    std::vector<int> drawn;   // the clusters that become lines
  };
  // The counts that fit agree with whole segments: 4 and 7 are 3n + 1 for the cubic Bezier, 4 and
  // 6 are 2n + 2 for the cubic spline, 3 is 2n + 1 for the quadratic Bezier. The quadratic spline
  // takes 3 and 4 but not 2. A misfit drops only its own cluster.
  const Case cases[] = {
      {lcm_CubicBezier, {5}, {}},
      {lcm_CubicBezier, {4}, {0}},
      {lcm_CubicBezier, {7}, {0}},
      {lcm_CubicBezier, {4, 5, 7}, {0, 2}},
      {lcm_CubicSpline, {4}, {0}},
      {lcm_CubicSpline, {5}, {}},
      {lcm_CubicSpline, {6}, {0}},
      {lcm_QuadraticBezier, {3}, {0}},
      {lcm_QuadraticBezier, {4}, {}},
      {lcm_QuadraticSpline, {2}, {}},
      {lcm_QuadraticSpline, {3, 4}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.counts.size() << " clusters");
    std::vector<Cluster> clusters;
    for (int count : c.counts) clusters.push_back(pointsAlong(count));
    const raster::FixedPolygon lines = TVrxLayerCurve::BuildCurve(fixedOf(clusters), c.mode);
    // Each drawn cluster is a line of its own from its first to its last point.
    ASSERT_EQ(lines.size(), c.drawn.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Cluster& source = clusters[static_cast<std::size_t>(c.drawn[i])];
      ASSERT_GE(lines[i].size(), 2u);
      expectPoint(raster::toFloat(lines[i].front()), source.front(), 0.01f);
      expectPoint(raster::toFloat(lines[i].back()), source.back(), 0.01f);
    }
  }
  // Two cubic segments pass through the on-curve point between them.
  const Cluster seven = pointsAlong(7);
  const raster::FixedPolygon two = TVrxLayerCurve::BuildCurve(fixedOf({seven}), lcm_CubicBezier);
  ASSERT_EQ(two.size(), 1u);
  // The joint is seven[3], at (30, 30). Searching the whole line keeps the check independent of
  // how many steps a segment is split into, as long as the joint itself is one of the vertices.
  bool throughMiddle = false;
  for (const auto& p : two[0]) {
    const TFloatPoint f = raster::toFloat(p);
    throughMiddle = throughMiddle || (std::fabs(f.x - seven[3].x) < 0.01f && std::fabs(f.y - seven[3].y) < 0.01f);
  }
  EXPECT_TRUE(throughMiddle);
  // Flat keeps the points.
  EXPECT_EQ(TVrxLayerCurve::BuildCurve(fixedOf({seven}), lcm_Flat), fixedOf({seven}));
}

// Seven points make two cubic segments: 0, 3 and 6 lie on the curve, the others are control
// points. Their box is (100, 80) to (220, 120), which the client checks rely on. Selecting the
// curve alone puts it in polygon drag mode, without which its vertex handles would not answer.
struct CurveScene : LayerScene {
  TVrxLayerCurve* curve = nullptr;
  CurveScene() {
    curve = create<TVrxLayerCurve>(page);
    curve->setClusters({{{100, 100}, {120, 80}, {140, 80}, {160, 100}, {180, 120}, {200, 120}, {220, 100}}});
    curve->SetMode(lcm_CubicBezier);
    view->SelectLayer(curve, false);
  }
};

TEST(VrxLayerCurve, TheStrokeDrawsOnlyClustersThatFit) {
  struct Case {
    TVrxLayerCurveMode mode;
    int points;
    bool drawn;
  };
  const Case cases[] = {{lcm_Flat, 2, true}, {lcm_CubicBezier, 5, false}, {lcm_CubicBezier, 4, true},
                        {lcm_QuadraticBezier, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.points << " points");
    LayerScene scene;
    auto* curve = create<TVrxLayerCurve>(scene.page);
    EXPECT_TRUE(curve->Fill()->Enable());
    EXPECT_EQ(curve->Fill()->Solid(), TVrxLayerCurve::kDefaultColor);
    Cluster cluster;
    // Spreads the points evenly from x = 100 to x = 200 at y = 100, so a drawn curve covers the
    // probe at (150, 100) in each mode. The division needs at least two points.
    for (int i = 0; i < c.points; ++i) cluster.push_back({100.0f + 100.0f * i / (c.points - 1), 100});
    curve->SetMode(c.mode);
    curve->setClusters({cluster});
    // The pen of 1 leaves a margin of 1 / 1.2 + 1 around the points.
    EXPECT_NEAR(curve->Margin().left, 1 / 1.2f + 1, 1e-5);
    EXPECT_EQ(curve->BufferHitTest(TFloatPoint{150, 100}), c.drawn);
    // The rectangle is the whole page, so a miss here means that the cluster left nothing to hit,
    // not that the probe was off the line.
    EXPECT_EQ(curve->BufferHitTest(TFloatRect{0, 0, 400, 300}), c.drawn);
  }
}

TEST(VrxLayerCurve, TheClientFollowsThePoints) {
  CurveScene scene;
  EXPECT_EQ(scene.curve->DragMode(), ldm_Polygon);
  EXPECT_EQ(scene.curve->Client(), (TFloatRect{100, 80, 220, 120}));
  // Resizing the layer stretches the curve into the new client.
  scene.curve->SetClient({100, 80, 340, 200});
  // The client grows from 120 x 40 to 240 x 120 with its top left corner fixed, so x distances
  // double and y distances triple. Point 3 goes from (160, 100) to (100 + 60 * 2, 80 + 20 * 3) =
  // (220, 140).
  expectPoint(pointOf(*scene.curve, 0, 3), {160 * 2 - 100, 100 * 3 - 80 * 2});
  expectPoint(pointOf(*scene.curve, 0, 6), {340, 140});
  expectPoint(pointOf(*scene.curve, 0, 1), {140, 80});
}

TEST(VrxLayerCurve, DraggingAnOnCurvePointTakesItsControlPointsAlong) {
  struct Case {
    int vertex;
    std::vector<int> followers;
  };
  // An inner on-curve point takes a control point on each side, an end point has just one
  // neighbour to take, and a control point such as 2 moves alone.
  const Case cases[] = {{3, {2, 4}}, {0, {1}}, {6, {5}}, {2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.vertex);
    // A new scene for each case keeps one drag from shifting the start points of the next.
    CurveScene scene;
    scene.history.SetEnable(true);
    std::vector<TFloatPoint> before;
    for (int v = 0; v < 7; ++v) before.push_back(pointOf(*scene.curve, 0, v));
    const TFloatPoint from = scene.curve->ViewToScreen(before[static_cast<std::size_t>(c.vertex)]);
    scene.press(from);
    EXPECT_EQ(scene.curve->DragCorner(), kCornerVertex);
    scene.move({from.x + 4, from.y + 6});
    // Offsets count from the press, not from the previous move: the result must be (5, 10), not
    // the sum (9, 16).
    scene.move({from.x + 5, from.y + 10});
    scene.release({from.x + 5, from.y + 10});
    for (int v = 0; v < 7; ++v) {
      const bool moves = v == c.vertex || std::count(c.followers.begin(), c.followers.end(), v) > 0;
      const TFloatPoint b = before[static_cast<std::size_t>(v)];
      expectPoint(pointOf(*scene.curve, 0, v), moves ? TFloatPoint{b.x + 5, b.y + 10} : b);
    }
    // The client is the points' box again once the drag has ended.
    const TFloatRect box = scene.curve->pointsBound();
    EXPECT_EQ(scene.curve->Client(), box);

    // One undo takes back the whole gesture, followers included, although it had two moves.
    scene.history.Undo();
    for (int v = 0; v < 7; ++v) expectPoint(pointOf(*scene.curve, 0, v), before[static_cast<std::size_t>(v)]);
    scene.history.Redo();
    expectPoint(pointOf(*scene.curve, 0, c.vertex),
                {before[static_cast<std::size_t>(c.vertex)].x + 5, before[static_cast<std::size_t>(c.vertex)].y + 10});
  }
}

TEST(VrxLayerCurve, DraggingBesideThePointsMovesTheWholeCurveAndUndoMovesItBack) {
  CurveScene scene;
  scene.curve->SetHitAlpha(false);
  scene.history.SetEnable(true);
  const TFloatPoint first = pointOf(*scene.curve, 0, 0);
  const TFloatPoint last = pointOf(*scene.curve, 0, 6);
  // This point lies inside the client box but more than 5 away in x or y from each vertex, so no
  // handle catches the press and the drag moves the layer by (20, -10).
  scene.press({150, 110});
  scene.move({160, 105});
  scene.move({170, 100});
  scene.release({170, 100});
  expectPoint(pointOf(*scene.curve, 0, 0), {first.x + 20, first.y - 10});
  expectPoint(pointOf(*scene.curve, 0, 6), {last.x + 20, last.y - 10});
  EXPECT_EQ(scene.curve->Client(), (TFloatRect{120, 70, 240, 110}));
  scene.history.Undo();
  expectPoint(pointOf(*scene.curve, 0, 0), first);
  expectPoint(pointOf(*scene.curve, 0, 6), last);
  EXPECT_EQ(scene.curve->Client(), (TFloatRect{100, 80, 220, 120}));
}

TEST(VrxLayerCurve, MovePointsAddsTheOffsetAndUndoTakesItBack) {
  LayerScene scene;
  auto* curve = create<TVrxLayerCurve>(scene.page);
  curve->setClusters({{{0, 0}, {10, 10}}, {{50, 50}, {60, 40}}});
  scene.history.SetEnable(true);
  curve->MovePoints(1, {5, -5});
  expectPoint(pointOf(*curve, 1, 0), {55, 45});
  expectPoint(pointOf(*curve, 0, 1), {10, 10});
  // Index -1 addresses all clusters. Cluster 1 already stands at (55, 45) and (65, 35), so its
  // last point ends at (66, 37).
  curve->MovePoints(-1, {1, 2});
  expectPoint(pointOf(*curve, 0, 0), {1, 2});
  expectPoint(pointOf(*curve, 1, 1), {66, 37});
  EXPECT_EQ(curve->Client(), (TFloatRect{1, 2, 66, 47}));
  // The two calls are separate history steps, so two undos are needed, and the single redo below
  // brings back only the first move.
  scene.history.Undo();
  scene.history.Undo();
  expectPoint(pointOf(*curve, 1, 0), {50, 50});
  expectPoint(pointOf(*curve, 0, 0), {0, 0});
  scene.history.Redo();
  expectPoint(pointOf(*curve, 1, 0), {55, 45});
}

TEST(VrxLayerCurve, ModeIsRecorded) {
  CurveScene scene;
  // Switched on after CurveScene has set the cubic Bezier, which is therefore the mode that undo
  // returns to.
  scene.history.SetEnable(true);
  scene.curve->SetMode(lcm_QuadraticSpline);
  scene.history.Undo();
  EXPECT_EQ(scene.curve->Mode(), lcm_CubicBezier);
  scene.history.Redo();
  EXPECT_EQ(scene.curve->Mode(), lcm_QuadraticSpline);
}

TEST(VrxLayerCurve, ControlPointsAnswerOnlyWhileThePointsAreEdited) {
  CurveScene scene;
  // Point 4 is a control point at (180, 120). Its handle answers while the curve is selected and
  // stops once deselecting sets the drag mode to none.
  const TFloatPoint point = scene.curve->ViewToScreen(pointOf(*scene.curve, 0, 4));
  EXPECT_EQ(scene.curve->HitTest(point, htf_Corner), TTestView::kCursorBase + kCornerVertex);
  scene.view->DeSelectLayer(scene.curve, true);
  EXPECT_EQ(scene.curve->HitTest(point, htf_Corner), crNone);
  scene.curve->SetHitAlpha(false);
  // With hit alpha off, a point inside the client box answers with the cursor of handle 0, while x
  // = 300 lies beyond the right edge at 220.
  EXPECT_EQ(scene.curve->HitTest({150, 100}, htf_Bitmap), TTestView::kCursorBase);
  EXPECT_EQ(scene.curve->HitTest({300, 100}, htf_Bitmap), crNone);
}

TEST(VrxLayerCurve, PaintsAHandleOnEveryPointAndOnlyTheArmsOfABezier) {
  CurveScene scene;
  // Starts opaque white, so a pixel that still reads white was not painted.
  raster::Bitmap32 target(400, 300, 0xFFFFFFFF);
  scene.curve->Paint(target, pf_Corner);
  const auto& painted = scene.view->corners[kCornerVertex].painted;
  ASSERT_EQ(painted.size(), 7u);
  // Handles are recorded in screen points. They equal the layer's points here because the test
  // view has shift 0 and scale 1.
  expectPoint(painted[3], pointOf(*scene.curve, 0, 3));
  // The arm from point 0 (100, 100) to point 1 (120, 80) is drawn in the
  // stroke of handle 11; the line between the control points 1 and 2
  // (y = 80) is not.
  EXPECT_EQ(target.pixel(110, 90), 0xFF000000u | (kCornerVertex + 1));
  EXPECT_EQ(target.pixel(130, 80), 0xFFFFFFFFu);
}

TEST(VrxLayerCurve, TheCurveReadsBackAtItsSize) {
  LayerScene scene;
  auto* curve = create<TVrxLayerCurve>(scene.page);
  // The fractions are halves, quarters and eighths, which binary numbers hold exactly, so both the
  // texts and the reloaded polygon can be compared without a tolerance.
  curve->setClusters({{{10.5f, 20.25f}, {30, 40}}, {{1000.125f, -5}, {7, 8}, {9, 10}}});
  curve->SetMode(lcm_QuadraticSpline);
  TVrxXml xml;
  ASSERT_TRUE(curve->Save(xml, nullptr));
  const auto clusters = xml.root().childElements();
  std::vector<std::string> texts;
  for (const auto& child : clusters)
    if (child.nameView() == "Cluster") texts.push_back(child.text());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "10.5;20.25;30;40");
  EXPECT_EQ(texts[1], "1000.125;-5;7;8;9;10");

  auto* copy = create<TVrxLayerCurve>(scene.page);
  ASSERT_TRUE(copy->Load(xml, nullptr));
  EXPECT_EQ(copy->Polygon(), curve->Polygon());
  EXPECT_EQ(copy->Mode(), lcm_QuadraticSpline);
  EXPECT_EQ(copy->Client(), curve->Client());
}

TEST(VrxLayerCurve, AClusterOfAnOddCountOfNumbersStaysEmpty) {
  TVrxXml xml;
  // An odd count leaves a coordinate without a partner, so the whole cluster is emptied, yet it
  // keeps its place and later indices do not shift. A comma reads as a decimal sign: "4,5;6;7;8"
  // is (4.5, 6), (7, 8). The Other element is skipped, which leaves three clusters.
  auto root = xml.setRoot("TVrxLayerCurve");
  root.appendChild("Cluster").setText("1;2;3");
  root.appendChild("Cluster").setText("4,5;6;7;8");
  root.appendChild("Other").setText("9;9");
  root.appendChild("Cluster").setText("");
  LayerScene scene;
  auto* curve = create<TVrxLayerCurve>(scene.page);
  ASSERT_TRUE(curve->Load(xml, nullptr));
  ASSERT_EQ(curve->Polygon().size(), 3u);
  EXPECT_TRUE(curve->Polygon()[0].empty());
  ASSERT_EQ(curve->Polygon()[1].size(), 2u);
  expectPoint(pointOf(*curve, 1, 0), {4.5f, 6});
  expectPoint(pointOf(*curve, 1, 1), {7, 8});
  EXPECT_TRUE(curve->Polygon()[2].empty());
}

}  // namespace
}  // namespace zt::vrx
