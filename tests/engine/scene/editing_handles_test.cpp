#include "engine/scene/editing_handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene_fixtures.h"

namespace zt::engine {
namespace {

using testing::pixelView;
using testing::RecordingLayer;

// Powers of two keep the pixel view's matrices and their inverse exact, so a
// pointer put on a layer's centre unprojects exactly onto it.
constexpr int kWindowWidth = 1024, kWindowHeight = 512;

TEST(HandleAt, CodesAroundAnUnturnedFrame) {
  const THandleBox box{100, 100, 300, 200};
  struct Case {
    int x, y, code;
  };
  const Case cases[] = {
      {102, 102, kHandleTopLeft},  // a corner wins over inside
      {200, 150, kHandleMove},        {200, 104, kHandleTop},
      {305, 150, kHandleNone},  // just outside the right handle's area (287, 303)
      {302, 150, kHandleRight},       {288, 150, kHandleRight},
      {287, 150, kHandleMove},  // the bound is exclusive
      {298, 198, kHandleBottomRight}, {298, 102, kHandleTopRight},
      {102, 198, kHandleBottomLeft},  {200, 198, kHandleBottom},
      {102, 150, kHandleLeft},        {97, 97, kHandleNone},
      {200, 40, kHandleRotate},  // knob 0.1 · 600 above the top edge
      {211, 51, kHandleRotate},       {212, 40, kHandleNone},
      {200, 70, kHandleNone},         {50, 150, kHandleNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandleAt(box, 0, 600, c.x, c.y), c.code) << c.x << ", " << c.y;
  }
}

TEST(HandleAt, TurnedFrameFindsTheHandlesWhereTheyAreDrawn) {
  const THandleBox box{100, 100, 300, 200};
  // Turned by 90 degrees clockwise on screen (y down) about (200, 150): the knob,
  // 110 pixels above the centre, is drawn 110 pixels to its right.
  EXPECT_EQ(HandleAt(box, 90, 600, 310, 150), kHandleRotate);
  EXPECT_EQ(HandleAt(box, 90, 600, 200, 40), kHandleNone);
  // The top edge's middle handle lies to the right of the centre, 46 pixels out.
  EXPECT_EQ(HandleAt(box, 90, 600, 246, 150), kHandleTop);
  // Turned the other way, the knob is on the left.
  EXPECT_EQ(HandleAt(box, -90, 600, 90, 150), kHandleRotate);
  // Half a turn puts it below.
  EXPECT_EQ(HandleAt(box, 180, 600, 200, 260), kHandleRotate);
}

TEST(ScaleByHandle, CornersAndEdges) {
  struct Case {
    int code;
    double BX, BY, sx, sy;
    bool saveProportion;
    bool hasX;
    double x;
    bool hasY;
    double y;
  };
  const Case cases[] = {
      // Right edge: with proportion both follow; BX 2, BY 1, sx 2 -> 4 and 2.
      {kHandleRight, 2, 1, 2, 0, true, true, 4, true, 2},
      {kHandleRight, 2, 1, 2, 0, false, true, 4, false, 0},
      {kHandleRight, 1, 1, -1, 0, false, false, 0, false, 0},  // would reach 0: not written
      {kHandleLeft, 2, 1, 1, 0, true, true, 1, true, 0.5},
      {kHandleLeft, 2, 1, 2, 0, true, false, 0, false, 0},
      {kHandleTop, 1, 2, 0, 1, true, true, 0.5, true, 1},
      {kHandleBottom, 1, 2, 0.5, 1, false, false, 0, true, 3},  // follows sy, not sx
      // Corners follow sx and keep the ratio BX / BY.
      {kHandleBottomRight, 2, 1, 0.5, 9, false, true, 3, true, 1.5},
      {kHandleTopRight, 2, 1, 0.5, 0, false, true, 3, true, 1.5},
      {kHandleBottomLeft, 2, 1, 0.5, 0, false, true, 1, true, 0.5},
      {kHandleTopLeft, 2, 1, 0.5, 0, false, true, 1, true, 0.5},
      // Top-left while BX - sx <= 0 < BY - sx: ScaleY alone.
      {kHandleTopLeft, 0.5, 2, 1, 0, false, false, 0, true, 1},
      {kHandleTopLeft, 0.5, 2, 2, 0, false, false, 0, false, 0},
      // Not finite: nothing.
      {kHandleRight, 1, 1, INFINITY, 0, true, false, 0, false, 0},
      {kHandleRight, 1, 1, NAN, 0, true, false, 0, false, 0},
      {kHandleMove, 1, 1, 1, 1, true, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    const THandleScales s = ScaleByHandle(c.code, c.BX, c.BY, c.sx, c.sy, c.saveProportion);
    const std::string where =
        "code " + std::to_string(c.code) + " BX " + std::to_string(c.BX) + " sx " + std::to_string(c.sx);
    EXPECT_EQ(s.hasScaleX, c.hasX) << where;
    EXPECT_EQ(s.hasScaleY, c.hasY) << where;
    if (c.hasX && s.hasScaleX) {
      EXPECT_DOUBLE_EQ(s.ScaleX, c.x) << where;
    }
    if (c.hasY && s.hasScaleY) {
      EXPECT_DOUBLE_EQ(s.ScaleY, c.y) << where;
    }
  }
}

TEST(TLayerSelectedAngle, GetAngle) {
  EXPECT_DOUBLE_EQ(TLayerSelected::getAngle(1, 1), std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(TLayerSelected::getAngle(1, -1), -std::numbers::pi / 4 - std::numbers::pi);
  EXPECT_DOUBLE_EQ(TLayerSelected::getAngle(1, 0), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(TLayerSelected::getAngle(0, -1), -std::numbers::pi);
  EXPECT_FALSE(std::isfinite(TLayerSelected::getAngle(0, 0)));
}

// A 200 × 100 layer centred at (200, 150) in a view where world units are
// window pixels: its frame is (100, 100)-(300, 200).
class Handles : public ::testing::Test {
 protected:
  void SetUp() override {
    layer.set(KeyFrameValueTranslateX, 200);
    layer.set(KeyFrameValueTranslateY, 150);
    handles.resize(0, 0, kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight);
    handles.setLayer(&layer);
  }
  // One editor frame: the slide eases the values, then the handles run.
  bool frame() {
    layer.settle();
    return handles.applyView(view);
  }
  // Press, one frame, move, one frame.
  void drag(int x0, int y0, int x1, int y1) {
    ASSERT_TRUE(frame());
    ASSERT_NE(handles.handleButtonLeft(x0, y0, true), kHandleNone);
    ASSERT_TRUE(frame());
    double angle = 0;
    handles.handleMove(x1, y1, angle);
    ASSERT_TRUE(frame());
  }

  RecordingLayer layer;
  TLayerSelected handles;
  TViewState view = pixelView(kWindowWidth, kWindowHeight);
};

TEST_F(Handles, FrameIsTheProjectedBoxAndPressesFindTheHandles) {
  ASSERT_TRUE(frame());
  EXPECT_EQ(handles.mMinX.load(), 100);
  EXPECT_EQ(handles.mMinY.load(), 100);
  EXPECT_EQ(handles.mMaxX.load(), 300);
  EXPECT_EQ(handles.mMaxY.load(), 200);
  EXPECT_EQ(handles.hitTest(102, 102, true), kHandleTopLeft);
  EXPECT_EQ(handles.hitTest(102, 102, false), kHandleNone);
  EXPECT_EQ(handles.handleButtonLeft(200, 104, true), kHandleTop);
  EXPECT_EQ(handles.mState.load(), kHandleTop);
  EXPECT_EQ(handles.handleButtonLeft(200, 104, false), kHandleNone);
  ASSERT_TRUE(frame());  // the frame after a release ends the drag
  EXPECT_EQ(handles.mState.load(), kHandleNone);
  EXPECT_EQ(handles.handleButtonLeft(200, 40, true), kHandleRotate);
  EXPECT_EQ(handles.getLayer(), &layer);
}

TEST_F(Handles, TurnedLayerFindsItsKnobWhereItIsDrawn) {
  layer.set(KeyFrameValueAngleOXY, 90);
  ASSERT_TRUE(frame());
  EXPECT_EQ(handles.mRotateAngleOXY.load(), 90);
  double angle = 0;
  EXPECT_EQ(handles.handleMove(310, 150, angle), kHandleRotate);
  EXPECT_EQ(angle, 90);
  EXPECT_EQ(handles.handleButtonLeft(310, 150, true), kHandleRotate);
}

TEST_F(Handles, PressOutsideEveryHandleDropsTheLayer) {
  ASSERT_TRUE(frame());
  EXPECT_EQ(handles.handleButtonLeft(500, 400, true), kHandleNone);
  EXPECT_EQ(handles.getLayer(), nullptr);
}

TEST_F(Handles, NoSelectedKeyFrameMeansNoHandles) {
  ASSERT_TRUE(frame());
  layer.mKeyFrames.SetCurrent(-1);  // the play head between key frames
  double angle = 0;
  EXPECT_EQ(handles.hitTest(200, 150, true), kHandleNone);
  EXPECT_EQ(handles.handleMove(200, 150, angle), kHandleNone);
  EXPECT_EQ(handles.handleButtonLeft(200, 150, true), kHandleNone);
  EXPECT_EQ(handles.mState.load(), kHandleNone);
  EXPECT_FALSE(handles.applyView(view));
  EXPECT_EQ(handles.getLayer(), &layer);  // kept, only inactive
}

TEST_F(Handles, CameraModeStartsNoDrag) {
  ASSERT_TRUE(frame());
  handles.UseCamera = true;
  double angle = 0;
  EXPECT_EQ(handles.hitTest(200, 150, true), kHandleNone);
  EXPECT_EQ(handles.handleMove(200, 150, angle), kHandleNone);
  EXPECT_EQ(handles.handleButtonLeft(200, 150, true), kHandleNone);
}

TEST_F(Handles, AReleaseBeforeTheNextFrameStillMovesTheLayerToWhereThePointerWasLetGo) {
  ASSERT_TRUE(frame());
  ASSERT_EQ(handles.handleButtonLeft(200, 150, true), kHandleMove);
  ASSERT_TRUE(frame());
  double angle = 0;
  handles.handleMove(240, 150, angle);
  ASSERT_TRUE(frame());
  // The last moves and the release come faster than the render thread
  // draws: the frame after them applies the release's position.
  handles.handleMove(255, 150, angle);
  handles.handleMove(260, 160, angle);
  EXPECT_EQ(handles.handleButtonLeft(262, 161, false), kHandleNone);
  ASSERT_TRUE(frame());
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 262);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateY), 161);
  EXPECT_EQ(handles.mState.load(), kHandleNone);
  // After the release the pointer only hovers.
  handles.handleMove(300, 190, angle);
  ASSERT_TRUE(frame());
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 262);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateY), 161);
}

