// The drag of browser items onto the timeline: the press-and-move gesture,
// the picture that follows the pointer, and the drop index the timeline
// gives, played through a runner that stands in for the desktop's drag.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <optional>
#include <vector>

#include "app/browser/drag_drop_form.h"
#include "app/browser/thumbnail_list_view.h"
#include "controls/widgets/storyboard_block.h"
#include "story_board_fixture.h"

namespace zt::app::testing {
namespace {

// The threshold is strict and counts from the press at (100, 100): a move to (103, 97) is 3 pixels
// off on both axes and starts nothing, while (104, 100) does. A start is reported once, so the
// next move to (110, 100) answers false. A move with the left button up ends the gesture, and a
// later one with it down again starts nothing.
TEST(DragGesture, StartsOnceBeyondThreePixelsWhileTheLeftButtonIsHeld) {
  struct Move {
    QPoint pos;
    bool left;
    bool starts;
  };
  struct Case {
    const char* name;
    bool mayDrag;
    std::vector<Move> moves;
  };
  const QPoint at(100, 100);
  const Case cases[] = {
      {"within 3 px in both directions", true, {{{103, 97}, true, false}, {{97, 103}, true, false}}},
      {"4 px across", true, {{{104, 100}, true, true}, {{110, 100}, true, false}}},
      {"4 px up", true, {{{100, 96}, true, true}}},
      {"a press that may not drag", false, {{{120, 120}, true, false}}},
      {"the button let go first", true, {{{101, 100}, false, false}, {{120, 120}, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDragGesture gesture;
    gesture.press(at, {7, 9}, c.mayDrag);
    // The offset given to press() is kept even when the press may not drag, since this line runs
    // for that case too.
    EXPECT_EQ(gesture.MouseDxDy, QPoint(7, 9));
    for (const Move& m : c.moves) EXPECT_EQ(gesture.move(m.pos, m.left), m.starts) << m.pos.x() << "," << m.pos.y();
  }
  TDragGesture released;
  released.press(at, {}, true);
  released.release();
  EXPECT_FALSE(released.move({130, 130}, true));
}

class DragDropFormTest : public StoryBoardTest {
 protected:
  // The base set-up has to run first, because it provides the form whose DragDropForm is fetched
  // here. Three photos give cells 0 to 2, the indexes cellPoint() may be asked for.
  void SetUp() override {
    StoryBoardTest::SetUp();
    add(photos({"a", "b", "c"}));
    drag = form->DragDropForm.get();
    ASSERT_NE(drag, nullptr);
    ASSERT_EQ(cells(), 3);
  }
  controls::TMovingMode markMode() { return timeline().StoryBoard()->GetMovingMode(); }
  // A point over cell i of the timeline, left of its middle.
  QPoint cellPoint(int i) {
    // The cell rectangles come from painting, so a timeline that has none yet is painted before
    // they are searched.
    if (timeline().CurrentFrames.empty()) timeline().Paint();
    for (const controls::TFrameImageInfo& painted : timeline().CurrentFrames)
      if (painted.Index == i) return {painted.FrameRect.left + 4, (painted.FrameRect.top + painted.FrameRect.bottom) / 2};
    // The failure is recorded without stopping the test, and the caller goes on with the point (0,
    // 0).
    ADD_FAILURE() << "cell " << i << " is not painted";
    return {};
  }
  // The desktop's drag events, as the timeline would receive them.
  void sendMove(QDrag& d, QPoint pos, QEvent::Type type = QEvent::DragMove) {
    // The event carries the running drag's own mime data, by which the timeline can tell it from a
    // foreign drag. The type is a parameter so that the same helper sends the entering event too.
    QDragMoveEvent event(pos, Qt::CopyAction, d.mimeData(), Qt::LeftButton, Qt::NoModifier, type);
    QCoreApplication::sendEvent(form->TimeLine, &event);
    EXPECT_TRUE(event.isAccepted());
  }
  void sendDrop(QDrag& d, QPoint pos) {
    QDropEvent event(pos, Qt::CopyAction, d.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->TimeLine, &event);
    EXPECT_TRUE(event.isAccepted());
  }

  TDragDropForm* drag = nullptr;
};

// The runner is called inside runDrag(), so the events reach the timeline while the drag is still
// running, and the index is there once runDrag() returns.
TEST_F(DragDropFormTest, ADropOverTheTimelineAnswersItsIndexAndElsewhereOrEscapeNothing) {
  QImage thumb(40, 30, QImage::Format_ARGB32);
  thumb.fill(QColor(200, 30, 30));
  std::vector<controls::TMovingMode> seen;

  // Over cell 1, then released there: the timeline marked the place in the
  // source's mode, and its index comes back.
  drag->runner = [&](QDrag& d) {
    // The hot spot is the last argument of runDrag(), {5, 6} below.
    EXPECT_EQ(d.hotSpot(), QPoint(5, 6));
    sendMove(d, cellPoint(1), QEvent::DragEnter);
    sendMove(d, cellPoint(1));
    // The mode must be read before the drop, which takes the mark away; it is compared after the
    // drag has ended.
    seen.push_back(markMode());
    sendDrop(d, cellPoint(1));
  };
  const std::optional<int> index = drag->runDrag(form->BrowserImages, controls::mmFrame, thumb, false, {5, 6});
  // A size of one shows that the runner ran once, and it has to hold before seen[0] is read.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], controls::mmFrame);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(*index, 1);
  EXPECT_EQ(markMode(), controls::mmNone) << "the mark goes with the drop";

  // Over the timeline, then away and released elsewhere; and Escape while
  // over it: nothing, and no mark left behind.
  const std::function<void(QDrag&)> runners[] = {
      [&](QDrag& d) {
        sendMove(d, cellPoint(2), QEvent::DragEnter);
        QEvent leave(QEvent::DragLeave);
        QCoreApplication::sendEvent(form->TimeLine, &leave);
        seen.push_back(markMode());
      },
      [&](QDrag& d) { sendMove(d, cellPoint(2), QEvent::DragEnter); },
  };
  // The second runner sends neither a drop nor a leave, as when Escape ends a drag. The mark is
  // then still set when the runner returns, so runDrag() has to clear it.
  for (const auto& runner : runners) {
    drag->runner = runner;
    EXPECT_FALSE(drag->runDrag(form->BrowserImages, controls::mmFrame, thumb, false, {}).has_value());
    EXPECT_EQ(markMode(), controls::mmNone);
  }
  // The last entry was pushed by the first of the two runners, right after its leave event and
  // before runDrag() returned; the second pushes nothing.
  EXPECT_EQ(seen.back(), controls::mmNone) << "leaving the timeline takes the mark away";
  EXPECT_FALSE(drag->dragging());
}

TEST_F(DragDropFormTest, TheTimelineIgnoresOtherDragsAndDropsOutsideARunningOne) {
  QMimeData other;
  other.setText("x");
  QDragMoveEvent foreign(cellPoint(0), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier, QEvent::DragEnter);
  QCoreApplication::sendEvent(form->TimeLine, &foreign);
  EXPECT_FALSE(foreign.isAccepted());
  EXPECT_EQ(markMode(), controls::mmNone);
  // Calling dragOver() directly goes past the check of the mime data, so this shows that it also
  // needs a running drag.
  drag->dragOver(cellPoint(0));
  EXPECT_EQ(markMode(), controls::mmNone) << "no drag runs";
}

TEST_F(DragDropFormTest, ThePictureIsTheThumbnailOrTheSeveralItemsPictureHalfSeeThrough) {
  QImage thumb(40, 30, QImage::Format_ARGB32);
  thumb.fill(QColor(30, 160, 40));
  const QImage one = drag->dragPicture(thumb, false).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(one.size(), thumb.size());
  // The thumbnail is opaque, so the picture's alpha is the blend value itself. The small
  // tolerances leave room for rounding when a colour is stored multiplied by its alpha.
  const QColor pixel = one.pixelColor(20, 15);
  EXPECT_NEAR(pixel.alpha(), TDragDropForm::kAlphaBlendValue, 1);
  EXPECT_NEAR(pixel.green(), 160, 3);

  const QImage several = drag->dragPicture(thumb, true).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(several.size(), QSize(TDragDropForm::kClientSize, TDragDropForm::kClientSize));
  const QImage fixed = drag->severalPicture().convertToFormat(QImage::Format_ARGB32);
  int opaque = 0, blended = 0;
  for (int y = 0; y < several.height(); ++y)
    for (int x = 0; x < several.width(); ++x) {
      // Where the fixed picture is itself partly transparent, its own alpha also enters the
      // result, so only its opaque pixels can be compared with the blend value.
      if (qAlpha(fixed.pixel(x, y)) != 255) continue;
      ++opaque;
      if (std::abs(qAlpha(several.pixel(x, y)) - TDragDropForm::kAlphaBlendValue) <= 1) ++blended;
    }
  // Without this count an empty picture would pass the next check with 0 equal to 0.
  EXPECT_GT(opaque, 1000) << "the several-items picture is drawn";
  EXPECT_EQ(blended, opaque);
}

}  // namespace
}  // namespace zt::app::testing
