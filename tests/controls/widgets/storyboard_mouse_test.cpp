#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline_mouse_fixture.h"

namespace zt::controls {
namespace {

using namespace testing;

TEST(StoryBoardMouse, ShiftSelectsARangeFromTheAnchorWithOneEvent) {
  MouseFixture f(8, 150, 1400);
  f.click(f.slide(2));
  EXPECT_EQ(f.selected, std::vector<int>{2});
  f.selected.clear();
  f.click(f.slide(5), ssShift);
  EXPECT_EQ(f.selection(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(f.selected, std::vector<int>{5});
  f.selected.clear();
  f.click(f.slide(0), ssShift);  // the anchor is still frame 2
  EXPECT_EQ(f.selection(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.selected, std::vector<int>{0});
  EXPECT_EQ(f.block().GetMouseFrameLast(), 2);
}

TEST(StoryBoardMouse, ClicksInsideASelectionAndOnTransitions) {
  MouseFixture f(6);
  f.click(f.slide(1));
  f.click(f.slide(3), ssShift);
  ASSERT_EQ(f.selection(), (std::vector<int>{1, 2, 3}));
  // Ctrl toggles one frame and keeps the others.
  f.click(f.slide(2), ssCtrl);
  EXPECT_EQ(f.selection(), (std::vector<int>{1, 3}));
  f.click(f.slide(2), ssCtrl);
  EXPECT_EQ(f.selection(), (std::vector<int>{1, 2, 3}));
  // A plain click inside the selection keeps only the clicked frame.
  f.click(f.slide(2));
  EXPECT_EQ(f.selection(), std::vector<int>{2});

  // The transition of an unselected frame: everything else goes, the mark is set.
  f.selected.clear();
  f.click(f.effect(4));
  EXPECT_EQ(f.selection(), std::vector<int>{4});
  EXPECT_EQ(f.timeline.GetEffectIndex(), 4);
  EXPECT_EQ(f.selected, std::vector<int>{4});
  // Its slide cell then takes the mark away and fires again.
  f.click(f.slide(4));
  EXPECT_EQ(f.timeline.GetEffectIndex(), -1);
  EXPECT_EQ(f.selection(), std::vector<int>{4});
  EXPECT_EQ(f.selected, (std::vector<int>{4, 4}));

  // A press on nothing clears the selection; with Shift it changes nothing.
  f.click(f.slide(1));
  f.click(Point{f.slide(1).x, f.g.T + f.g.CH + 2}, ssShift);
  EXPECT_EQ(f.selection(), std::vector<int>{1});
  f.click(Point{f.slide(1).x, f.g.T + f.g.CH + 2});
  EXPECT_TRUE(f.selection().empty());
}

TEST(StoryBoardMouse, HitTestTellsSlideTransitionPlaceholderAndMusicBar) {
  MouseFixture f(2);
  f.addTrack(9000);
  f.timeline.Paint();
  const int musicY = f.g.T + f.g.CH + f.g.MB + f.g.MS / 2;
  const int q0 = f.g.Q(0, 0);
  struct Case {
    Point p;
    TStoryBoardMouseMode kind;
    int index;
  } cases[] = {
      {{q0 + f.g.LR + 1, f.g.T + 5}, sbmImage, 0},
      {{q0 + f.g.LR + f.g.FW, f.g.T}, sbmImage, 0},
      {{q0 + f.g.LR + f.g.FW + 1, f.g.T + f.g.CH}, sbmEffect, 0},
      {{f.g.Q(1, 0) + 3, f.g.T + 5}, sbmImage, 1},
      {{f.g.Q(2, 0) + 3, f.g.T + 5}, sbmHintFrame, -1},
      {{f.g.Q(3, 0) + 3, f.g.T + 5}, sbmHintFrame, -1},
      {{q0 + f.g.LR + 1, f.g.T + f.g.CH + 1}, sbmNone, -1},
      {{f.g.AW + 10, musicY}, sbmMusic, 0},
      {{f.g.Q(3, 0), musicY}, sbmMusic, -1},
  };
  for (const Case& c : cases) {
    const TStoryBoardHit hit = f.block().HitTestAt(c.p.x, c.p.y);
    EXPECT_EQ(hit.kind, c.kind) << c.p.x << ", " << c.p.y;
    EXPECT_EQ(hit.index, c.index) << c.p.x << ", " << c.p.y;
  }
  const TStoryBoardHit hit = f.block().HitTestAt(q0 + f.g.LR + 7, f.g.T + 9);
  EXPECT_EQ(hit.point.x, 7);
  EXPECT_EQ(hit.point.y, 9);
  const raster::IntRect add = f.block().GetTrackAddButtonRect();
  ASSERT_NE(add.left, -1);
  EXPECT_EQ(f.block().HitTestAt(add.left, add.top).kind, sbmMusicAdd);
}

TEST(StoryBoardMouse, DragStartsAtFourPixelsAndShowsTheDragWindow) {
  struct Case {
    int dx, dy;
    bool drags;
  } cases[] = {{3, 3, false}, {-3, -3, false}, {4, 0, true}, {0, -4, true}, {-4, 3, true}};
  for (const Case& c : cases) {
    MouseFixture f(4);
    const Point start = f.slide(1);
    f.press(start);
    f.move(Point{start.x + c.dx, start.y + c.dy});
    const bool dragging = f.block().GetMovingMode() == mmFrameFromComponent;
    EXPECT_EQ(dragging, c.drags) << c.dx << ", " << c.dy;
    EXPECT_EQ(f.timeline.timerHelper().isActive(), c.drags);
    EXPECT_EQ(f.timeline.screenCursor(), c.drags ? crDrag : crDefault);
    EXPECT_EQ(f.timeline.dragWindow().visible, c.drags);
    f.release(Point{start.x + c.dx, start.y + c.dy});
    EXPECT_EQ(f.block().GetMovingMode(), mmNone);
    EXPECT_FALSE(f.timeline.timerHelper().isActive());
    EXPECT_FALSE(f.timeline.dragWindow().visible);
    EXPECT_EQ(f.timeline.screenCursor(), crDefault);
  }
  // A press on a placeholder never drags.
  MouseFixture f(2);
  f.press(f.slide(3));
  f.move(Point{f.slide(3).x + 40, f.slide(3).y});
  EXPECT_EQ(f.block().GetMovingMode(), mmNone);
}

TEST(StoryBoardMouse, TheDragWindowKeepsTheGrabbedPointUnderTheCursor) {
  MouseFixture f(4);
  const Point start = f.slide(1);  // 10 px right of and below the thumbnail's corner
  f.press(start);
  f.move(Point{start.x + 10, start.y});
  const TDragWindowState& window = f.timeline.dragWindow();
  ASSERT_TRUE(window.visible);
  // Placed already by the move that shows it.
  EXPECT_EQ(window.topLeft.x, start.x + 10 + 1000 - 10 - 4);
  EXPECT_EQ(window.topLeft.y, start.y + 500 - 10 - 4);
  f.move(Point{start.x + 30, start.y + 5});
  EXPECT_EQ(window.topLeft.x, start.x + 30 + 1000 - 10 - 4);
  EXPECT_EQ(window.topLeft.y, start.y + 5 + 500 - 10 - 4);
  EXPECT_EQ(window.picture.width(), f.block().frameSelect().width());
  EXPECT_EQ(window.picture.height(), f.block().frameSelect().height());
  // The drag position stays inside the control's width.
  f.move(Point{-50, start.y});
  EXPECT_EQ(f.block().GetMovingPos().x, 0);
  f.move(Point{900, start.y});
  EXPECT_EQ(f.block().GetMovingPos().x, 800);
}

TEST(StoryBoardMouse, ReleasingADraggedFrameMovesItToTheDropPlace) {
  struct Case {
    const char* where;
    int cell;     // the cell released over
    int dx;       // from its band's left edge
    int y;        // client Y
    std::vector<int> order;
    bool complete;
    int frameIndex;
  };
  MouseFixture probe(4);
  const int C = probe.g.C, T = probe.g.T;
  const Case cases[] = {
      {"right half of C", 2, C / 2 + 5, T + 10, {1, 2, 0, 3}, true, 2},
      {"left half of C", 2, 5, T + 10, {1, 0, 2, 3}, true, 1},
      {"right of the last", 3, C / 2 + 5, T + 10, {1, 2, 3, 0}, true, 3},
      {"its own place", 0, 5, T + 10, {0, 1, 2, 3}, true, 0},
      {"above the control", 2, C / 2 + 5, -20, {0, 1, 2, 3}, false, 0},
      {"below the control", 2, C / 2 + 5, 151, {0, 1, 2, 3}, false, 0},
  };
  for (const Case& c : cases) {
    MouseFixture f(4);
    std::vector<std::pair<int, bool>> moves;
    f.timeline.OnMoveFrames = [&](TTimeLineCore*, int index, bool complete) { moves.emplace_back(index, complete); };
    f.press(f.slide(0));
    const Point to{f.g.Q(c.cell, 0) + c.dx, c.y};
    f.move(to);
    f.release(to);
    EXPECT_EQ(f.order(), c.order) << c.where;
    EXPECT_EQ(moves, (std::vector<std::pair<int, bool>>{{0, c.complete}})) << c.where;
    EXPECT_EQ(f.timeline.GetFrameIndex(), c.frameIndex) << c.where;
    EXPECT_FALSE(f.timeline.dragWindow().visible) << c.where;
  }
}

TEST(StoryBoardMouse, DraggingOneOfSeveralSelectedFramesMovesThemTogether) {
  MouseFixture f(6);
  f.click(f.slide(1));
  f.click(f.slide(3), ssCtrl);
  f.press(f.slide(3));  // a plain press on a selected frame keeps the others
  ASSERT_EQ(f.selection(), (std::vector<int>{1, 3}));
  const Point to{f.g.Q(0, 0) + 3, f.g.T + 10};
  f.move(to);
  f.release(to);
  EXPECT_EQ(f.order(), (std::vector<int>{1, 3, 0, 2, 4, 5}));
}

TEST(StoryBoardMouse, DropIndexAndMarkersOfExternalDrags) {
  MouseFixture f(4);
  const TStoryBoardGeometry& g = f.g;
  const int q2 = g.Q(2, 0);
  f.timeline.Paint();
  const TFrameImageInfo cell2 = f.timeline.CurrentFrames[2];
  const int panel = f.block().GetPicture(TStoryBoardPicture::EffectPanL).height();
  // The outline of cell 2's transition box: extended by the panel, grown by OB.
  const Point effectOutline{cell2.EffectRect.left - g.OB, cell2.EffectRect.bottom + panel + g.OB - 1};
  // The insertion bar before cell 2 (the one after a cell lies under the next
  // cell's frame, drawn later).
  const Point barBefore{q2 + g.LR / 2 - 1, g.T + 5};
  // The outline around cell 2's slide.
  const Point slideOutline{q2 + g.LR / 2, g.T + g.CH / 2};
  struct Case {
    TMovingMode mode;
    int x;
    int drop;
    std::vector<Point> white;
  } cases[] = {
      {mmEffect, q2, 2, {effectOutline}},
      {mmEffect, q2 + g.C - 1, 2, {effectOutline}},
      {mmEffect, q2 + g.C, 3, {}},
      {mmFrame, q2 + 1, 2, {barBefore}},
      {mmFrame, q2 + g.C / 2 + 1, 3, {}},
      {mmFrameWithBorder, q2 + g.C / 2, 2, {slideOutline}},
      {mmFrame, g.Q(0, 0) - 1, 0, {}},  // left of the first band: none, StopMoving gives 0
  };
  for (const Case& c : cases) {
    f.timeline.StartMoving(c.mode, Point{c.x, 40});
    f.timeline.Paint();
    const raster::Bitmap32& b = f.timeline.GetBuffer();
    for (const Point& p : c.white) EXPECT_EQ(b.pixel(p.x, p.y), raster::clWhite32) << c.mode << " at " << c.x;
    EXPECT_EQ(f.timeline.StopMoving(), c.drop) << c.mode << " at " << c.x;
  }
  // Without a drag none of the markers is drawn.
  f.timeline.Paint();
  const raster::Bitmap32& b = f.timeline.GetBuffer();
  for (const Point& p : {effectOutline, barBefore, slideOutline}) EXPECT_NE(b.pixel(p.x, p.y), raster::clWhite32);
}

TEST(StoryBoardMouse, DoubleClicksAndTheMusicBar) {
  MouseFixture f(3);
  std::vector<std::string> events;
  f.timeline.OnDblClickFrame = [&](TTimeLineCore*, int index) { events.push_back("frame " + std::to_string(index)); };
  f.timeline.OnDblClickHintFrame = [&](TTimeLineCore*) { events.push_back("hint"); };
  f.timeline.OnAddTrackClick = [&](TTimeLineCore*) { events.push_back("add"); };
  f.timeline.OnTracksDblClick = [&](TTimeLineCore*) { events.push_back("tracks"); };
  const int musicY = f.g.T + f.g.CH + f.g.MB + f.g.MS / 2;
  f.timeline.Paint();

  f.doubleClick(f.slide(1));
  f.doubleClick(f.effect(2));
  f.doubleClick(f.slide(4));                    // a placeholder
  f.doubleClick(Point{f.g.AW + 20, musicY});    // the empty music bar
  EXPECT_EQ(events, (std::vector<std::string>{"frame 1", "frame 2", "hint", "add"}));
  events.clear();

  f.addTrack(5000, "/music/a.mp3");
  f.addTrack(5000, "/music/b.mp3");
  f.timeline.Paint();
  f.click(f.slide(0));
  // A right click on the second track selects it and deselects the frames.
  const TMusicTrack& second = *f.timeline.TrackList().GetTrack(1);
  const Point onSecond{f.g.AW + static_cast<int>(second.PaintX) + 5, musicY};
  f.press(onSecond, 0, mbRight);
  f.release(onSecond, 0, mbRight);
  EXPECT_EQ(f.timeline.GetTrackIndex(), 1);
  EXPECT_TRUE(f.selection().empty());
  EXPECT_EQ(f.block().GetMouseMode(), sbmMusic);  // the context menu asks for it
  f.doubleClick(onSecond);
  EXPECT_EQ(events, std::vector<std::string>{"tracks"});
  events.clear();

  // The add button: a press and a release on it.
  f.timeline.Paint();
  const raster::IntRect add = f.block().GetTrackAddButtonRect();
  ASSERT_NE(add.left, -1);
  f.click(Point{add.left + 1, add.top + 1});
  EXPECT_EQ(events, std::vector<std::string>{"add"});
  f.press(Point{add.left + 1, add.top + 1});
  f.release(Point{add.right + 5, add.top + 1});  // released off the button
  EXPECT_EQ(events, std::vector<std::string>{"add"});
  // A press on a cell deselects the tracks.
  f.click(f.slide(0));
  EXPECT_EQ(f.timeline.GetTrackIndex(), -1);
}

TEST(StoryBoardMouse, TheDragPictureIsTheCellOnSkyBlue) {
  MouseFixture f(3);
  f.click(f.slide(1));
  raster::Bitmap32 picture;
  f.block().PaintDragFrame(1, picture);
  const TStoryBoardGeometry& g = f.g;
  ASSERT_EQ(picture.width(), g.FW + 2 * g.OB);
  ASSERT_EQ(picture.height(), g.CH + 2 * g.OB);
  EXPECT_EQ(picture.pixel(1, 1), kFrameSelColor);  // selected: the selected frame
  f.block().PaintDragFrame(0, picture);
  EXPECT_EQ(picture.pixel(1, 1), kFrameColor);
  // The slide number in its amber, in the panel under the thumbnail.
  bool amber = false;
  for (int y = g.CH - 22 + g.OB; y < g.CH + g.OB; ++y) {
    for (int x = g.OB; x < g.OB + 30; ++x) amber = amber || picture.pixel(x, y) == kSlideNumberColor;
  }
  EXPECT_TRUE(amber);
  // Where the skin leaves the picture empty, the window's transparent colour shows.
  f.timeline.SetStoryBoardPicture(TStoryBoardPicture::FrameL, raster::Bitmap32());
  f.timeline.SetStoryBoardPicture(TStoryBoardPicture::FrameC, raster::Bitmap32());
  f.timeline.SetStoryBoardPicture(TStoryBoardPicture::FrameR, raster::Bitmap32());
  f.timeline.Resize();
  f.block().PaintDragFrame(0, picture);
  EXPECT_EQ(picture.pixel(0, 0), kDragTransparentColor);
  // No picture for an index outside the frames.
  raster::Bitmap32 none;
  f.block().PaintDragFrame(3, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace zt::controls