TEST_F(Handles, ADragPressedMovedAndLetGoBetweenTwoFramesMovesTheLayer) {
  ASSERT_TRUE(frame());
  ASSERT_EQ(handles.handleButtonLeft(200, 150, true), kHandleMove);
  double angle = 0;
  handles.handleMove(230, 170, angle);
  EXPECT_EQ(handles.handleButtonLeft(230, 170, false), kHandleNone);
  ASSERT_TRUE(frame());
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 230);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateY), 170);
}

TEST_F(Handles, MoveDragFollowsThePointer) {
  drag(200, 150, 250, 130);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 250);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateY), 130);
  // Every frame recomputes from the drag's start, not from the last frame.
  ASSERT_TRUE(frame());
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 250);
}

TEST_F(Handles, MoveDragKeepsTheExtraOffset) {
  layer.fTranslateX = 30;  // drawn 30 pixels further right: frame (130, 100)-(330, 200)
  drag(230, 150, 240, 150);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 210);
}

TEST_F(Handles, RightEdgeByHalfTheWidthDoublesScaleX) {
  drag(298, 150, 398, 150);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleX), 2);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleY), 1);
}

TEST_F(Handles, RightEdgeWithSavedProportion) {
  layer.mSaveProportion = true;
  layer.set(KeyFrameValueScaleX, 2);  // frame (0, 100)-(400, 200)
  drag(395, 150, 595, 150);           // sx = 2 · 200 / 200
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleX), 4);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleY), 2);
}

