/*
 * Drives bitmap layers through a scene made of a page, a view and an undo history, and checks
 * geometry, hit tests, mouse drags, painting and storage. Most drag tests select a layer, read a
 * handle's place from CornerPosition(), then press, move and release there. The selection decides
 * the drag mode, so it has to be set before the press. While the mouse is down the content is
 * re-projected, and the release renders it at its new size. Handle h belongs to corner point h -
 * 1, and handle 0 stands for the body.
 */
#include "vrx/layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layer_fixtures.h"
#include "platform/raster/resamplers.h"
#include "vrx/collections.h"
#include "vrx/effect_frame.h"
#include "vrx/effects.h"
#include "vrx/filter_mask.h"
#include "vrx/grid.h"

namespace zt::vrx {

namespace test {

// Content: transparent except one pixel of the content bitmap.
class TDotLayer : public TVrxLayerBitmap {
  ZT_VRX_CLASS(TDotLayer, TVrxLayerBitmap)

  int dotX = 50, dotY = 50;
  // Tests change the colour or the place after creation, so the layer has to be rendered again
  // before the new dot shows.
  TColor32 dot = 0xFF00FF00;

 protected:
  void DrawContent(const TFloatRect&, const TFloatRect&) override {
    // The default dot at (50, 50) lies outside a bitmap that is only 50 high, so a dot beyond the
    // edge is skipped instead of written out of bounds.
    if (dotX >= 0 && dotX < mBitmap.width() && dotY >= 0 && dotY < mBitmap.height()) mBitmap.pixel(dotX, dotY) = dot;
  }
};

}  // namespace test

namespace {

using test::LayerScene;
using test::TDotLayer;
using test::TTestView;

// Compares each side on its own, so a failure names the side that is off; the tolerance absorbs
// float rounding from turning and scaling.
void expectRect(const TFloatRect& actual, const TFloatRect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.left, expected.left, tolerance) << "left";
  EXPECT_NEAR(actual.top, expected.top, tolerance) << "top";
  EXPECT_NEAR(actual.right, expected.right, tolerance) << "right";
  EXPECT_NEAR(actual.bottom, expected.bottom, tolerance) << "bottom";
}

void expectPoint(TFloatPoint actual, TFloatPoint expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

TFloatPoint plus(TFloatPoint a, TFloatPoint b) { return {a.x + b.x, a.y + b.y}; }

TEST(VrxLayer, ANewLayerJoinsItsPageAndRendersItsContent) {
  LayerScene scene;
  // Set before the layer exists, because the new layer's buffer is expected to have the same
  // resampler kind as soon as it is created.
  scene.view->buffer.setResampler(std::make_unique<raster::LinearResampler>());
  auto* layer = create<TVrxLayerBitmap>(scene.page);
  EXPECT_EQ(layer->Owner(), scene.page->layers);
  EXPECT_EQ(scene.page->layers->IndexOf(layer), 0);
  EXPECT_EQ(layer->Page(), scene.page);
  EXPECT_EQ(layer->View(), scene.view);
  EXPECT_EQ(layer->Buffer().resampler().kind(), raster::ResamplerKind::Linear);
  EXPECT_EQ(layer->Buffer().combineMode(), raster::CombineMode::Merge);
  EXPECT_TRUE(layer->HitAlpha());
  EXPECT_EQ(layer->HitAlphaSize(), 5);
  EXPECT_FALSE(layer->Prop());
  EXPECT_EQ(layer->DragMode(), ldm_None);
  // The default content is opaque red over the whole 100 x 100 layer.
  ASSERT_EQ(layer->Buffer().width(), 100);
  ASSERT_EQ(layer->Buffer().height(), 100);
  EXPECT_EQ(layer->Buffer().pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(layer->Buffer().pixel(99, 99), 0xFFFF0000u);

  // Without a page there is no view, and nothing that needs them happens.
  auto alone = createOwned<TVrxLayerBitmap>();
  EXPECT_EQ(alone->Page(), nullptr);
  EXPECT_EQ(alone->View(), nullptr);
  // A share of the page cannot be worked out without a page, so the call leaves the starting 100 x
  // 100 rectangle as it is.
  alone->DefaultLocation(0.5f, 0.5f);
  EXPECT_EQ(alone->Position(), (TFloatRect{0, 0, 100, 100}));
}

TEST(VrxLayer, AlphaHitNeedsMoreThan0x20) {
  struct Case {
    TColor32 dot;
    TFloatPoint probe;  // view coordinates
    int halfSize;
    bool hit;
  };
  // HitAlphaSize is half the side of the probed square. Around (54, 46) with 5 it spans 49 to 59
  // by 41 to 51 and contains the dot at (50, 50); around (70, 50) it starts at 65 and misses it.
  const Case cases[] = {
      {0x20FFFFFF, {50, 50}, 5, false},  // alpha 0x20 is no hit
      {0x21000000, {50, 50}, 5, true},   // alpha 0x21 is
      {0xFF00FF00, {50, 50}, 5, true},
      {0xFF00FF00, {54, 46}, 5, true},   // the square reaches the dot
      {0xFF00FF00, {70, 50}, 5, false},  // too far
      {0xFF00FF00, {50, 50}, 0, false},  // an empty square probes nothing
      {0xFF00FF00, {-50, 50}, 5, false},  // outside the buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dot << " at " << c.probe.x << "," << c.probe.y);
    LayerScene scene;
    auto* layer = create<TDotLayer>(scene.page);
    layer->dot = c.dot;
    layer->SetHitAlphaSize(c.halfSize);
    // The layer has already been rendered at 100 x 100 with the default dot. The width of 101
    // changes its size, which brings in the new colour.
    layer->SetLocation({0, 0, 101, 100});  // renders again
    EXPECT_EQ(layer->BufferHitTest(c.probe), c.hit);
    // The same through the hit test of the body, from screen coordinates.
    scene.view->shift = {10, 20};
    // With a shift and a scale other than 1 the screen point differs from the view point, so
    // HitTest has to map it back before it probes the buffer.
    scene.view->scale = {2, 2};
    const TFloatPoint screen = layer->ViewToScreen(c.probe);
    EXPECT_EQ(layer->HitTest(screen, htf_Bitmap), c.hit ? TTestView::kCursorBase : crNone);
  }
}

TEST(VrxLayer, TheContentTurnsWithTheLayer) {
  LayerScene scene;
  auto* layer = create<TDotLayer>(scene.page);
  // The dot sits 40 to the right of the centre and level with it, so the direction of a turn can
  // be read from where it ends up.
  layer->dotX = 90;
  layer->dotY = 25;
  layer->SetLocation({0, 0, 100, 50});
  EXPECT_TRUE(layer->BufferHitTest(TFloatPoint{90, 25}));
  // A quarter turn counter-clockwise takes the right end of the layer to
  // the top, about the centre (50, 25); the turned content is re-projected
  // without being drawn again.
  layer->SetAngle(90);
  EXPECT_EQ(layer->BoundPosition(), (TFloatRect{25, -25, 75, 75}));
  EXPECT_EQ(layer->Buffer().width(), 50);
  EXPECT_EQ(layer->Buffer().height(), 100);
  // A quarter turn takes the offset (40, 0) to (0, -40), as y grows downwards: (50, 25 - 40) =
  // (50, -15). The next probe, (50, 65), is where a clockwise turn would have put the dot.
  EXPECT_TRUE(layer->BufferHitTest(TFloatPoint{50, -15}));
  EXPECT_FALSE(layer->BufferHitTest(TFloatPoint{50, 65}));
  EXPECT_FALSE(layer->BufferHitTest(TFloatPoint{90, 25}));
}

TEST(VrxLayer, AlphaHitOverARectangle) {
  LayerScene scene;
  auto* layer = create<TDotLayer>(scene.page);
  layer->SetLocation({0, 0, 101, 100});
  EXPECT_TRUE(layer->BufferHitTest(TFloatRect{40, 40, 60, 60}));
  EXPECT_FALSE(layer->BufferHitTest(TFloatRect{0, 0, 40, 40}));
  // The dot's column 50 is the rectangle's own edge, but a rectangle without width probes nothing,
  // just like the square of half size 0.
  EXPECT_FALSE(layer->BufferHitTest(TFloatRect{50, 50, 50, 70}));  // no width
  EXPECT_TRUE(layer->BufferHitTest(TFloatRect{-100, -100, 500, 500}));  // clamped into the buffer
}

TEST(VrxLayer, OutlineHitIsStrictlyInsideTheRotatedFrame) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({0, 0, 100, 100});
  // Without the alpha test the outline alone decides, so the opaque content plays no part in the
  // cases below.
  layer->SetHitAlpha(false);
  struct Case {
    TFloatPoint point;
    bool hit;
  };
  const Case straight[] = {{{30, 30}, false},  // on the diagonal from corner 0 to corner 8
                           {{30, 29}, true},
                           {{30, 31}, true},
                           {{150, 50}, false},
                           {{100, 50}, false}};  // on the edge
  for (const Case& c : straight)
    EXPECT_EQ(layer->HitTest(c.point, htf_Bitmap) != crNone, c.hit) << c.point.x << "," << c.point.y;

  // Half the diagonal is 50 x 1.414 = 70.7, so the bound box now runs from -20.7 to 120.7 both
  // ways, and the turned square touches it only at the middle of each side.
  layer->SetAngle(45);
  // The corners of the bound box lie outside the turned square; its centre
  // and the points just inside the turned corners lie inside.
  const TFloatRect bound = layer->BoundPosition();
  EXPECT_EQ(layer->HitTest({bound.left + 2, bound.top + 2}, htf_Bitmap), crNone);
  EXPECT_NE(layer->HitTest({50, bound.top + 2}, htf_Bitmap), crNone);
  // The centre (50, 50) itself lies on the diagonal between corners 0 and 8, which is horizontal
  // after this turn and counts as no hit. Ten units above it is clear of that line.
  EXPECT_NE(layer->HitTest({50, 40}, htf_Bitmap), crNone);
}

// Handle h lies on corner point h - 1; the mouse takes it and moves by
// (10, 20) on a layer of 200 x 100 at (100, 100).
TEST(VrxLayer, HandleDragTable) {
  // One drag and its result. The fixed corner is the point opposite the handle, 9 - handle, so
  // handle 1 holds corner 8; handle 5 moves the whole layer and holds none.
  struct Case {
    int handle;
    bool prop;
    TFloatRect expected;
    int fixedCorner;  // -1: none
  };
  // With Prop a corner handle follows the width: handle 1 leaves 300 - 110 = 190, so the height is
  // 95 and the top 200 - 95 = 105. Handles 2 and 8 follow the height and spread the width about
  // the centre: 80 high gives 160 wide, from 120 to 280. Handles 4 and 6 follow the width and
  // spread the height about the middle in the same way.
  const Case cases[] = {
      {1, false, {110, 120, 300, 200}, 8},   {2, false, {100, 120, 300, 200}, 7},
      {3, false, {100, 120, 310, 200}, 6},   {4, false, {110, 100, 300, 200}, 5},
      {5, false, {110, 120, 310, 220}, -1},  {6, false, {100, 100, 310, 200}, 3},
      {7, false, {110, 100, 300, 220}, 2},   {8, false, {100, 100, 300, 220}, 1},
      {9, false, {100, 100, 310, 220}, 0},
      {1, true, {110, 105, 300, 200}, 8},    {2, true, {120, 120, 280, 200}, 7},
      {3, true, {100, 95, 310, 200}, 6},     {4, true, {110, 102.5f, 300, 197.5f}, 5},
      {5, true, {110, 120, 310, 220}, -1},   {6, true, {100, 97.5f, 310, 202.5f}, 3},
      {7, true, {110, 100, 300, 195}, 2},    {8, true, {80, 100, 320, 220}, 1},
      {9, true, {100, 100, 310, 205}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << (c.prop ? " with Prop" : ""));
    LayerScene scene;
    auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
    layer->SetProp(c.prop);
    scene.view->SelectLayer(layer, false);
    // Being the single selected layer is what puts it into transform mode; without it the press
    // would not take a handle.
    ASSERT_EQ(layer->DragMode(), ldm_Transform);
    const TFloatPoint from = layer->CornerPosition()[static_cast<std::size_t>(c.handle - 1)];
    TFloatPoint fixedBefore{};
    // Read before the press, since CornerPosition() follows the layer during the drag.
    if (c.fixedCorner >= 0) fixedBefore = layer->CornerPosition()[static_cast<std::size_t>(c.fixedCorner)];

    scene.press(from);
    EXPECT_EQ(layer->DragCorner(), c.handle);
    EXPECT_TRUE(layer->Force());
    scene.move(plus(from, {10, 20}));
    expectRect(layer->Position(), c.expected);
    if (c.fixedCorner >= 0) expectPoint(layer->CornerPosition()[static_cast<std::size_t>(c.fixedCorner)], fixedBefore);
    // While dragging the content is only re-projected.
    EXPECT_EQ(layer->Bitmap().width(), 200);
    scene.release(plus(from, {10, 20}));
    EXPECT_FALSE(layer->Drag());
    EXPECT_FALSE(layer->Force());
    // The release ends the forced state and renders the content at the new size. Handle 4 with
    // Prop, for example, leaves a bitmap of 190 x 95.
    EXPECT_EQ(layer->Bitmap().width(), static_cast<int>(std::nearbyint(c.expected.width())));
    EXPECT_EQ(layer->Bitmap().height(), static_cast<int>(std::nearbyint(c.expected.height())));
  }
}

TEST(VrxLayer, ATurnedLayerResizesAlongItsOwnAxesAroundTheFixedCorner) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
  layer->SetAngle(90);
  scene.view->SelectLayer(layer, false);
  const TFloatPoint from = layer->CornerPosition()[8];
  const TFloatPoint fixed = layer->CornerPosition()[0];
  scene.drag(from, plus(from, {10, 20}));
  // (10, 20) on the screen is (20, -10) along the turned layer's sides.
  EXPECT_NEAR(layer->PositionWidth(), 180, 1e-3);
  // After the quarter turn the layer's width runs up the screen and its height to the right.
  // Moving down by 20 therefore shortens the width from 200 to 180, and moving right by 10
  // lengthens the height from 100 to 110.
  EXPECT_NEAR(layer->PositionHeight(), 110, 1e-3);
  // A change of size shifts the centre the layer turns about, so the rectangle has to be moved
  // along with it or corner 0 would drift.
  expectPoint(layer->CornerPosition()[0], fixed);
}

TEST(VrxLayer, ResizingStopsAtTheMinimumSize) {
  struct Case {
    int handle;
    TFloatPoint by;
    bool prop;
    TFloatPoint size;
  };
  // Margin (2, 1, 3, 1): minimum width 10 + 2 + 3, minimum height
  // 10 x (100 / 200) + 1 + 1.
  const Case cases[] = {
      {9, {-500, 0}, false, {15, 100}},
      {9, {-500, 0}, true, {15, 7}},
      {8, {0, -500}, false, {200, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << (c.prop ? " with Prop" : ""));
    LayerScene scene;
    auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
    // The margins are added on top of the smallest client, which keeps the layer's 2 : 1 shape: 10
    // + 5 = 15 wide and 5 + 2 = 7 high.
    layer->SetMargin({2, 1, 3, 1});
    layer->SetProp(c.prop);
    scene.view->SelectLayer(layer, false);
    const TFloatPoint from = layer->CornerPosition()[static_cast<std::size_t>(c.handle - 1)];
    scene.drag(from, plus(from, c.by));
    EXPECT_NEAR(layer->PositionWidth(), c.size.x, 1e-3);
    EXPECT_NEAR(layer->PositionHeight(), c.size.y, 1e-3);
    // Dragging far past the opposite edge neither turns the rectangle inside out nor pushes it
    // along; left and top stay exactly where they were.
    EXPECT_EQ(layer->Position().left, 100);
    EXPECT_EQ(layer->Position().top, 100);
  }
}

TEST(VrxLayer, CtrlKeepsTheProportionsWhileHeldAndIsOneUndoStep) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
  scene.view->SelectLayer(layer, false);
  scene.history.SetEnable(true);
  const int notes = scene.history.Count();
  const TFloatPoint from = layer->CornerPosition()[8];
  scene.press(from);
  scene.move(plus(from, {10, 0}), ssCtrl);
  EXPECT_TRUE(layer->Prop());
  // Ctrl turns Prop on for this move, so the width of 210 brings the height to 105.
  expectRect(layer->Position(), {100, 100, 310, 205});
  scene.move(plus(from, {20, 0}));
  EXPECT_FALSE(layer->Prop());
  // Letting go of Ctrl returns to free resizing from the current rectangle, not from the one at
  // the press: the width grows to 220 and the height gained under Ctrl stays at 105.
  expectRect(layer->Position(), {100, 100, 320, 205});
  scene.release(plus(from, {20, 0}));

  // Prop has changed twice and the location twice, yet one note holds the starting values of both,
  // so a single Undo takes back the whole drag.
  ASSERT_EQ(scene.history.Count(), notes + 1);
  const TVrxHistoryNote& note = *scene.history.Notes().back();
  EXPECT_TRUE(note.GetValue(layer, "Prop"));
  EXPECT_TRUE(note.GetValue(layer, "Location"));
  scene.history.Undo();
  EXPECT_FALSE(layer->Prop());
  expectRect(layer->Position(), {100, 100, 300, 200});
}

TEST(VrxLayer, CtrlHeldAtTheReleaseGivesBackTheProportionSetting) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
  scene.view->SelectLayer(layer, false);
  const TFloatPoint from = layer->CornerPosition()[8];
  scene.press(from);
  scene.move(plus(from, {10, 0}), ssCtrl);
  ASSERT_TRUE(layer->Prop());
  // Ctrl is still down here, so no later move gets the chance to restore Prop; the release has to
  // do it.
  scene.release(plus(from, {10, 0}), ssCtrl);
  EXPECT_FALSE(layer->Prop());
  // The next drag resizes freely.
  const TFloatPoint again = layer->CornerPosition()[8];
  scene.drag(again, plus(again, {10, 0}));
  // With Prop left on, the width of 220 would have pulled the height to 110 and the bottom to 210.
  expectRect(layer->Position(), {100, 100, 320, 205});
}

