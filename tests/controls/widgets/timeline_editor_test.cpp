/*
 * Exercises the in-place duration editor and the hover feedback of the timeline, using simulated
 * clicks, keys and pointer moves. A click on a time box of the last paint opens the editor; typed
 * text is then applied by Enter or by losing the focus, or dropped by Escape or by deletion of the
 * frame. The hover test moves the clock by hand to step through the balloon's delay and lifetime.
 * Cells must be painted before their boxes can be clicked or hovered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline_mouse_fixture.h"

namespace zt::controls {
namespace {

using namespace testing;

// Three frames with each reported change recorded by index. The constructor paints once, because
// cell() and open() read the rectangles that painting fills in.
struct EditorFixture : MouseFixture {
  EditorFixture() : MouseFixture(3) {
    timeline.OnChangeFrame = [this](TTimeLineCore*, int index) { changes.push_back(index); };
    timeline.Paint();
  }
  const TFrameImageInfo& cell(int i) { return timeline.CurrentFrames[static_cast<std::size_t>(i)]; }
  // Opens the editor with a click on cell i's slide (or transition) time box.
  void open(int i, bool effect) {
    const raster::IntRect& box = effect ? cell(i).EffectTimeRect : cell(i).FrameTimeRect;
    // The left edge belongs to the box, and one pixel below its top is enough to hit it.
    click(Point{box.left, box.top + 1});
  }
  TFrame& frame(int i) { return *timeline.FrameList().GetFrame(i); }
  std::vector<int> changes;
};

TEST(TimeLineEditor, TypedSecondsAreStoredAsMilliseconds) {
  // Values are clamped, then stored: 1000 s becomes 999 s, while 0 and -3 become 1 s for a slide
  // and 0 becomes 0.3 s for a transition. Either decimal mark is understood whichever one is set.
  // Text that is no number keeps the old duration. The shown text has at most two decimals, so
  // 12345 ms reads 12.35.
  struct Case {
    char mark;
    bool effect;
    int before;  // ms
    const char* shown;
    const char* typed;
    int stored;  // ms
  } cases[] = {
      {'.', false, 4000, "4.0", "1000", 999000},
      {',', false, 4000, "4,0", "2,25", 2250},
      {'.', false, 4250, "4.25", "2,25", 2250},
      {',', false, 4250, "4,25", "2.5", 2500},
      {'.', false, 4000, "4.0", "4.35", 4350},
      {'.', false, 4000, "4.0", "0", 1000},
      {'.', false, 4000, "4.0", "-3", 1000},
      {'.', true, 2000, "2.0", "0", 300},
      {',', true, 2000, "2,0", "1,5", 1500},
      {'.', true, 2050, "2.05", "999", 999000},
      {'.', false, 4000, "4.0", "abc", 4000},
      {'.', false, 4000, "4.0", "", 4000},
      {'.', false, 12345, "12.35", "7", 7000},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    // Set before opening, since the editor's text is written with this mark.
    f.timeline.decimalSeparator = c.mark;
    if (c.effect) f.frame(1).EffectDuration = c.before;
    else f.frame(1).Duration = c.before;
    f.open(1, c.effect);
    // A reference to the live state, so the check after Enter sees the editor closed.
    const TDurationEditorState& editor = f.timeline.editor();
    ASSERT_TRUE(editor.visible) << c.typed;
    EXPECT_EQ(editor.text, c.shown);
    EXPECT_EQ(f.timeline.FIsEditEffect, c.effect);
    f.timeline.EditorTextChanged(c.typed);
    EXPECT_TRUE(f.timeline.EditorKeyDown(ekEnter));
    EXPECT_EQ(c.effect ? f.frame(1).EffectDuration : f.frame(1).Duration, c.stored) << c.typed;
    // Enter reports a change even when the text was unusable and the duration stayed the same.
    EXPECT_EQ(f.changes, std::vector<int>{1}) << c.typed;
    EXPECT_FALSE(editor.visible);
    EXPECT_EQ(f.timeline.FEditFrame.Index, -1);
    // The other duration of the frame stays.
    EXPECT_EQ(c.effect ? f.frame(1).Duration : f.frame(1).EffectDuration, c.effect ? 4000 : 2000);
  }
}

TEST(TimeLineEditor, EscapeAndDeletionCloseWithoutApplyingLeavingTheFocusApplies) {
  EditorFixture f;
  f.open(0, false);
  f.timeline.EditorTextChanged("7");
  EXPECT_TRUE(f.timeline.EditorKeyDown(ekEscape));
  EXPECT_FALSE(f.timeline.editor().visible);
  f.timeline.EditorExit();  // the focus leaves the hidden editor
  // The 7 was dropped by Escape, and losing the focus afterwards must not bring it back.
  EXPECT_EQ(f.frame(0).Duration, 4000);
  EXPECT_TRUE(f.changes.empty());

  f.open(2, false);
  f.timeline.EditorTextChanged("7");
  // Deletes the very frame being edited; the pending text goes with it and no change is reported.
  f.timeline.DelFrame(2);
  EXPECT_FALSE(f.timeline.editor().visible);
  EXPECT_TRUE(f.changes.empty());

  f.open(0, true);
  f.timeline.EditorTextChanged("3,5");
  // Here the editor is still open, so losing the focus applies the text as Enter would.
  f.timeline.EditorExit();
  EXPECT_EQ(f.frame(0).EffectDuration, 3500);
  EXPECT_EQ(f.changes, std::vector<int>{0});
  EXPECT_FALSE(f.timeline.EditorKeyDown(ekOtherKey));
}

// A result of 0 means the character is dropped. Both decimal marks turn into the one currently
// set, and backspace passes so that editing works. The minus sign is dropped here, but text handed
// over whole can still hold one.
TEST(TimeLineEditor, TypedCharactersAreFiltered) {
  struct Case {
    char mark, typed, taken;
  } cases[] = {{'.', '5', '5'}, {'.', ',', '.'}, {',', '.', ','}, {',', ',', ','},
               {'.', '\b', '\b'}, {'.', 'a', 0},  {'.', '-', 0},   {'.', ' ', 0}};
  EditorFixture f;
  for (const Case& c : cases) {
    f.timeline.decimalSeparator = c.mark;
    EXPECT_EQ(f.timeline.EditorKeyPress(c.typed), c.taken) << c.typed;
  }
}

TEST(TimeLineEditor, ANarrowSlideBoxWidensTowardTheButtons) {
  // The flat skin's panel end is 20 px wide, so the duration box is 8 px.
  struct Case {
    const char* what;
    int height;
    int panelRightWidth;
    // Computes the expected left edge of the editor from the painted cell.
    int (*left)(const TFrameImageInfo&);
  } cases[] = {
      {"halfway to the text button", 150, 50,
       [](const TFrameImageInfo& c) {
         return c.FrameTextButtonRect.right + (c.FrameTimeRect.left - c.FrameTextButtonRect.right) / 2;
       }},
      {"to the text button", 150, 20, [](const TFrameImageInfo& c) { return c.FrameTextButtonRect.right; }},
      {"to the star", 110, 20, [](const TFrameImageInfo& c) { return c.FrameStarButtonRect.left; }},
  };
  for (const Case& c : cases) {
    MouseFixture f(2, c.height);
    f.timeline.SetStoryBoardPicture(TStoryBoardPicture::FramePanR, flat(c.panelRightWidth, 22, kGrey));
    // Resize comes before Paint so that the cells are laid out with the new panel picture.
    f.timeline.Resize();
    f.timeline.Paint();
    // A copy, so the expected rectangles stay as they were whatever later paints do to the list.
    const TFrameImageInfo cell = f.timeline.CurrentFrames[0];
    // The premise of each case: a box already wide enough would not need widening.
    ASSERT_LT(cell.FrameTimeRect.width(), kEditorMinWidth) << c.what;
    f.click(Point{cell.FrameTimeRect.left, cell.FrameTimeRect.top + 1});
    const raster::IntRect& bounds = f.timeline.editor().bounds;
    EXPECT_EQ(bounds.left, c.left(cell)) << c.what;
    // Only the left edge moves. The right and bottom edges stay on the box, and the height is
    // measured upward from the bottom.
    EXPECT_EQ(bounds.right, cell.FrameTimeRect.right) << c.what;
    EXPECT_EQ(bounds.bottom, cell.FrameTimeRect.bottom);
    EXPECT_EQ(bounds.top, cell.FrameTimeRect.bottom - f.timeline.editorHeight);
    EXPECT_EQ(f.timeline.editor().MinValue, kSlideMinSeconds);
    // Closes the slide's editor before the transition's box is clicked. The lower limit then
    // changes with the kind of box.
    f.timeline.EditorKeyDown(ekEscape);
    // The transition box is covered exactly, however narrow.
    f.click(Point{cell.EffectTimeRect.left, cell.EffectTimeRect.top + 1});
    EXPECT_EQ(f.timeline.editor().bounds.left, cell.EffectTimeRect.left);
    EXPECT_EQ(f.timeline.editor().bounds.right, cell.EffectTimeRect.right);
    EXPECT_FLOAT_EQ(f.timeline.editor().MinValue, kEffectMinSeconds);
  }
}

TEST(TimeLineHover, TheHoverKindSetsTheCursorAndTheBalloon) {
  EditorFixture f;
  f.timeline.SetStoryBoardPicture(TStoryBoardPicture::HintBitmap, flat(20, 20, kWhite));
  f.timeline.HintDuration = "Время слайда";
  f.timeline.HintEffectDuration = "Время перехода";
  f.timeline.HintStarButton = "Редактировать слайд";
  f.timeline.HintTextButton = "Выбрать звуки для слайда";
  f.timeline.HintAddFrame = "Перетащите фото сюда";
  f.timeline.Paint();
  const auto centre = [](const raster::IntRect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  TBalloonHintCore& balloon = f.timeline.balloon();

  const Point time0 = centre(f.cell(0).FrameTimeRect);
  f.hover(time0);
  EXPECT_EQ(f.timeline.CursorDragTag, kHoverDuration);
  EXPECT_EQ(f.timeline.controlCursor(), crHandPoint);
  EXPECT_FALSE(balloon.visible());
  // The balloon waits 1000 ms: still hidden at 999, shown one millisecond later.
  f.timers.advance(999);
  EXPECT_FALSE(balloon.visible());
  f.timers.advance(1);
  ASSERT_TRUE(balloon.visible());
  EXPECT_EQ(balloon.Title(), "Время слайда");
  // Screen coordinates: the pointer's position shifted by 1000 and 500, with the balloon a further
  // 38 px below it.
  EXPECT_EQ(balloon.position().x, time0.x + 1000);
  EXPECT_EQ(balloon.position().y, time0.y + 500 + 38);

  // The same kind of box elsewhere keeps the balloon as it is.
  f.hover(centre(f.cell(1).FrameTimeRect));
  EXPECT_TRUE(balloon.visible());
  EXPECT_FALSE(balloon.pending());
  // The balloon stays at the first box instead of following the pointer.
  EXPECT_EQ(balloon.position().x, time0.x + 1000);

  struct Case {
    Point at;
    int kind;
    TCursorKind cursor;
    const char* title;  // null: no balloon
    int below;
  } cases[] = {
      {centre(f.cell(1).EffectTimeRect), kHoverEffectDuration, crHandPoint, "Время перехода", 38},
      {centre(f.cell(2).FrameStarButtonRect), kHoverStarButton, crHandPoint, "Редактировать слайд", 38},
      {centre(f.cell(0).FrameTextButtonRect), kHoverTextButton, crHandPoint, "Выбрать звуки для слайда", 38},
      {centre(f.timeline.FAddFrameRect), kHoverAddFrame, crDefault, "Перетащите фото сюда", 28},
      {centre(f.cell(0).FrameRect), kHoverNone, crDefault, nullptr, 0},
  };
  // Each case has a different hover kind from the one before it, so moving there hides the old
  // balloon at once and starts a new wait of 1000 ms. The thumbnail comes last and shows none even
  // after the wait.
  for (const Case& c : cases) {
    f.hover(c.at);
    EXPECT_EQ(f.timeline.CursorDragTag, c.kind);
    EXPECT_EQ(f.timeline.controlCursor(), c.cursor) << c.kind;
    EXPECT_FALSE(balloon.visible()) << c.kind;
    f.timers.advance(1000);
    EXPECT_EQ(balloon.visible(), c.title != nullptr) << c.kind;
    if (c.title) {
      EXPECT_EQ(balloon.Title(), c.title);
      EXPECT_EQ(balloon.position().y, c.at.y + 500 + c.below);
    }
  }
  // Shown for 3000 ms, then gone; a press hides it at once.
  f.hover(time0);
  f.timers.advance(1000);
  EXPECT_TRUE(balloon.visible());
  // Counted from the moment it appeared: still there after 2999 ms, gone at 3000.
  f.timers.advance(2999);
  EXPECT_TRUE(balloon.visible());
  f.timers.advance(1);
  EXPECT_FALSE(balloon.visible());
  f.hover(centre(f.cell(0).EffectTimeRect));
  f.timers.advance(1000);
  ASSERT_TRUE(balloon.visible());
  f.press(centre(f.cell(0).FrameRect));
  EXPECT_FALSE(balloon.visible());
}

}  // namespace
}  // namespace zt::controls