TEST_F(Handles, TopLeftCornerChangesOnlyScaleYWhileScaleXWouldVanish) {
  layer.set(KeyFrameValueScaleX, 0.5);
  layer.set(KeyFrameValueScaleY, 2);  // frame (150, 50)-(250, 250)
  drag(152, 52, 252, 52);             // sx = 1: BX - sx <= 0 < BY - sx
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleX), 0.5);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleY), 1);
}

TEST_F(Handles, BottomRightCornerKeepsTheRatio) {
  layer.set(KeyFrameValueScaleX, 2);  // frame (0, 100)-(400, 200)
  drag(398, 198, 448, 260);           // sx = 0.5; the vertical part plays no role
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleY), 1.5);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueScaleX), 3);
}

TEST_F(Handles, QuarterTurnOfTheKnobAddsNinetyDegrees) {
  drag(200, 40, 310, 150);
  EXPECT_NEAR(layer.keyValue(KeyFrameValueAngleOXY), 90, 1e-9);
}

TEST_F(Handles, PointerAtTheCentreWritesNoNaN) {
  drag(200, 40, 310, 150);
  double angle = 0;
  handles.handleMove(200, 150, angle);  // the pointer's angle about the centre is undefined
  ASSERT_TRUE(frame());
  const double written = layer.keyValue(KeyFrameValueAngleOXY);
  EXPECT_TRUE(std::isfinite(written));
  EXPECT_NEAR(written, 90, 1e-9);
}