TEST(VrxLayer, TheRotationHandleTurnsAndSnapsToTheAngleGrid) {
  struct Case {
    TFloatPoint to;  // relative to the centre
    float angle;
  };
  // The handle starts straight above the centre; turning it to the right is
  // a clockwise turn on the screen, 270 degrees counter-clockwise.
  const Case cases[] = {
      {{85, 0}, 270},
      {{-85, 0}, 90},
      {{60, -60}, 315},
      {{85, 6}, 270},  // 265.96 degrees snaps to the grid's 270 within 5
      {{85, 10}, 263.29f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    LayerScene scene;
    auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
    scene.view->SelectLayer(layer, false);
    // Corner point 9 is the rotation handle and point 4 the centre, which the target positions are
    // measured from.
    const TFloatPoint handle = layer->CornerPosition()[9];
    const TFloatPoint centre = layer->CornerPosition()[4];
    scene.press(handle);
    EXPECT_EQ(layer->DragCorner(), kCornerRotate);
    scene.move(plus(centre, c.to));
    // For (85, 10) the handle is 6.71 degrees below the horizontal, so the angle is 270 - 6.71 =
    // 263.29. That is more than 5 degrees from 270, so no snapping takes place.
    EXPECT_NEAR(layer->Angle(), c.angle, 0.01);
    scene.release(plus(centre, c.to));
    // Turning must leave the centre in place, also after the release has rendered the layer again.
    expectPoint(layer->CornerPosition()[4], centre);
  }
}

TEST(VrxLayer, OnlyAnUnturnedLayerSnapsToTheRectangleGrid) {
  for (const float angle : {0.0f, 30.0f}) {
    SCOPED_TRACE(angle);
    LayerScene scene;
    // The layer's edges at 100, 200 and 300 already lie on lines of the grid set up here, so a
    // small move is expected to snap back to the start.
    scene.page->gridRect->SetCenter(false);
    scene.page->gridRect->SetEnable(true);
    auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
    layer->SetAngle(angle);
    scene.view->SelectLayer(layer, false);
    const TFloatRect before = layer->Position();
    // Corner point 4 belongs to handle 5, which moves the layer, so the drag tests snapping
    // without any resizing.
    const TFloatPoint from = layer->CornerPosition()[4];
    scene.drag(from, plus(from, {3, 4}));
    if (angle == 0)
      expectRect(layer->Position(), before);  // snapped back onto the lines
    else
      expectRect(layer->Position(), {before.left + 3, before.top + 4, before.right + 3, before.bottom + 4});
  }
}

TEST(VrxLayer, SelectedLayersMoveTogether) {
  LayerScene scene;
  auto* a = scene.add<TVrxLayerBitmap>({10, 10, 60, 60});
  auto* b = scene.add<TVrxLayerBitmap>({100, 100, 200, 150});
  auto* other = scene.add<TVrxLayerBitmap>({300, 10, 350, 60});
  // Passing true adds to the selection instead of replacing it; with two layers selected both
  // change to the common drag mode.
  scene.view->SelectLayer(a, true);
  scene.view->SelectLayer(b, true);
  ASSERT_EQ(a->DragMode(), ldm_MultyTransform);
  ASSERT_EQ(b->DragMode(), ldm_MultyTransform);
  // The press lands inside the first layer only, yet it starts the drag for both.
  scene.press({30, 30});
  EXPECT_TRUE(a->Drag());
  EXPECT_TRUE(b->Drag());
  EXPECT_TRUE(b->Force());
  scene.move({45, 25});
  scene.move({50, 20});
  // The two moves add up to (50 - 30, 20 - 30) = (20, -10), and both selected layers shift by that
  // amount. Applying the total again at every step would carry them too far.
  expectRect(a->Position(), {30, 0, 80, 50});
  expectRect(b->Position(), {120, 90, 220, 140});
  expectRect(other->Position(), {300, 10, 350, 60});
  scene.release({50, 20});
  EXPECT_FALSE(a->Drag());
  EXPECT_FALSE(b->Drag());
  EXPECT_FALSE(a->Force());
  EXPECT_FALSE(b->Force());
}

TEST(VrxLayer, ResizeCursorsTurnWithTheLayer) {
  struct Case {
    float angle;
    int handle;
    int cursorOf;  // the handle whose cursor is shown
  };
  // Each 45 degrees counter-clockwise moves a resize cursor one place round the frame. At 45
  // degrees the top right handle 3 points straight up and shows the cursor of handle 2; at 315 the
  // top handle 2 points to the upper right and shows that of handle 3.
  const Case cases[] = {
      {0, 3, 3}, {0, 7, 7}, {45, 3, 2}, {45, 2, 1}, {90, 2, 4},
      {90, 9, 3}, {180, 1, 9}, {315, 2, 3},
      {45, 5, 5}, {90, 10, 10},  // moving and turning are not turned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees, handle " << c.handle);
    LayerScene scene;
    auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
    layer->SetAngle(c.angle);
    scene.view->SelectLayer(layer, false);
    const TFloatPoint at = layer->CornerPosition()[static_cast<std::size_t>(c.handle - 1)];
    EXPECT_EQ(layer->HitTest(at, htf_Corner), TTestView::kCursorBase + c.cursorOf);
  }
}

TEST(VrxLayer, HandlesAnswerOnlyForTheSingleSelectedLayer) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
  const TFloatPoint corner = layer->CornerPosition()[0];
  // The point lies exactly on a handle, but an unselected layer does not offer its handles.
  EXPECT_EQ(layer->HitTest(corner, htf_Corner), crNone);
  // A click on the body selects it; then the handles answer. The press on
  // the layer that was not selected yet starts no drag.
  scene.press({200, 150});
  // The press selects the layer, but dragging needs a layer that was selected before it, so the
  // move that follows must leave the position alone.
  EXPECT_FALSE(layer->Drag());
  EXPECT_FALSE(layer->Force());
  scene.move({220, 160});
  EXPECT_EQ(layer->Position(), (TFloatRect{100, 100, 300, 200}));
  scene.release({200, 150});
  EXPECT_FALSE(layer->Force());
  ASSERT_EQ(scene.view->selection.size(), 1u);
  EXPECT_EQ(layer->HitTest(corner, htf_Corner), TTestView::kCursorBase + 1);
  // The body answers handle 0's cursor.
  EXPECT_EQ(layer->HitTest({200, 150}, htf_Bitmap), TTestView::kCursorBase);
}

