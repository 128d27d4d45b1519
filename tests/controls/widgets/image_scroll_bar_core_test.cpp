/*
 * Checks a scroll bar core without a window: the tests set range, page and position, feed it mouse
 * calls and move its timers by hand. A press picks the drag mode from where it lands relative to
 * the thumb. Beside the thumb it starts a repeating timer that steps the position; on the thumb,
 * later moves set the position directly. Either way the new value arrives through OnChange, which
 * the fixture records. Most expected numbers rest on a 200 pixel bar with the default range of 100
 * and page of 10, which give a 20 pixel thumb moving 2 pixels per position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/widgets/image_scroll_bar_core.h"
#include "flat_skin.h"
#include "platform/ui/manual_timers.h"

namespace zt::controls {
namespace {

using namespace testing;
using P = TScrollBarPicture;

struct ScrollBarFixture : ::testing::Test {
  ScrollBarFixture() {
    bar.setSize(200, 16);
    bar.OnChange = [this] { changes.push_back(bar.GetPosition()); };
  }

  // Declared before the bar, because members are built in declaration order and the bar's
  // constructor takes the timers.
  ui::ManualTimers timers;
  // Starts outside the bar, so painting uses the resting look until a test moves it.
  Point pointer{-1, -1};
  int repaints = 0;
  TImageScrollBarCore bar{timers, [this] { return pointer; }, [this] { ++repaints; }};
  std::vector<int> changes;
};

TEST_F(ScrollBarFixture, ThumbGeometryFollowsPageAndPosition) {
  struct Case {
    int max, page, position, width;
    int thumbL, thumbC, thumbR, grip;  // slice widths
    int thumbW, thumbX;
    bool fills;
  };
  // The width is the bar times page over max, at least the slices and the grip between the ends: 4
  // + 30 + 4 = 38. The left edge is position times the free track over max less page: 50 x (200 -
  // 28) / 90 = 95.6, so 96.
  const Case cases[] = {
      {100, 10, 0, 200, 0, 0, 0, 0, 20, 0, false},
      {100, 10, 90, 200, 0, 0, 0, 0, 20, 180, false},
      {100, 10, 45, 200, 0, 0, 0, 0, 20, 90, false},
      {100, 10, 45, 201, 0, 0, 0, 0, 20, 90, false},  // 90.5 rounds to even
      {100, 10, 50, 200, 4, 20, 4, 0, 28, 96, false}, // the slices widen the thumb
      {100, 10, 50, 200, 4, 2, 4, 30, 38, 90, false}, // and so does the grip
      // The page covers the range, the range is empty, the thumb fills the bar.
      {10, 10, 5, 200, 0, 0, 0, 0, 200, 0, true},
      {5, 10, 5, 200, 0, 0, 0, 0, 200, 0, true},
      {0, 10, 0, 200, 0, 0, 0, 0, 200, 0, true},
      {100, 10, 50, 30, 20, 20, 0, 0, 30, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.max << "/" << c.page << " at " << c.position << " w " << c.width);
    // The bar is shared by all cases, so even a slice of width 0 is set, to replace the one the
    // case before left.
    bar.setPicture(P::ThumbL, flat(c.thumbL, 8, kRed));
    bar.setPicture(P::ThumbC, flat(c.thumbC, 8, kRed));
    bar.setPicture(P::ThumbR, flat(c.thumbR, 8, kRed));
    bar.setPicture(P::ThumbCenter, flat(c.grip, 8, kRed));
    bar.setSize(c.width, 16);
    // Max goes in before the position, which is limited to it: the last case follows one with Max
    // 0, where 50 would be cut to 0.
    bar.SetMax(c.max);
    bar.SetPageSize(c.page);
    bar.SetPosition(c.position);
    EXPECT_EQ(bar.ThumbW(), c.thumbW);
    EXPECT_EQ(bar.ThumbX(), c.thumbX);
    EXPECT_EQ(bar.thumbFillsTrack(), c.fills);
  }
}

TEST_F(ScrollBarFixture, PositionIsLimitedAndFiresOncePerChange) {
  bar.SetPosition(150);
  EXPECT_EQ(bar.GetPosition(), 100);
  bar.SetPosition(150);
  bar.SetPosition(100);
  bar.SetPosition(-7);
  // 150 is limited to 100 and fires once, the next two calls change nothing, and -7 becomes 0.
  EXPECT_EQ(changes, (std::vector<int>{100, 0}));
  // A smaller Max does not move the position.
  bar.SetPosition(80);
  bar.SetMax(50);
  EXPECT_EQ(bar.GetPosition(), 80);
  const int before = repaints;
  bar.SetMax(50);
  bar.SetPageSize(10);
  // Both values were already in force, so neither setter repaints.
  EXPECT_EQ(repaints, before);
}

TEST_F(ScrollBarFixture, HoldingBesideTheThumbStepsEveryTickUntilItReachesThePointer) {
  bar.SetPosition(90);  // thumb at 180
  // Set as well as passed to mouseDown: the ticks have no mouse event and ask the pointer callback
  // where to stop.
  pointer = {50, 8};
  bar.mouseDown(50, 8);
  EXPECT_EQ(bar.dragMode(), sbdmLeft);
  EXPECT_TRUE(bar.repeating());
  timers.advance(54);
  // The press itself does not step; the first step comes with the first tick at 55 ms.
  EXPECT_EQ(bar.GetPosition(), 90);
  timers.advance(1);
  EXPECT_EQ(bar.GetPosition(), 88);
  timers.advance(55);
  EXPECT_EQ(bar.GetPosition(), 86);
  // Steps of LargeChange div 4 until the thumb's left edge (2 x Position)
  // is left of the pointer.
  timers.advance(55 * 100);
  // At 26 the thumb starts at 52, still right of the pointer at 50, so one more step is taken; at
  // 24 it starts at 48 and the stepping stops.
  EXPECT_EQ(bar.GetPosition(), 24);
  EXPECT_EQ(bar.ThumbX(), 48);
  bar.mouseUp();
  EXPECT_FALSE(bar.repeating());
  EXPECT_EQ(bar.dragMode(), sbdmNone);

  // Right of the thumb, LargeChange 7 steps 1.
  bar.SetLargeChange(7);
  pointer = {120, 8};
  bar.mouseDown(120, 8);
  EXPECT_EQ(bar.dragMode(), sbdmRight);
  timers.advance(55 * 3);
  // 7 div 4 is 1, so three ticks lead from 24 to 27.
  EXPECT_EQ(bar.GetPosition(), 27);
  timers.advance(55 * 100);
  // Stops once the thumb's right edge (2 x Position + 20) reaches 120.
  EXPECT_EQ(bar.GetPosition(), 50);
  bar.mouseUp();
}

TEST_F(ScrollBarFixture, DraggingTheThumbMapsThePointerOntoTheRange) {
  bar.SetPosition(20);  // thumb at 40
  bar.mouseDown(45, 8);
  EXPECT_EQ(bar.dragMode(), sbdmThumb);
  EXPECT_FALSE(bar.repeating());
  bar.mouseMove(85, 8);  // thumb left edge to 80
  // The press was 5 pixels into the thumb and that offset is kept: 85 - 5 = 80, and 80 x 90 / 180
  // = 40.
  EXPECT_EQ(bar.GetPosition(), 40);
  bar.mouseMove(1000, 8);
  EXPECT_EQ(bar.GetPosition(), 100);
  bar.mouseMove(-1000, 8);
  EXPECT_EQ(bar.GetPosition(), 0);
  bar.mouseUp();
  bar.mouseMove(120, 8);
  EXPECT_EQ(bar.GetPosition(), 0);
}

TEST_F(ScrollBarFixture, AThumbOverTheWholeTrackIgnoresDragsAndSteps) {
  bar.SetMax(10);  // = PageSize
  bar.SetPosition(5);
  // SetPosition has just fired OnChange; clearing leaves only what the mouse and timer might add.
  changes.clear();
  bar.mouseDown(150, 8);
  EXPECT_EQ(bar.dragMode(), sbdmNone);
  EXPECT_FALSE(bar.repeating());
  bar.mouseMove(20, 8);
  timers.advance(1000);
  bar.mouseUp();
  EXPECT_EQ(bar.GetPosition(), 5);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ScrollBarFixture, PaintsTrackThumbAndGripInTheLookOfThePointer) {
  bar.setPicture(P::BackgroundL, flat(6, 16, kGrey));
  bar.setPicture(P::BackgroundC, flat(1, 10, kWhite));
  bar.setPicture(P::BackgroundR, flat(6, 16, kGrey));
  for (P p : {P::ThumbL, P::ThumbR}) bar.setPicture(p, flat(3, 12, kRed));
  bar.setPicture(P::ThumbC, flat(1, 12, kBlue));
  bar.setPicture(P::ThumbCenter, flat(4, 6, kYellow));
  bar.setPicture(P::ThumbMoveC, flat(1, 12, kGreen));
  bar.setPicture(P::ThumbDownC, flat(1, 12, kMagenta));
  bar.SetPosition(45);  // thumb 90 .. 110

  raster::Bitmap32 buffer(200, 16);
  bar.paint(buffer);
  EXPECT_EQ(buffer.pixel(2, 0), kGrey);
  EXPECT_EQ(buffer.pixel(197, 15), kGrey);
  EXPECT_EQ(buffer.pixel(50, 8), kWhite);
  EXPECT_EQ(buffer.pixel(50, 2), raster::clTransparent32);  // the centre slice is 10 high, centred
  EXPECT_EQ(buffer.pixel(91, 8), kRed);
  EXPECT_EQ(buffer.pixel(108, 8), kRed);
  EXPECT_EQ(buffer.pixel(95, 8), kBlue);
  // The grip is 6 high and centred in 16, rows 5 to 10, so row 4 in the next probe shows the
  // centre slice above it.
  EXPECT_EQ(buffer.pixel(100, 8), kYellow);  // the grip at 98 .. 101
  EXPECT_EQ(buffer.pixel(100, 4), kBlue);
  EXPECT_EQ(buffer.pixel(110, 8), kWhite);

  pointer = {100, 3};  // hovering: the hover slices (no ends, no grip)
  // Cleared so that pixels of the previous paint cannot satisfy the probes.
  buffer.clear();
  bar.paint(buffer);
  EXPECT_EQ(buffer.pixel(95, 8), kGreen);
  // Column 91 was the red left end before; with no hover ends set, the hover centre covers the
  // whole thumb.
  EXPECT_EQ(buffer.pixel(91, 8), kGreen);

  bar.mouseDown(100, 8);  // dragged
  buffer.clear();
  bar.paint(buffer);
  // The pointer is still over the thumb, so the dragged look wins over the hover look.
  EXPECT_EQ(buffer.pixel(95, 8), kMagenta);
}

}  // namespace
}  // namespace zt::controls
