/*
 * Drives the timeline control through a fixture that supplies a scroll bar, a repaint counter and
 * a clock moved by hand, then checks the state and events that come out. Tests build a fixture of
 * their own, add frames or tracks, and send calls, keys or mouse events. Order matters in the
 * mouse test: hit rectangles come from the last paint, so pictures, size and frames are set before
 * it. An index of -1 stands for no current frame, transition or track throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flat_skin.h"
#include "timeline_fixture.h"

namespace zt::controls {
namespace {

using namespace testing;

// The frames' order as the indexes they had when the test named them.
std::vector<int> order(TTimeLineCore& t) {
  // Reads the names back as numbers, so nameFrames must run before anything moves; std::stoi
  // throws on a name that is not a number.
  std::vector<int> out;
  for (int i = 0; i < t.FrameList().Count(); ++i) out.push_back(std::stoi(t.FrameList().GetFrame(i)->Name));
  return out;
}

// Stamps each frame with its present index. The name travels with the frame, which lets order()
// show where it went.
void nameFrames(TTimeLineCore& t) {
  for (int i = 0; i < t.FrameList().Count(); ++i) t.FrameList().GetFrame(i)->Name = std::to_string(i);
}

TEST(TimeLineCore, StartsWithTheDefaultsAndOneStoryBoardBlock) {
  TimelineFixture f;
  TTimeLineCore& t = f.timeline;
  EXPECT_EQ(t.GetMode(), tlmStoryBoard);
  EXPECT_EQ(t.GetFrameIndex(), -1);
  EXPECT_EQ(t.GetTrackIndex(), -1);
  EXPECT_EQ(t.GetStoryBoardRatioX(), 4);
  EXPECT_EQ(t.GetStoryBoardRatioY(), 3);
  EXPECT_EQ(t.StoryboardMusicSize, 24);
  EXPECT_TRUE(t.GetMusicBarVisible());
  EXPECT_FALSE(t.LumaretProMode);
  ASSERT_NE(t.StoryBoard(), nullptr);
  // Only the storyboard mode has a block at the start; the timeline mode's list is empty.
  EXPECT_EQ(t.blocks(tlmTimeLine).Count(), 0);
  EXPECT_FALSE(t.timerHelper().isActive());
  EXPECT_EQ(t.timerHelper().interval(), 55);
}

TEST(TimeLineCore, DeletingAFrameKeepsTheCurrentIndexOnTheSameFrame) {
  struct Case {
    const char* name;
    int deleted;  // index, or -100 for a frame of another list
    bool byObject;
    bool result;
    int frameIndex;
  } cases[] = {
      {"before", 2, false, true, 3},     {"current", 4, false, true, -1}, {"after", 7, false, true, 4},
      {"before, object", 2, true, true, 3}, {"current, object", 4, true, true, -1},
      {"after, object", 7, true, true, 4}, {"negative index", -5, false, false, 4},
      {"past the end", 10, false, false, 4}, {"foreign frame", -100, true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineFixture f;
    f.addFrames(10);
    // Frame 4 is current in every case. Deleting 2 shifts it to 3, deleting 4 itself leaves -1,
    // and deleting 7 leaves it at 4.
    f.timeline.SetFrameIndex(4);
    // A frame of a second list, at index 0 there. Deleting it through this timeline must be
    // refused, not taken as this timeline's own frame 0.
    TFrameList other(nullptr);
    other.AddEmptyFrame();
    bool result;
    if (c.byObject) {
      const TFrame* frame = c.deleted == -100 ? other.GetFrame(0) : f.timeline.FrameList().GetFrame(c.deleted);
      result = f.timeline.DelFrame(frame);
    } else {
      result = f.timeline.DelFrame(c.deleted);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(f.timeline.GetFrameIndex(), c.frameIndex);
    // A refused deletion leaves all ten frames in place.
    EXPECT_EQ(f.timeline.FrameList().Count(), c.result ? 9 : 10);
  }
}

TEST(TimeLineCore, MoveSelectionMovesTheSelectedFramesAsOneBlock) {
  // The selected frames are first gathered around the grabbed one, then moved to the target as a
  // block. With 0, 2 and 5 selected and 2 grabbed, frame 1 is the only unselected one before it,
  // so gathering gives 1, 0, 2, 5, 3, 4. The target 2 already lies in that block, so nothing moves
  // further. The result is true exactly when the order changed, by gathering alone or by the move.
  struct Case {
    const char* name;
    std::vector<int> selected;
    int grabbed, target;
    std::vector<int> expected;
    bool moved;
  } cases[] = {
      {"block left", {2, 3}, 3, 0, {2, 3, 0, 1, 4, 5}, true},
      {"block right", {2, 3}, 2, 5, {0, 1, 4, 5, 2, 3}, true},
      {"scattered, gathered then moved", {1, 4}, 4, 0, {1, 4, 0, 2, 3, 5}, true},
      {"scattered, gathered at the grabbed frame", {0, 2, 5}, 2, 2, {1, 0, 2, 5, 3, 4}, true},
      {"target inside the block", {2, 3, 4}, 3, 3, {0, 1, 2, 3, 4, 5}, false},
      {"one frame", {1}, 1, 4, {0, 2, 3, 4, 1, 5}, true},
      {"all frames", {0, 1, 2, 3, 4, 5}, 2, 0, {0, 1, 2, 3, 4, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineFixture f;
    f.addFrames(6);
    nameFrames(f.timeline);
    for (int i : c.selected) f.timeline.FrameList().GetFrame(i)->SetSelect(true);
    // Cleared after the selecting, so the last check shows that moving frames does not make one of
    // them current.
    f.timeline.SetFrameIndex(-1);
    EXPECT_EQ(f.timeline.MoveSelection(c.grabbed, c.target), c.moved);
    EXPECT_EQ(order(f.timeline), c.expected);
    EXPECT_EQ(f.timeline.GetFrameIndex(), -1);
  }
}

// The argument true allows a request to be dropped when it follows the last repaint too closely;
// false forces it through. Here 30 ms is too soon and 56 ms is long enough.
TEST(TimeLineCore, RepaintRequestsAreThrottledUnlessTheyMustGoThrough) {
  TimelineFixture f;
  f.timeline.InvalidateComponent(true);
  EXPECT_EQ(f.repaints, 1);
  f.timers.advance(30);
  f.timeline.InvalidateComponent(true);
  EXPECT_EQ(f.repaints, 1);  // 30 ms after the last one: dropped
  f.timeline.InvalidateComponent(false);
  EXPECT_EQ(f.repaints, 2);
  f.timers.advance(56);
  f.timeline.InvalidateComponent(true);
  EXPECT_EQ(f.repaints, 3);
  f.timeline.RepaintNow();  // mouse enter or leave
  EXPECT_EQ(f.repaints, 4);
}

TEST(TimeLineCore, ArrowKeysMoveTheSelectionAndAreAlwaysConsumed) {
  TimelineFixture f;
  f.timeline.setSize(600, 150);
  EXPECT_TRUE(f.timeline.KeyDown(kKeyLeft, 0));  // nothing selected, consumed all the same
  f.addFrames(10);
  std::vector<int> events;
  // Records frames as indexes, so the events can be compared as plain numbers.
  f.timeline.SetOnSelectFrame([&](TFrame* frame) { events.push_back(f.timeline.FrameList().IndexOf(frame)); });
  f.timeline.SelectFrame(8, true);
  EXPECT_TRUE(f.timeline.KeyDown(kKeyRight, 0));
  EXPECT_EQ(f.timeline.GetFrameIndex(), 9);
  EXPECT_TRUE(f.timeline.KeyDown(kKeyRight, 0));  // clamped: 9 again, deselected and reselected
  EXPECT_EQ(f.timeline.GetFrameIndex(), 9);
  // One event from SelectFrame, one from the first Right, and one from the second Right even
  // though the index stayed at 9.
  EXPECT_EQ(events, (std::vector<int>{8, 9, 9}));
  EXPECT_TRUE(f.timeline.FrameList().GetFrame(9)->GetSelect());
  EXPECT_FALSE(f.timeline.FrameList().GetFrame(8)->GetSelect());
  EXPECT_TRUE(f.timeline.KeyDown(kKeyLeft, 0));
  EXPECT_EQ(f.timeline.GetFrameIndex(), 8);

  // With a track selected the arrows walk the tracks.
  f.addTrack(5000);
  f.addTrack(5000);
  // Selecting a track leaves no frame selected, although frame 8 was until now.
  f.timeline.SelectMusic(1);
  EXPECT_EQ(f.timeline.GetTrackIndex(), 1);
  EXPECT_EQ(f.timeline.IsSelect(), 0);
  EXPECT_TRUE(f.timeline.KeyDown(kKeyLeft, 0));
  EXPECT_EQ(f.timeline.GetTrackIndex(), 0);
  EXPECT_TRUE(f.timeline.TrackList().GetTrack(0)->GetSelect());
  EXPECT_FALSE(f.timeline.TrackList().GetTrack(1)->GetSelect());
}

// The result of KeyDown tells whether the key was consumed. Delete is consumed when a handler is
// set and Ctrl is up; Shift makes no difference.
TEST(TimeLineCore, DeleteFiresItsEventOnlyWithoutCtrl) {
  TimelineFixture f;
  EXPECT_FALSE(f.timeline.KeyDown(kKeyDelete, 0));  // no handler: default handling
  int deletes = 0;
  f.timeline.OnDeleteDown = [&](TTimeLineCore* sender) {
    EXPECT_EQ(sender, &f.timeline);
    ++deletes;
  };
  EXPECT_FALSE(f.timeline.KeyDown(kKeyDelete, ssCtrl));
  EXPECT_EQ(deletes, 0);
  EXPECT_TRUE(f.timeline.KeyDown(kKeyDelete, ssShift));
  EXPECT_EQ(deletes, 1);
  EXPECT_FALSE(f.timeline.KeyDown(kOtherKey, 0));
}

TEST(TimeLineCore, WithoutFramesNothingIsSelected) {
  TimelineFixture f;
  f.timeline.setSize(600, 150);
  f.addTrack(3000);
  // With no frames there is no valid index, so the 2 is not kept and the index reads -1 below.
  f.timeline.SetFrameIndex(2);
  EXPECT_FALSE(f.timeline.SelectFrame(3, true));
  EXPECT_EQ(f.timeline.GetFrameIndex(), -1);
  // The track exists, yet selecting it is refused while the timeline has no frames.
  EXPECT_FALSE(f.timeline.SelectMusic(0));
  EXPECT_EQ(f.timeline.GetTrackIndex(), -1);
  EXPECT_FALSE(f.timeline.TrackList().GetTrack(0)->GetSelect());
  EXPECT_FALSE(f.timeline.SelectAll());
  EXPECT_FALSE(f.timeline.Clear());
  // No drag was started; ending one anyway gives 0 on an empty timeline.
  EXPECT_EQ(f.timeline.StopMoving(), 0);
}

TEST(TimeLineCore, SelectEffectSelectsTheTransitionCellWithOrWithoutItsEvent) {
  TimelineFixture f;
  f.timeline.setSize(600, 150);
  f.addFrames(4);
  std::vector<int> events;
  f.timeline.SetOnSelectFrame([&](TFrame* frame) { events.push_back(f.timeline.FrameList().IndexOf(frame)); });
  // The second argument decides whether the select event fires. Either way the transition's frame
  // also becomes the current one, and counts as the one selected frame.
  EXPECT_TRUE(f.timeline.SelectEffect(2, false));
  EXPECT_EQ(f.timeline.GetEffectIndex(), 2);
  EXPECT_EQ(f.timeline.GetFrameIndex(), 2);
  EXPECT_EQ(f.timeline.IsSelect(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(f.timeline.SelectEffect(9, true));  // clamped to the last frame
  EXPECT_EQ(f.timeline.GetEffectIndex(), 3);
  EXPECT_EQ(events, (std::vector<int>{3}));
  EXPECT_FALSE(f.timeline.FrameList().GetFrame(2)->GetSelect());
  EXPECT_TRUE(f.timeline.SelectEffect(3, true));  // selected again: its event again
  EXPECT_EQ(events, (std::vector<int>{3, 3}));
  // Selecting the slide cell drops the transition mark.
  EXPECT_TRUE(f.timeline.SelectFrame(3, false));
  EXPECT_EQ(f.timeline.GetEffectIndex(), -1);
  EXPECT_EQ(f.timeline.GetFrameIndex(), 3);
}

TEST(TimeLineCore, SelectionOperationsKeepTheirCounts) {
  TimelineFixture f;
  f.timeline.setSize(600, 150);
  f.addFrames(5);
  int events = 0;
  f.timeline.SetOnSelectFrame([&](TFrame*) { ++events; });
  EXPECT_TRUE(f.timeline.SelectAll());
  EXPECT_EQ(f.timeline.IsSelect(), 5);
  // SelectAll reports each of the five frames separately.
  EXPECT_EQ(events, 5);
  // The argument names the frame to spare. The four that lose their selection fire no event, since
  // the count goes from 5 to just 6 with the mark set below.
  EXPECT_TRUE(f.timeline.DeselectAll(2));
  EXPECT_EQ(f.timeline.IsSelect(), 1);
  EXPECT_TRUE(f.timeline.FrameList().GetFrame(2)->GetSelect());
  f.timeline.FrameList().GetFrame(2)->SetSelectEffect(true);  // the mark changed: an event
  EXPECT_EQ(events, 6);
  EXPECT_EQ(f.timeline.GetEffectIndex(), 2);
  f.timeline.SelectFrame(1, false);  // no event
  EXPECT_EQ(events, 6);
  EXPECT_EQ(f.timeline.GetEffectIndex(), -1);
  EXPECT_EQ(f.timeline.GetFrameIndex(), 1);
  // Selected now are 1, from the SelectFrame call, and 3. Frame 2 lost its selection to that call.
  f.timeline.FrameList().GetFrame(3)->SetSelect(true);
  // Deletes the selected frames, not just their selection: 5 - 2 = 3 remain. A second call finds
  // nothing selected and returns false.
  EXPECT_TRUE(f.timeline.ClearSelection());
  EXPECT_EQ(f.timeline.FrameList().Count(), 3);
  EXPECT_EQ(f.timeline.GetFrameIndex(), -1);
  EXPECT_FALSE(f.timeline.ClearSelection());
  EXPECT_TRUE(f.timeline.Clear());
  EXPECT_EQ(f.timeline.FrameList().Count(), 0);
}

TEST(TimeLineCore, TheScrollRangeFollowsTheFramesUnlessLocked) {
  TimelineFixture f;
  f.timeline.setSize(600, 150);
  const int C = f.block().GetCellWidth();
  f.timeline.LockOnChange();
  f.addFrames(20);
  // With nothing to scroll, the range equals the control's width, 600.
  EXPECT_EQ(f.bar.GetMax(), 600);  // not rescaled while locked
  f.timeline.UnlockOnChange();
  // Unlocking catches up with the frames added meanwhile. The range is one cell wider than the 20
  // frames.
  EXPECT_EQ(f.bar.GetMax(), C * 21);
  EXPECT_EQ(f.bar.GetPageSize(), 600);
  EXPECT_EQ(f.bar.GetSmallChange(), 13);
  EXPECT_TRUE(f.timeline.scrollBarVisible());
  // Scrolls away from the start, so that Clear has a position to reset.
  f.bar.SetPosition(f.bar.GetMax());
  EXPECT_GT(f.bar.GetPosition(), 0);
  f.timeline.Clear();
  EXPECT_EQ(f.bar.GetMax(), 600);
  EXPECT_EQ(f.bar.GetPosition(), 0);
  EXPECT_FALSE(f.timeline.scrollBarVisible());
}

TEST(TimeLineCore, StarAndTextButtonsClickWhenPressAndReleaseAreOnThem) {
  TimelineFixture f;
  f.block().SetPicture(TStoryBoardPicture::FramePanL, flat(20, 22, kGrey));
  f.block().SetPicture(TStoryBoardPicture::StarNormal, flat(16, 16, kYellow));
  f.block().SetPicture(TStoryBoardPicture::StarOn, flat(16, 16, kYellow));
  f.block().SetPicture(TStoryBoardPicture::TextNormal, flat(16, 16, kCyan));
  f.timeline.setSize(600, 150);
  f.addFrames(3);
  // The button rectangles read below come from this paint.
  f.timeline.Paint();
  ASSERT_EQ(f.timeline.CurrentFrames.size(), 3u);
  std::vector<int> stars, texts;
  f.timeline.OnStarClick = [&](TTimeLineCore*, int i) { stars.push_back(i); };
  f.timeline.OnTextClick = [&](TTimeLineCore*, int i) { texts.push_back(i); };
  const raster::IntRect s = f.timeline.CurrentFrames[1].FrameStarButtonRect;
  const raster::IntRect tb = f.timeline.CurrentFrames[2].FrameTextButtonRect;
  f.timeline.MouseDown(mbLeft, ssLeft, s.left, s.top);
  EXPECT_TRUE(f.timeline.clickStar());
  // Right and bottom lie outside a rectangle, so the last pixel that still hits is one less on
  // both axes. The press took the opposite corner, left and top, which lie inside.
  f.timeline.MouseUp(mbLeft, 0, s.right - 1, s.bottom - 1);
  f.timeline.MouseDown(mbLeft, ssLeft, tb.left + 1, tb.top + 1);
  f.timeline.MouseUp(mbLeft, 0, tb.left + 1, tb.top + 1);
  // A press beside the button, released on it, is no click.
  f.timeline.MouseDown(mbLeft, ssLeft, s.left - 1, s.top);
  f.timeline.MouseUp(mbLeft, 0, s.left, s.top);
  EXPECT_EQ(stars, std::vector<int>{1});
  EXPECT_EQ(texts, std::vector<int>{2});

  // The cells of the last paint may name a frame deleted since.
  f.timeline.MouseDown(mbLeft, ssLeft, tb.left, tb.top);
  // Deleted between press and release with no paint in between, so the rectangle still names index
  // 2 while only frames 0 and 1 exist. The release must not report a click.
  f.timeline.DelFrame(2);
  f.timeline.MouseUp(mbLeft, 0, tb.left, tb.top);
  EXPECT_EQ(texts, std::vector<int>{2});
}

TEST(TimeLineCore, ExternalDragsAskTheDropIndexOfTheirPosition) {
  TimelineFixture f;
  f.timeline.setSize(800, 150);
  f.addFrames(4);
  const TStoryBoardGeometry g = f.block().geometry();
  const int q2 = g.Q(2, 0);
  // The timer runs for as long as the drag does. StopMoving stops it and returns the drop index
  // for the drag's position; one pixel into cell 2 gives 2.
  f.timeline.StartMoving(mmEffect, Point{q2 + 1, 40});
  EXPECT_TRUE(f.timeline.timerHelper().isActive());
  EXPECT_EQ(f.timeline.StopMoving(), 2);
  EXPECT_FALSE(f.timeline.timerHelper().isActive());
  // One pixel past the middle of cell 2, so the slide drops after it, at index 3.
  f.timeline.StartMoving(mmFrame, Point{q2 + g.C / 2 + 1, 40});
  EXPECT_EQ(f.timeline.StopMoving(), 3);
  f.timeline.StartMoving(mmFrame, Point{g.Q(3, 0) + g.C + 50, 40});  // right of the last cell
  // Beyond the last cell the index is the frame count, 4, which appends.
  EXPECT_EQ(f.timeline.StopMoving(), 4);
  // StopMoving also takes the block out of its moving mode.
  EXPECT_EQ(f.block().GetMovingMode(), mmNone);
}

}  // namespace
}  // namespace zt::controls