TEST(VrxLayer, HidingOrFreeingALayerDropsItFromTheSelection) {
  LayerScene scene;
  auto* a = scene.add<TVrxLayerBitmap>({10, 10, 60, 60});
  auto* b = scene.add<TVrxLayerBitmap>({100, 100, 200, 150});
  scene.view->SelectLayer(a, true);
  scene.view->SelectLayer(b, true);
  a->SetVisible(false);
  EXPECT_FALSE(scene.view->isSelected(a));
  EXPECT_EQ(a->DragMode(), ldm_None);
  // With the first layer gone from the selection, the second is the single selected one and
  // returns from the common mode to its own handles.
  EXPECT_EQ(b->DragMode(), ldm_Transform);
  // Showing it again does not select it.
  a->SetVisible(true);
  EXPECT_FALSE(scene.view->isSelected(a));
  // The selection must not keep a pointer to the destroyed layer.
  b->destroy();
  EXPECT_TRUE(scene.view->selection.empty());
}

TEST(VrxLayer, TransparencyIsClampedRecordedAndPainted) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({20, 20, 60, 60});
  scene.history.SetEnable(true);
  // 0 is opaque and 1 fully transparent, and values outside this range are cut to the nearer end.
  layer->SetTransparent(2);
  EXPECT_EQ(layer->Transparent(), 1);
  layer->SetTransparent(-1);
  EXPECT_EQ(layer->Transparent(), 0);
  layer->SetTransparent(0.5f);
  scene.history.Undo();
  // Undo goes back to the clamped 0, not to the -1 that was passed in.
  EXPECT_EQ(layer->Transparent(), 0);
  scene.history.Redo();
  EXPECT_EQ(layer->Transparent(), 0.5f);

  raster::Bitmap32 target(200, 200, 0xFFFFFFFF);
  scene.view->scale = {2, 2};
  layer->Paint(target, pf_Bitmap);
  // The layer covers (40, 40)-(120, 120) on the screen, half transparent.
  const TColor32 inside = target.pixel(80, 80);
  EXPECT_EQ(inside >> 24, 0xFFu);
  // Red over white at one half keeps the red channel at 255 and leaves about 255 / 2 = 128 in
  // green. The margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 128, 2);
  EXPECT_EQ((inside >> 16) & 0xFF, 0xFFu);
  EXPECT_EQ(target.pixel(30, 30), 0xFFFFFFFFu);
  EXPECT_EQ(target.pixel(125, 80), 0xFFFFFFFFu);

  layer->SetTransparent(1);
  raster::Bitmap32 untouched(200, 200, 0xFFFFFFFF);
  layer->Paint(untouched, pf_Bitmap);
  // At full transparency the target must stay white even where the layer lies.
  EXPECT_EQ(untouched.pixel(80, 80), 0xFFFFFFFFu);
}

