/*
 * Checks how the timeline core scrolls: on timer ticks while a drag rests near an edge, by wheel
 * notches, and by the arrow buttons. The tests call the core or the mouse fixture directly and
 * step manual timers to just before and onto a tick, which pins both the delay and the distance.
 * Twenty frames give a board that needs its scroll bar; two give one that fits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "timeline_mouse_fixture.h"

namespace zt::controls {
namespace {

using namespace testing;

TEST(TimeLineScroll, DragNearTheEndsScrollsEveryTick) {
  struct Case {
    int x, y;
    int step;
  } cases[] = {
      {800 - 10, 40, +26}, {800 - 40, 40, +6}, {800 - 20, 40, +13}, {800, 40, +39},
      {100, 40, 0},        {700, 40, 0},       {0, 40, -39},        {10, 40, -26},
      {20, 40, -13},       {40, 40, -6},       {800 - 10, -5, 0},   {0, 151, 0},
  };
  for (const Case& c : cases) {
    MouseFixture f(20);
    ASSERT_TRUE(f.timeline.scrollBarVisible());
    // Far enough from both ends that two steps of 39 px either way are not cut short.
    f.timeline.setScrollPosition(1000);
    f.timeline.StartMoving(mmFrame, Point{c.x, c.y});
    f.timers.advance(54);
    EXPECT_EQ(f.timeline.scrollPosition(), 1000) << c.x;
    f.timers.advance(1);
    EXPECT_EQ(f.timeline.scrollPosition(), 1000 + c.step) << c.x << ", " << c.y;
    // Re-armed at 55 ms while the drag lasts.
    EXPECT_TRUE(f.timeline.timerHelper().isActive());
    EXPECT_EQ(f.timeline.timerHelper().interval(), 55);
    f.timers.advance(55);
    EXPECT_EQ(f.timeline.scrollPosition(), 1000 + 2 * c.step) << c.x;
    f.timeline.StopMoving();
    EXPECT_FALSE(f.timeline.timerHelper().isActive());
    f.timers.advance(500);
    EXPECT_EQ(f.timeline.scrollPosition(), 1000 + 2 * c.step) << c.x;
  }
}

TEST(TimeLineScroll, DragScrollingStopsAtTheEndsOfTheRange) {
  MouseFixture f(20);
  f.timeline.setScrollPosition(20);
  f.timeline.StartMoving(mmFrame, Point{0, 40});
  f.timers.advance(55);
  // 20 - 39 would be -19; the position stops at 0.
  EXPECT_EQ(f.timeline.scrollPosition(), 0);
  f.timers.advance(55);
  EXPECT_EQ(f.timeline.scrollPosition(), 0);
  EXPECT_TRUE(f.timeline.timerHelper().isActive());
  f.timeline.StartMoving(mmFrame, Point{800, 40});
  // 200 ticks of 39 px allow for 7800 px, which has to be more than the range for the next check
  // to hold.
  f.timers.advance(55 * 200);
  const TImageScrollBarCore& bar = f.timeline.scrollBar();
  EXPECT_EQ(f.timeline.scrollPosition(), bar.GetMax() - bar.GetPageSize());
  f.timeline.StopMoving();
}

TEST(TimeLineScroll, TheWheelScrollsWholeNotchesWhileTheBarIsShown) {
  struct Case {
    const char* what;
    std::vector<int> deltas;
    std::vector<int> positions;  // after each delta
  } cases[] = {
      {"one notch down", {-120}, {1078}},
      {"one notch up", {120}, {922}},
      {"two notches at once", {-240}, {1156}},
      {"a touchpad's quarters", {-30, -30, -30, -30, -30}, {1000, 1000, 1000, 1078, 1078}},
      {"back and forth", {-60, 90, -30}, {1000, 1000, 1000}},
      {"fractions that add up", {-100, -100, -100}, {1000, 1078, 1156}},
  };
  for (const Case& c : cases) {
    // A new fixture for each row, so no part of a notch is carried over from the row before.
    MouseFixture f(20);
    f.timeline.setScrollPosition(1000);
    for (std::size_t i = 0; i < c.deltas.size(); ++i) {
      EXPECT_TRUE(f.timeline.MouseWheel(c.deltas[i]));
      // Deltas add up to 120 before the board moves, and the rest is kept: after -100, -100 one
      // notch is spent and -80 remains, so the third -100 completes another.
      EXPECT_EQ(f.timeline.scrollPosition(), c.positions[i]) << c.what << " #" << i;
    }
  }
  // Content that fits: the bar is hidden and the wheel does nothing.
  MouseFixture f(2);
  ASSERT_FALSE(f.timeline.scrollBarVisible());
  EXPECT_TRUE(f.timeline.MouseWheel(-120));
  EXPECT_EQ(f.timeline.scrollPosition(), 0);
}

TEST(TimeLineScroll, ArrowsStepOnReleaseAndRepeatWhileHeld) {
  MouseFixture f(20);
  f.timeline.setScrollPosition(1000);
  // A click: one step on the release.
  f.timeline.ArrowMouseDown(false);
  f.timeline.ArrowMouseUp(false);
  // One arrow step is 39 px, half a wheel notch.
  EXPECT_EQ(f.timeline.scrollPosition(), 961);
  EXPECT_FALSE(f.timeline.timerHelper().isActive());
  // Held: the first repeat after 200 ms, then every 55 ms, and once more on release.
  f.timeline.ArrowMouseDown(true);
  f.timers.advance(199);
  EXPECT_EQ(f.timeline.scrollPosition(), 961);
  f.timers.advance(1);
  EXPECT_EQ(f.timeline.scrollPosition(), 1000);
  f.timers.advance(54);
  EXPECT_EQ(f.timeline.scrollPosition(), 1000);
  f.timers.advance(1);
  EXPECT_EQ(f.timeline.scrollPosition(), 1039);
  f.timers.advance(110);
  // 110 ms hold two repeats: 1039 + 2 * 39.
  EXPECT_EQ(f.timeline.scrollPosition(), 1117);
  f.timeline.ArrowMouseUp(true);
  EXPECT_EQ(f.timeline.scrollPosition(), 1156);
  EXPECT_FALSE(f.timeline.timerHelper().isActive());
  f.timers.advance(1000);
  EXPECT_EQ(f.timeline.scrollPosition(), 1156);
}

TEST(TimeLineScroll, DraggingAFrameToTheEdgeScrollsTheBoard) {
  MouseFixture f(20);
  const Point start = f.slide(1);
  f.press(start);
  f.move(Point{795, start.y});
  f.timers.advance(55 * 3);
  // At x = 795 a tick moves the board by the same 26 px as at 790 in the table above.
  EXPECT_EQ(f.timeline.scrollPosition(), 3 * 26);
  f.release(Point{795, start.y});
  f.timers.advance(55 * 3);
  EXPECT_EQ(f.timeline.scrollPosition(), 3 * 26);
}

}  // namespace
}  // namespace zt::controls
