/*
 * Drives the button, the scroll bar and the panel on offscreen Qt with flat one-colour pictures,
 * so that a single pixel of a grab tells which picture is shown. Mouse events go in through send,
 * and the results are read back from the grabbed image and from the widget's core. Qt needs its
 * application object before the first widget, which is why offscreenApplication comes first in the
 * tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "controls/widgets/image_button.h"
#include "controls/widgets/image_panel.h"
#include "controls/widgets/image_scroll_bar.h"
#include "flat_skin.h"
#include "mouse_events.h"
#include "platform/ui/manual_timers.h"
#include "support/offscreen_application.h"

namespace zt::controls {
namespace {

using namespace testing;

// Renders the widget anew on each call, so a probe right after an event shows the state which that
// event left.
QRgb probe(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y); }

TEST(PictureControlWidgets, TheButtonShowsItsPictureAndClicksOnALeftRelease) {
  zt::testing::offscreenApplication();
  TImageButton button;
  EXPECT_EQ(button.width(), 32);
  button.setPicture(TImageButtonPicture::NormalImage, flat(16, 16, kBlue));
  button.setPicture(TImageButtonPicture::DownImage, flat(16, 16, kRed));
  button.setPicture(TImageButtonPicture::NormalImage2, flat(16, 16, kGreen));
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  button.show();
  EXPECT_EQ(probe(button, 16, 16), kBlue);
  EXPECT_EQ(qAlpha(button.grab().toImage().pixel(2, 2)), 255);  // the parent's background below

  send(button, QEvent::MouseButtonPress, {16, 16}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(probe(button, 16, 16), kRed);
  send(button, QEvent::MouseButtonRelease, {16, 16}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
  send(button, QEvent::MouseButtonPress, {16, 16}, Qt::RightButton, Qt::RightButton);
  send(button, QEvent::MouseButtonRelease, {16, 16}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);

  button.SetDown(true);
  EXPECT_EQ(probe(button, 16, 16), kGreen);
  button.SetDown(false);
  // With just the three pictures above set, the disabled button goes back to showing NormalImage.
  button.setEnabled(false);
  EXPECT_FALSE(button.core().enabled());
  EXPECT_EQ(probe(button, 16, 16), kBlue);
}

TEST(PictureControlWidgets, TheScrollBarDragsItsThumbWithTheMouse) {
  zt::testing::offscreenApplication();
  ui::ManualTimers timers;
  TImageScrollBar bar(timers);
  bar.resize(200, 16);
  bar.core().setPicture(TScrollBarPicture::BackgroundC, flat(1, 16, kGrey));
  bar.core().setPicture(TScrollBarPicture::ThumbC, flat(1, 16, kBlue));
  bar.core().setPicture(TScrollBarPicture::ThumbDownC, flat(1, 16, kRed));
  // The thumb is 20 wide and travels 180 pixels over 90 positions, so its left edge is at 45 / 90
  // x 180 = 90.
  bar.core().SetPosition(45);  // thumb 90 .. 110
  int changes = 0;
  bar.core().OnChange = [&] { ++changes; };
  bar.show();
  EXPECT_EQ(probe(bar, 50, 8), kGrey);

  // The press lands 10 pixels into the thumb and the drag keeps that distance: with the pointer at
  // 140 the left edge is at 130.
  send(bar, QEvent::MouseButtonPress, {100, 8}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(probe(bar, 100, 8), kRed);
  send(bar, QEvent::MouseMove, {140, 8}, Qt::NoButton, Qt::LeftButton);
  // (140 - 10) / 180 x 90.
  EXPECT_EQ(bar.core().GetPosition(), 65);
  EXPECT_EQ(changes, 1);
  send(bar, QEvent::MouseButtonRelease, {140, 8}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(bar.core().dragMode(), sbdmNone);
  EXPECT_EQ(probe(bar, 140, 8), kBlue);
  EXPECT_EQ(probe(bar, 100, 8), kGrey);

  // A press left of the thumb repeats on the bar's timer.
  send(bar, QEvent::MouseButtonPress, {20, 8}, Qt::LeftButton, Qt::LeftButton);
  // The manual timers are not advanced here; the press alone must start the repeat and the release
  // must stop it.
  EXPECT_TRUE(bar.core().repeating());
  send(bar, QEvent::MouseButtonRelease, {20, 8}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(bar.core().repeating());
}

TEST(PictureControlWidgets, ThePanelPaintsItsStripOverTheWidget) {
  zt::testing::offscreenApplication();
  TImagePanel panel;
  panel.resize(100, 20);
  panel.setPicture(TImagePanelPicture::BackgroundL, flat(10, 20, kRed));
  panel.setPicture(TImagePanelPicture::BackgroundC, flat(4, 20, kGreen));
  panel.setPicture(TImagePanelPicture::BackgroundR, flat(10, 20, kBlue));
  // The ends keep their 10 pixels and the centre fills the 80 between them, so 5, 50 and 95 fall
  // in three different pictures.
  panel.show();
  EXPECT_EQ(probe(panel, 5, 10), kRed);
  EXPECT_EQ(probe(panel, 50, 10), kGreen);
  EXPECT_EQ(probe(panel, 95, 10), kBlue);
  panel.SetNotStretchCenter(true);
  // The centre at 48 .. 51, the left end stretched up to it.
  EXPECT_EQ(probe(panel, 40, 10), kRed);
  EXPECT_EQ(probe(panel, 49, 10), kGreen);
  EXPECT_EQ(probe(panel, 60, 10), kBlue);
}

}  // namespace
}  // namespace zt::controls