TEST(VrxLayer, APrintRendersAtDocumentSizeAndKeepsTheScreenBuffer) {
  LayerScene scene;
  scene.view->scale = {0.5f, 0.5f};
  auto* layer = create<TDotLayer>(scene.page);
  layer->SetLocation({0, 0, 100, 60});
  // Takes a copy of the pixels, because printing renders the layer anew and the screen buffer has
  // to be compared with its earlier state.
  const raster::Bitmap32 screen = layer->Buffer();
  raster::Bitmap32 sheet;
  layer->Print(sheet);
  // Print mode must not outlast the call, or later screen rendering would still be treated as
  // printing.
  EXPECT_FALSE(scene.view->printMode);
  // The whole layer at 1 : 1, whatever the view's scale.
  ASSERT_EQ(sheet.width(), 100);
  ASSERT_EQ(sheet.height(), 60);
  EXPECT_EQ(sheet.pixel(50, 50), 0xFF00FF00u);
  EXPECT_EQ(sheet.pixel(20, 20) >> 24, 0u);
  // The screen rendering is back in place.
  EXPECT_EQ(layer->Buffer().width(), screen.width());
  EXPECT_EQ(layer->Buffer().pixel(50, 50), screen.pixel(50, 50));
}

TEST(VrxLayer, PropIsRecorded) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({20, 20, 60, 60});
  scene.history.SetEnable(true);
  layer->SetProp(true);
  // Prop has its own undo entry here, without a drag that would also record the location.
  scene.history.Undo();
  EXPECT_FALSE(layer->Prop());
  scene.history.Redo();
  EXPECT_TRUE(layer->Prop());
}

