/*
 * Sends Qt mouse, wheel and key events to an offscreen timeline widget and checks what they do to
 * the storyboard core and to the small windows around it: the drag picture, the duration editor
 * and the hint. A fixture builds the widget, names its frames by index and paints once, because
 * clicks are aimed at cell rectangles recorded while painting. Time comes from manual timers, so
 * the hint's delays pass only when a test advances them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <utility>
#include <vector>

#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline.h"
#include "controls/widgets/timeline_drag_window.h"
#include "controls/widgets/timeline_duration_edit.h"
#include "controls/widgets/timeline_hint_window.h"
#include "platform/ui/manual_timers.h"
#include "storyboard_flat_skin.h"
#include "support/offscreen_application.h"

namespace zt::controls {
namespace {

using namespace testing;

struct WidgetFixture {
  explicit WidgetFixture(int frames) {
    zt::testing::offscreenApplication();
    // Process-wide: numbers formatted through the default QLocale get a point as decimal mark,
    // whatever language the machine is set to.
    QLocale::setDefault(QLocale::c());
    widget = std::make_unique<TTimeLine>(timers, timers);
    setFlatStoryBoardSkin(t());
    widget->resize(800, 150);
    for (int i = 0; i < frames; ++i) {
      t().AddFrame(std::make_unique<TFrame>(&t().FrameList()));
      // The name keeps the frame's first index, so order() can read a move back: {1, 2, 0, 3}
      // means that frame 0 now stands third.
      t().FrameList().GetFrame(i)->Name = std::to_string(i);
    }
    widget->show();
    widget->grab();  // paints, so the cells are recorded
    // A copy, taken once size and skin are set; a test that resized the widget would have to read
    // it again.
    g = t().StoryBoard()->geometry();
  }
  TTimeLineCore& t() { return widget->core(); }
  QPoint slide(int i) const { return QPoint(g.Q(i, 0) + g.LR + 10, g.T + 10); }
  std::vector<int> order() {
    std::vector<int> out;
    for (int i = 0; i < t().FrameList().Count(); ++i) out.push_back(std::stoi(t().FrameList().GetFrame(i)->Name));
    return out;
  }

  // Declared before the widget, which gets them in its constructor, so that they are destroyed
  // after it.
  ui::ManualTimers timers;
  std::unique_ptr<TTimeLine> widget;
  TStoryBoardGeometry g;
};

TEST(TimeLineMouseWidget, DraggingAFrameWithTheMouseReordersTheFrames) {
  WidgetFixture f(4);
  std::vector<std::pair<int, bool>> moves;
  f.t().OnMoveFrames = [&](TTimeLineCore*, int index, bool complete) { moves.emplace_back(index, complete); };
  const QPoint start = f.slide(0);
  QTest::mousePress(f.widget.get(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(f.widget.get(), start + QPoint(2, 0));
  EXPECT_EQ(f.widget->dragWindow(), nullptr);  // not past the threshold yet
  const QPoint step = start + QPoint(12, 3);
  QTest::mouseMove(f.widget.get(), step);
  // The pointer is used again after the drop, so the window must be hidden at the end of a drag,
  // not destroyed.
  TFormTimeLineMoving* window = f.widget->dragWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isOverlay());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_NEAR(window->windowOpacity(), 125 / 255.0, 0.01);
  // The grabbed point (10, 10 into the thumbnail) stays under the cursor.
  EXPECT_EQ(window->requestedTopLeft(), f.widget->mapToGlobal(step) - QPoint(10 + 4, 10 + 4));
  EXPECT_EQ(window->size(), QSize(f.g.FW + 2 * f.g.OB, f.g.CH + 2 * f.g.OB));
  EXPECT_EQ(qAlpha(window->picture().pixel(0, 0)), 255);  // the cell's frame, opaque
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);

  const QPoint drop(f.g.Q(2, 0) + f.g.C / 2 + 5, f.g.T + 10);  // the right half of the third cell
  QTest::mouseMove(f.widget.get(), drop);
  QTest::mouseRelease(f.widget.get(), Qt::LeftButton, Qt::NoModifier, drop);
  // Dropping on the right half of cell 2 puts frame 0 behind frame 2; frame 3 keeps its place.
  EXPECT_EQ(f.order(), (std::vector<int>{1, 2, 0, 3}));
  // One call for the whole drag, made with complete set. Its index is 0, not the frame's new
  // position 2.
  EXPECT_EQ(moves, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_FALSE(window->isVisible());
  // The override cursor belongs to the whole application, so one left behind would also show
  // outside this widget.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TimeLineMouseWidget, TheWheelScrolls) {
  WidgetFixture f(20);
  const auto wheel = [&](int delta) {
    const QPointF at(400, 60);
    QWheelEvent event(at, f.widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.widget.get(), &event);
    // sendEvent delivers synchronously, so the flag is already final here.
    return event.isAccepted();
  };
  EXPECT_TRUE(wheel(-120));
  EXPECT_EQ(f.t().scrollPosition(), 78);
  EXPECT_TRUE(wheel(-60));
  // Half a notch (60 of 120) is accepted but only remembered; the next half completes the notch
  // and scrolls another 78 px.
  EXPECT_EQ(f.t().scrollPosition(), 78);
  EXPECT_TRUE(wheel(-60));
  EXPECT_EQ(f.t().scrollPosition(), 156);
  EXPECT_TRUE(wheel(120));
  EXPECT_EQ(f.t().scrollPosition(), 78);
}

TEST(TimeLineMouseWidget, TheDurationEditorTakesTypedTextAndEnter) {
  WidgetFixture f(3);
  std::vector<int> changes;
  f.t().OnChangeFrame = [&](TTimeLineCore*, int index) { changes.push_back(index); };
  f.t().FrameList().GetFrame(1)->Duration = 4250;
  // A copy, since painting records the cells anew and the same box is clicked again further down.
  const raster::IntRect box = f.t().CurrentFrames[1].FrameTimeRect;
  QTest::mouseClick(f.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left, box.top + 1));
  TTimeLineDurationEdit& editor = f.widget->durationEditor();
  ASSERT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.text(), QStringLiteral("4.25"));
  const raster::IntRect& bounds = f.t().editor().bounds;
  EXPECT_EQ(editor.geometry(), QRect(bounds.left, bounds.top, bounds.width(), bounds.height()));
  // QRect::bottom() is the last row inside, while the box's bottom is one past it, hence the + 1.
  EXPECT_EQ(editor.geometry().bottom() + 1, box.bottom);
  editor.selectAll();
  QTest::keyClicks(&editor, "2a,5");  // the letter is dropped, the comma becomes the mark
  EXPECT_EQ(editor.text(), QStringLiteral("2.5"));
  QTest::keyClick(&editor, Qt::Key_Return);
  // The text is in seconds and the frame keeps milliseconds: "2.5" is stored as 2500.
  EXPECT_EQ(f.t().FrameList().GetFrame(1)->Duration, 2500);
  EXPECT_EQ(changes, std::vector<int>{1});
  EXPECT_FALSE(editor.isVisible());

  // Escape leaves the duration as it was.
  QTest::mouseClick(f.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left, box.top + 1));
  ASSERT_TRUE(editor.isVisible());
  editor.selectAll();
  QTest::keyClicks(&editor, "9");
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(f.t().FrameList().GetFrame(1)->Duration, 2500);
  // Still the single entry from Enter: cancelling reports no change.
  EXPECT_EQ(changes, std::vector<int>{1});
}

TEST(TimeLineMouseWidget, HoveringATimeBoxShowsTheHintWindow) {
  WidgetFixture f(3);
  f.t().HintEffectDuration = "Время перехода";
  const raster::IntRect box = f.t().CurrentFrames[0].EffectTimeRect;
  const QPoint at(box.left + 2, box.top + 2);
  QTest::mouseMove(f.widget.get(), at);
  EXPECT_EQ(f.widget->cursor().shape(), Qt::PointingHandCursor);
  f.timers.advance(1000);
  TTimeLineHintWindow* hint = f.widget->hintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->title(), QStringLiteral("Время перехода"));
  EXPECT_EQ(hint->pos(), f.widget->mapToGlobal(at) + QPoint(0, 38));
  // The pointer has not moved since; the passing time alone takes the hint away.
  f.timers.advance(3000);
  EXPECT_FALSE(hint->isVisible());
}

TEST(TimeLineMouseWidget, TheDragPictureIsSeeThroughWhereSkyBlueAndAnOverlayMapsTheScreenPoint) {
  WidgetFixture f(1);
  raster::Bitmap32 picture(6, 4, kDragTransparentColor);
  picture.pixel(2, 1) = kRed;
  for (const bool overlay : {false, true}) {
    // The timeline is passed in as well, yet this local object goes first, at the end of each
    // pass, before the fixture destroys the timeline.
    TFormTimeLineMoving window(f.widget.get(), overlay);
    EXPECT_EQ(window.isWindow(), !overlay);
    window.setPicture(picture);
    EXPECT_EQ(window.size(), QSize(6, 4));
    EXPECT_EQ(qAlpha(window.picture().pixel(0, 0)), 0);
    EXPECT_EQ(window.picture().pixel(2, 1), kRed);
    const QPoint screen = f.widget->mapToGlobal(QPoint(30, 20));
    window.moveToScreen(screen);
    EXPECT_EQ(window.requestedTopLeft(), screen);
    if (overlay) {
      // The overlay is a child widget, so its pos() counts from the timeline's corner and the
      // screen point has to be mapped back to (30, 20).
      EXPECT_EQ(window.pos(), QPoint(30, 20));
    }
  }
}

}  // namespace
}  // namespace zt::controls