TEST_F(Handles, BoxWithoutWidthWritesNoScale) {
  RecordingLayer thin("image", 0, 50);
  thin.set(KeyFrameValueTranslateX, 200);
  thin.set(KeyFrameValueTranslateY, 150);
  handles.setLayer(&thin);
  thin.settle();
  ASSERT_TRUE(handles.applyView(view));
  ASSERT_EQ(handles.handleButtonLeft(200, 150, true), kHandleRight);
  double angle = 0;
  handles.handleMove(250, 150, angle);
  thin.settle();
  ASSERT_TRUE(handles.applyView(view));
  EXPECT_DOUBLE_EQ(thin.keyValue(KeyFrameValueScaleX), 1);
  EXPECT_DOUBLE_EQ(thin.keyValue(KeyFrameValueScaleY), 1);
  for (double v : thin.mKeyFrames.GetItems(0)->KeyFrameValue) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Handles, TenWheelStepsMoveOneUnitAway) {
  ASSERT_TRUE(frame());
  for (int i = 0; i < 10; ++i) handles.handleWheel(0, 0, 120);
  EXPECT_EQ(handles.mState.load(), kHandleWheel);
  ASSERT_TRUE(frame());
  EXPECT_NEAR(layer.keyValue(KeyFrameValueTranslateZ), 1.0, 1e-12);
  EXPECT_EQ(handles.mDz.load(), 0);
  // Applied once: the next frame adds nothing.
  ASSERT_TRUE(frame());
  EXPECT_NEAR(layer.keyValue(KeyFrameValueTranslateZ), 1.0, 1e-12);
}

TEST_F(Handles, WheelStepsThatReachTheNearestDepthAreDropped) {
  struct Case {
    double translateZ;
    int steps;  // signed
    double expected;
  };
  const Case cases[] = {
      {0, -1, 0},        // would reach -5.1
      {0.25, -3, 0.25},  // -5.05
      {0.25, -2, 0.05},  // -4.95
      {0, 3, 0.3},      {0, 0, 0},
  };
  for (const Case& c : cases) {
    layer.set(KeyFrameValueTranslateZ, c.translateZ);
    ASSERT_TRUE(frame());
    handles.handleWheel(0, 0, 0);  // a zero delta still switches to the wheel state
    for (int i = 0; i < std::abs(c.steps); ++i) handles.handleWheel(0, 0, c.steps > 0 ? 1 : -1);
    ASSERT_TRUE(frame());
    EXPECT_NEAR(layer.keyValue(KeyFrameValueTranslateZ), c.expected, 1e-12) << c.translateZ << " " << c.steps;
    EXPECT_EQ(handles.mDz.load(), 0);
  }
}

TEST_F(Handles, LayerAtDepthZeroShowsNoHandlesAndIsNotChanged) {
  layer.z = 0;
  layer.settle();
  EXPECT_FALSE(handles.applyView(view));
  EXPECT_EQ(handles.mMaxX.load(), 0);  // no frame was projected
  handles.handleWheel(0, 0, 1);
  EXPECT_FALSE(handles.applyView(view));
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateZ), 0);
}

TEST_F(Handles, DragOfALayerMovedToDepthZeroChangesNothing) {
  ASSERT_TRUE(frame());
  layer.z = 0;
  ASSERT_EQ(handles.handleButtonLeft(200, 150, true), kHandleMove);  // on the last frame drawn
  double angle = 0;
  handles.handleMove(260, 170, angle);
  layer.settle();
  EXPECT_FALSE(handles.applyView(view));
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateX), 200);
  EXPECT_DOUBLE_EQ(layer.keyValue(KeyFrameValueTranslateY), 150);
}

TEST_F(Handles, ResizeIsDoneOnceTheViewportMatches) {
  EXPECT_EQ(handles.mWasResize.load(), 1);
  TViewState other = view;
  other.viewport = {10, 0, 1000, 512};  // not yet the announced viewport
  layer.settle();
  ASSERT_TRUE(handles.applyView(other));
  EXPECT_EQ(handles.mWasResize.load(), 1);
  ASSERT_TRUE(frame());
  EXPECT_EQ(handles.mWasResize.load(), 0);

  TLayerSelected fresh;  // a new object waits for no particular viewport
  EXPECT_EQ(fresh.mWasResize.load(), 2);
  fresh.setLayer(&layer);
  ASSERT_TRUE(fresh.applyView(other));
  EXPECT_EQ(fresh.mWasResize.load(), 0);
}

}  // namespace
}  // namespace zt::engine