TEST(VrxLayer, PaintsTheHandlesOfItsMode) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({100, 100, 300, 200});
  raster::Bitmap32 target(400, 300, 0xFFFFFFFF);
  layer->Paint(target, pf_Corner);
  // An unselected layer paints no handles at all, so the recorded points of each corner stay
  // empty.
  for (const auto& corner : scene.view->corners) EXPECT_TRUE(corner.painted.empty());

  scene.view->SelectLayer(layer, false);
  layer->Paint(target, pf_Corner);
  // Slot 0 stands for the body and has no handle point, so the loop runs from 1 to 10, where 10 is
  // the rotation handle.
  for (int i = 1; i <= 10; ++i) {
    const auto& painted = scene.view->corners[static_cast<std::size_t>(i)].painted;
    ASSERT_EQ(painted.size(), 1u) << i;
    expectPoint(painted[0], layer->CornerPosition()[static_cast<std::size_t>(i - 1)]);
  }
  // The frame's top edge takes the stroke of handle 2.
  EXPECT_EQ(target.pixel(150, 100), 0xFF000000u | (kCornerTop + 1));

  auto* second = scene.add<TVrxLayerBitmap>({10, 10, 50, 50});
  scene.view->SelectLayer(second, true);
  // The recorded points pile up over paints, so those of the single selection are cleared before
  // the counts are compared.
  for (auto& corner : scene.view->corners) corner.painted.clear();
  layer->Paint(target, pf_Corner);
  for (int i = 0; i < kCornerCount; ++i) {
    // As part of a group a layer shows just the four corners of its frame; the side, centre and
    // rotation handles are left out.
    const bool expected = i == 1 || i == 3 || i == 7 || i == 9;
    EXPECT_EQ(scene.view->corners[static_cast<std::size_t>(i)].painted.size(), expected ? 1u : 0u) << i;
  }
}

