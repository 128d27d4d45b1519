// The key-frame strip widget on Qt's offscreen platform: what it paints and
// how presses, drags and double clicks reach its owner.

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/editor/core/key_frame_mark.h"
#include "app/editor/key_frame_browser.h"
#include "engine/animation/key_frames.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/shell/places.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

// The pin's blue, not the grey of the bar or the window behind the strip.
bool isMarkBlue(const QColor& c) { return c.red() < 90 && c.blue() > 150; }

// A strip 416 x 60 (its bar from x 8 to 408, y 18 to 34) over a 10 s slide
// with key frames at 0 and 0.5.
class KeyFrameBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::offscreenApplication();
    auto second = std::make_unique<engine::TKeyFrame>();
    second->time = 0.5;
    keyFrames_.Add(std::move(second));
    strip_ = std::make_unique<TKeyFrameBrowser>();
    strip_->resize(416, 60);
    strip_->SetStartTime(5000);
    strip_->SetEndTime(15000);
    strip_->SetKeyFrames(&keyFrames_);
    strip_->SetSlideShow(&show_);
    strip_->OnChangeKeyFrame = [this] { ++changes_; };
    strip_->OnDblClick = [this] { ++doubleClicks_; };
    strip_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip_.get()));
  }

  void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), strip_->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(strip_.get(), &event);
  }
  void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
  void move(QPoint at, bool down) { send(QEvent::MouseMove, at, down ? Qt::LeftButton : Qt::NoButton); }
  void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
  void doubleClick(QPoint at) {
    press(at);
    release(at);
    send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    release(at);
  }

  engine::TSlideContainer show_;
  engine::TKeyFrames keyFrames_;
  std::unique_ptr<TKeyFrameBrowser> strip_;
  int changes_ = 0;
  int doubleClicks_ = 0;
};

TEST_F(KeyFrameBrowserTest, PaintsTheBarTicksAndMarks) {
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(platform::programFolder() + "/Resources/Skin/KeyFrameMark.png")));
  EXPECT_EQ(strip_->ImageKeyFrame().size(), QSize(editor::kKeyFrameMarkWidth, editor::kKeyFrameMarkHeight));
  const QImage picture = strip_->grab().toImage();
  ASSERT_EQ(picture.size(), QSize(416, 60));
  EXPECT_EQ(picture.pixelColor(100, 26), QColor(87, 93, 104));   // the bar
  EXPECT_EQ(picture.pixelColor(8, 26), QColor(46, 49, 55));      // its frame
  EXPECT_EQ(picture.pixelColor(88, 12), QColor(Qt::white));      // the long tick at 2 s
  EXPECT_EQ(picture.pixelColor(48, 15), QColor(Qt::white));      // a half tick
  EXPECT_NE(picture.pixelColor(48, 11), QColor(Qt::white));      // shorter than a long one
  // The second mark hangs from the bar at its time: the pin's blue at its
  // plate's edge, beside the number.
  EXPECT_TRUE(isMarkBlue(picture.pixelColor(200 + 2, 33 + 14)));
  EXPECT_FALSE(isMarkBlue(picture.pixelColor(100 + 2, 33 + 14)));
  // A transition band darkens the bar's start.
  strip_->SetOffsetLeftTime(2000);
  const QImage banded = strip_->grab().toImage();
  EXPECT_LT(banded.pixelColor(10, 26).red(), 50);
  EXPECT_EQ(banded.pixelColor(100, 26), QColor(87, 93, 104));
}

TEST_F(KeyFrameBrowserTest, DraggingAMarkMovesItsKeyFrame) {
  press({210, 40});
  EXPECT_EQ(strip_->ActiveKeyFrame(), 1);
  move({260, 40}, true);
  move({310, 40}, true);
  release({310, 40});
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.75);
  EXPECT_FLOAT_EQ(strip_->MousePosition(), 0.755f);
  EXPECT_EQ(changes_, 4);  // press, two moves, release
  // Moving with the button up changes nothing, only the cursor.
  move({100, 40}, false);
  EXPECT_EQ(strip_->cursor().shape(), Qt::ArrowCursor);
  move({308, 40}, false);
  EXPECT_EQ(strip_->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(changes_, 4);
  // The picture follows: the mark is drawn at its new place.
  const QImage picture = strip_->grab().toImage();
  EXPECT_TRUE(isMarkBlue(picture.pixelColor(300 + 2, 33 + 14)));
  EXPECT_FALSE(isMarkBlue(picture.pixelColor(200 + 2, 33 + 14)));
}

TEST_F(KeyFrameBrowserTest, ADoubleClickOffTheMarksAsksForAKeyFrameThere) {
  doubleClick({108, 40});
  EXPECT_EQ(doubleClicks_, 1);
  EXPECT_EQ(strip_->ActiveKeyFrame(), -1);  // the owner adds a key frame here
  EXPECT_FLOAT_EQ(strip_->MousePosition(), 0.25f);
  EXPECT_EQ(keyFrames_.Count(), 2);
  // On a mark the double click selects it instead.
  doubleClick({205, 40});
  EXPECT_EQ(doubleClicks_, 2);
  EXPECT_EQ(strip_->ActiveKeyFrame(), 1);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.5);
}

TEST_F(KeyFrameBrowserTest, WithoutMarksNothingIsHit) {
  strip_->SetShowKeyFrames(false);
  press({205, 40});
  release({205, 40});
  EXPECT_EQ(strip_->ActiveKeyFrame(), -1);
  EXPECT_EQ(strip_->KeyFrameAtPoint(205, 40), -1);
  const QImage picture = strip_->grab().toImage();
  EXPECT_FALSE(isMarkBlue(picture.pixelColor(200 + 2, 33 + 14)));
  EXPECT_FALSE(isMarkBlue(picture.pixelColor(0 + 2, 33 + 14)));
}

}  // namespace
}  // namespace zt::app