TEST(VrxLayer, TheViewportIsShiftedByThePageBorder) {
  LayerScene scene;
  scene.view->shift = {10, 20};
  scene.view->scale = {2, 3};
  auto* layer = scene.add<TVrxLayerBitmap>({0, 0, 50, 50});
  TFloatPoint shift, scale;
  layer->GetViewport(shift, scale);
  EXPECT_EQ(shift, (TFloatPoint{10, 20}));

  scene.page->SetBorder({5, 7, 0, 0});
  layer->GetViewport(shift, scale);
  // The border is measured in document units and scaled before it is added: 10 + 5 x 2 = 20 and 20
  // + 7 x 3 = 41.
  EXPECT_EQ(shift, (TFloatPoint{20, 41}));
  EXPECT_EQ(scale, (TFloatPoint{2, 3}));
  layer->SetViewport({100, 200}, {4, 4});
  layer->GetViewport(shift, scale);
  EXPECT_EQ(shift, (TFloatPoint{100, 200}));
  // Setting goes the other way and takes the border off at the new scale: 100 - 5 x 4 = 80 and 200
  // - 7 x 4 = 172. Using the old scale would break the round trip.
  EXPECT_EQ(scene.view->shift, (TFloatPoint{80, 172}));

  scene.page->SetBorderEnable(false);
  layer->GetViewport(shift, scale);
  // A border that is switched off adds nothing, although its sizes are still set.
  EXPECT_EQ(shift, (TFloatPoint{80, 172}));
}

TEST(VrxLayer, DefaultLocationCentresOnThePage) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({0, 0, 10, 10});
  layer->DefaultLocation(0.5f, 0.25f);
  // The factors are shares of the 400 x 300 page: 0.5 x 400 = 200 wide and 0.25 x 300 = 75 high,
  // laid about the page centre (200, 150).
  EXPECT_EQ(layer->Position(), (TFloatRect{100, 112.5f, 300, 187.5f}));
}

TEST(VrxLayer, PropertiesSurviveASaveAndLoad) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({10, 20, 110, 70});
  TVrxXml fresh;
  // Properties at their defaults are left out of the XML, so a load has to treat a missing
  // attribute as the default.
  ASSERT_TRUE(layer->Save(fresh, nullptr));
  for (const char* attribute : {"Transparent", "HitAlpha", "HitAlphaSize", "Prop"})
    EXPECT_FALSE(fresh.root().attribute(attribute).has_value()) << attribute;

  layer->SetTransparent(0.25f);
  layer->SetHitAlpha(false);
  layer->SetHitAlphaSize(7);
  for (const bool prop : {true, false}) {
    layer->SetProp(prop);
    TVrxXml xml;
    ASSERT_TRUE(layer->Save(xml, nullptr));
    auto* copy = create<TVrxLayerBitmap>(scene.page);
    // The copy starts with the opposite value, so the check cannot pass by accident. For false,
    // the load must reset Prop even though the default is not written.
    copy->SetProp(!prop);
    ASSERT_TRUE(copy->Load(xml, nullptr));
    EXPECT_EQ(copy->Prop(), prop);
    EXPECT_EQ(copy->Transparent(), 0.25f);
    EXPECT_FALSE(copy->HitAlpha());
    EXPECT_EQ(copy->HitAlphaSize(), 7);
    EXPECT_EQ(copy->Position(), (TFloatRect{10, 20, 110, 70}));
    // Loading also renders: the buffer has the loaded width of 110 - 10 = 100.
    EXPECT_EQ(copy->Buffer().width(), 100);
  }
}

TEST(VrxLayer, ACopyTakesTheLayerProperties) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({10, 20, 110, 70});
  layer->SetTransparent(0.75f);
  layer->SetHitAlpha(false);
  layer->SetProp(true);
  auto* copy = create<TVrxLayerBitmap>(scene.page);
  // Assign copies straight from layer to layer, without XML, and takes the position along with the
  // properties.
  copy->Assign(layer);
  EXPECT_EQ(copy->Transparent(), 0.75f);
  EXPECT_FALSE(copy->HitAlpha());
  EXPECT_TRUE(copy->Prop());
  EXPECT_EQ(copy->Position(), layer->Position());
}

TEST(VrxLayer, EffectsGetRoomAroundTheContent) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerBitmap>({10, 10, 110, 60});
  TVrxEffectCollection& effects = *layer->Effects();
  // A new layer comes with its five effects in a fixed order, all switched off. The casts further
  // down rely on that order, so the count is asserted before the items are used.
  ASSERT_EQ(effects.Count(), 5);
  EXPECT_TRUE(effects.Item(0)->Is<TVrxEffectConture>());
  EXPECT_TRUE(effects.Item(1)->Is<TVrxEffectFrame>());
  EXPECT_TRUE(effects.Item(2)->Is<TVrxEffectGlow>());
  EXPECT_TRUE(effects.Item(3)->Is<TVrxEffectShadow>());
  EXPECT_TRUE(effects.Item(4)->Is<TVrxEffectReflect>());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(static_cast<TVrxEffect*>(effects.Item(i))->Enable()) << i;
  ASSERT_EQ(layer->Filters()->Count(), 1);
  EXPECT_TRUE(layer->Filters()->Item(0)->Is<TVrxFilterMask>());
  EXPECT_FALSE(static_cast<TVrxFilter*>(layer->Filters()->Item(0))->Enable());
  // Effects that are switched off claim no room.
  EXPECT_EQ(layer->Border(), (TFloatRect{0, 0, 0, 0}));

  auto* contour = static_cast<TVrxEffectConture*>(effects.Item(0));
  const TFloatRect location = layer->Location();
  contour->SetSize({3, 3, 3, 3});
  contour->SetEnable(true);
  // The border band is the contour's room: the content keeps its size.
  EXPECT_EQ(layer->Border(), (TFloatRect{3, 3, 3, 3}));
  EXPECT_EQ(layer->Location(), location);
  // The band of 3 on both sides adds 6 to each dimension: 100 + 6 = 106 and 50 + 6 = 56. Column 1
  // falls into the band, column 50 into the content.
  ASSERT_EQ(layer->Buffer().width(), 106);
  ASSERT_EQ(layer->Buffer().height(), 56);
  EXPECT_EQ(layer->Buffer().pixel(1, 20), 0xFFFFFFFFu);   // the contour
  EXPECT_EQ(layer->Buffer().pixel(50, 20), 0xFFFF0000u);  // the content

  TVrxXml xml;
  ASSERT_TRUE(layer->Save(xml, nullptr));
  auto* copy = create<TVrxLayerBitmap>(scene.page);
  ASSERT_TRUE(copy->Load(xml, nullptr));
  // The copy already had its own five effects before the load; the saved ones must take their
  // place and not be added to make ten.
  ASSERT_EQ(copy->Effects()->Count(), 5);
  EXPECT_TRUE(static_cast<TVrxEffect*>(copy->Effects()->Item(0))->Enable());
  EXPECT_EQ(copy->Border(), (TFloatRect{3, 3, 3, 3}));

  auto* assigned = create<TVrxLayerBitmap>(scene.page);
  assigned->Assign(layer);
  ASSERT_EQ(assigned->Effects()->Count(), 5);
  // The copy must hold an effect object of its own, otherwise changing or freeing one layer's
  // contour would reach into the other.
  EXPECT_NE(assigned->Effects()->Item(0), contour);
  EXPECT_TRUE(static_cast<TVrxEffect*>(assigned->Effects()->Item(0))->Enable());
}

}  // namespace
}  // namespace zt::vrx
