// The position bar, the spin edits, the colour swatch, the font box and the
// drawing helpers as widgets on offscreen Qt.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "controls/widgets/canvas_utils.h"
#include "controls/widgets/colour_swatch.h"
#include "controls/widgets/fonts_box.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/spin_edit.h"
#include "flat_skin.h"
#include "mouse_events.h"
#include "support/offscreen_application.h"

namespace zt::controls {
namespace {

using namespace testing;

// Qt counts a usual wheel notch as 120, so a delta of 60 is half a notch. The event goes straight
// to the widget and is handled before the function returns.
void wheel(QWidget& w, int delta) {
  QWheelEvent event(QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &event);
}

// Sends only the event and leaves the real focus alone, so the handling of a lost focus can be
// tested without a second widget or an active window.
void leaveFocus(QWidget& w) {
  QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&w, &event);
}

// Renders the widget anew on each call, so a probe shows the state left by the last event or
// setter.
QRgb probe(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y); }

TEST(PosbarWidget, AMouseDragMovesTheThumbAndReportsEveryStep) {
  zt::testing::offscreenApplication();
  TPosbar bar;
  EXPECT_EQ(bar.width(), 150);
  EXPECT_EQ(bar.height(), 24);
  bar.resize(210, 24);
  bar.core().SetSize(4);
  bar.core().SetMax(10000);
  bar.core().SetBackColor(kWhite);
  bar.core().SetForeColor(kGreen);
  bar.core().setPicture(TPosbarPicture::ThumbImage, flat(10, 16, kBlue));
  // The core's wish for a new height has reached the widget, which shrinks from 24 to 16. The
  // mouse rows below rely on it: row 8 is the middle of the band.
  EXPECT_EQ(bar.height(), 16);  // the thumb's height
  bar.core().SetPosition(0);
  std::vector<std::pair<TMovingState, std::int64_t>> moves;
  bar.core().OnChangePosMoving = [&](TMovingState s, std::int64_t p) { moves.emplace_back(s, p); };
  std::int64_t ended = -1;
  bar.core().OnChangePosEnd = [&](TMovingState, std::int64_t p) { ended = p; };
  bar.show();
  EXPECT_EQ(probe(bar, 3, 8), kBlue);  // the thumb at 0

  send(bar, QEvent::MouseButtonPress, {55, 8}, Qt::LeftButton, Qt::LeftButton);  // pixel 50 of 200
  EXPECT_EQ(bar.core().GetPosition(), 2500);
  // With the start at 5, the pointer is at 100 of 200 pixels, which is 5000 of 10000.
  send(bar, QEvent::MouseMove, {105, 8}, Qt::NoButton, Qt::LeftButton);
  send(bar, QEvent::MouseButtonRelease, {155, 8}, Qt::LeftButton, Qt::NoButton);
  // The list holds the one move. The release goes on to (155 - 5) / 200 = 7500 but is reported
  // through OnChangePosEnd only.
  EXPECT_EQ(moves, (std::vector<std::pair<TMovingState, std::int64_t>>{{msProgress, 5000}}));
  EXPECT_EQ(ended, 7500);
  EXPECT_EQ(bar.core().Moving(), msNone);
  const QImage shown = bar.grab().toImage();
  // The thumb now covers 150 .. 159, so 100 lies in the progress and 175 beyond it.
  EXPECT_EQ(shown.pixel(155, 8), kBlue);     // the thumb at 7500
  EXPECT_EQ(shown.pixel(100, 8), kGreen);    // progress before it
  EXPECT_EQ(shown.pixel(175, 8), kWhite);    // the band after it

  // A double click changes nothing.
  send(bar, QEvent::MouseButtonDblClick, {20, 8}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(bar.core().GetPosition(), 7500);
}

TEST(SpinEditWidgets, TypedValuesAreLimitedWhenTheFocusLeaves) {
  zt::testing::offscreenApplication();
  TsQmSpinEdit edit;
  edit.core().MinValue = 0;
  edit.core().MaxValue = 100;
  edit.core().SetAddChar("%");
  edit.core().SetValue(45);
  edit.show();
  EXPECT_EQ(edit.lineEdit()->text(), "45%");
  // The text is cleared with its "%", and the digits typed next must be understood without it.
  edit.lineEdit()->clear();
  QTest::keyClicks(edit.lineEdit(), "500");
  // While typing, a value may pass MaxValue; limiting it at each key would get in the way of
  // entering longer numbers.
  EXPECT_EQ(edit.core().GetValue(), 500);
  // The event goes to the inner line edit, since that is the part which holds the focus while
  // typing.
  leaveFocus(*edit.lineEdit());
  EXPECT_EQ(edit.lineEdit()->text(), "100%");

  QTest::mouseClick(edit.downButton(), Qt::LeftButton);
  EXPECT_EQ(edit.lineEdit()->text(), "99%");
  // Half notches of a touchpad add up to one step.
  wheel(edit, 60);
  EXPECT_EQ(edit.core().GetValue(), 99);
  wheel(edit, 60);
  EXPECT_EQ(edit.core().GetValue(), 100);
  edit.setReadOnly(true);
  // Two full notches down, which would take the value to 98 if the read-only edit listened to the
  // wheel.
  wheel(edit, -240);
  EXPECT_EQ(edit.core().GetValue(), 100);

  edit.setReadOnly(false);
  edit.setEditorEnabled(false);
  // With the editor disabled, neither a typed digit nor Backspace may change the text.
  QTest::keyClicks(edit.lineEdit(), "7");
  QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(edit.lineEdit()->text(), "100%");
}

TEST(SpinEditWidgets, TheButtonsStepFromATextTheOwnerWroteAndItsKeyFilterDropsKeys) {
  zt::testing::offscreenApplication();
  TsQmSpinEdit edit;
  edit.core().MinValue = 0;
  edit.core().MaxValue = 100;
  edit.core().SetAddChar("%");
  edit.show();
  // The owner shows a value of its own; the arrows go on from there.
  edit.lineEdit()->setText("40%");
  QTest::mouseClick(edit.upButton(), Qt::LeftButton);
  EXPECT_EQ(edit.lineEdit()->text(), "41%");
  // The filter returns true for a key to keep. Of "-x1" only the 1 gets through, and typed at the
  // front it turns 41 into 141, which is above MaxValue but stays until the focus leaves.
  edit.OnKeyPress = [](char32_t key) { return key >= U'0' && key <= U'9'; };
  edit.lineEdit()->setCursorPosition(0);
  QTest::keyClicks(edit.lineEdit(), "-x1");
  EXPECT_EQ(edit.lineEdit()->text(), "141%");
  QTest::keyClick(edit.lineEdit(), Qt::Key_A, Qt::ControlModifier);  // control keys pass the filter
  QTest::keyClick(edit.lineEdit(), Qt::Key_C, Qt::ControlModifier);
  // A filter that also swallowed Ctrl+A would leave nothing selected here.
  EXPECT_EQ(edit.lineEdit()->selectedText(), "141%");
}

TEST(SpinEditWidgets, TheDecimalEditRefusesASecondMarkAndALateSign) {
  zt::testing::offscreenApplication();
  // The decimal mark is given explicitly, so the result does not depend on the locale of the
  // machine.
  TsQmDecimalSpinEdit edit(nullptr, ',');
  edit.core().MinValue = 1;
  edit.core().MaxValue = 999;
  edit.core().Increment = 0.5;
  edit.show();
  // The second comma, the minus after the first place and the letter are dropped one by one, which
  // leaves "1,52".
  QTest::keyClicks(edit.lineEdit(), "1,5,2-x");
  EXPECT_EQ(edit.lineEdit()->text(), "1,52");
  EXPECT_DOUBLE_EQ(edit.core().GetValue(), 1.52);
  // A sign is accepted only at the front, so the cursor has to go there first.
  edit.lineEdit()->setCursorPosition(0);
  QTest::keyClicks(edit.lineEdit(), "-");
  EXPECT_EQ(edit.lineEdit()->text(), "-1,52");
  leaveFocus(*edit.lineEdit());
  // -1.52 is below MinValue, so leaving the edit raises it to 1 and writes it with two decimals.
  // One Increment of 0.5 then gives 1,50.
  EXPECT_EQ(edit.lineEdit()->text(), "1,00");
  QTest::mouseClick(edit.upButton(), Qt::LeftButton);
  EXPECT_EQ(edit.lineEdit()->text(), "1,50");
}

// The palette roles get colours that differ from each other and from pen and brush, so one pixel
// names its source. The swatch covers 10 .. 69 by 10 .. 49 of the host, with its centre at 40, 30.
TEST(ColourSwatchWidget, DisabledItShowsTheButtonColourInsideItsOutline) {
  zt::testing::offscreenApplication();
  QWidget host;
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, QColor(kYellow));
  palette.setColor(QPalette::Button, QColor(kCyan));
  // Mid is set for the Inactive group alone, so the magenta outline below shows that the disabled
  // swatch takes its colour from this group.
  palette.setColor(QPalette::Inactive, QPalette::Mid, QColor(kMagenta));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  host.resize(120, 80);
  // The host is the parent and deletes the swatch when it goes out of scope.
  auto* swatch = new TQMShape(&host);
  swatch->setGeometry(10, 10, 60, 40);
  swatch->setPen(QPen(QColor(kRed), 1));
  swatch->setBrushColor(QColor(kGreen));
  Qt::MouseButton pressed = Qt::NoButton;
  swatch->OnMouseDown = [&](Qt::MouseButton b, QPoint) { pressed = b; };
  host.show();
  QImage shown = host.grab().toImage();
  EXPECT_EQ(shown.pixel(40, 30), kGreen);
  EXPECT_EQ(shown.pixel(10, 30), kRed);  // the outline's left edge
  EXPECT_EQ(shown.pixel(69, 30), kRed);  // and its right edge

  swatch->setEnabled(false);
  shown = host.grab().toImage();
  EXPECT_EQ(shown.pixel(40, 30), kCyan);
  EXPECT_EQ(shown.pixel(10, 30), kMagenta);
  EXPECT_EQ(swatch->brushColor(), QColor(kGreen));  // the colour itself stays

  // A circle leaves the corners to the host.
  swatch->setEnabled(true);
  swatch->setShape(stCircle);
  shown = host.grab().toImage();
  EXPECT_EQ(shown.pixel(40, 30), kGreen);
  EXPECT_EQ(shown.pixel(12, 12), kYellow);
  EXPECT_EQ(shown.pixel(15, 30), kYellow);  // left of the centred square (20 .. 59)

  // The click position is relative to the swatch, not to the host: 30, 20 is its centre.
  QTest::mouseClick(swatch, Qt::RightButton, Qt::NoModifier, QPoint(30, 20));
  EXPECT_EQ(pressed, Qt::RightButton);
}

// How much ink (dark pixels) a region of a white picture holds.
int inkIn(const QImage& image, const QRect& r) {
  int ink = 0;
  // QRect's right and bottom are the last column and row inside it, hence the <= in both loops.
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  }
  return ink;
}

// Returns the smallest rectangle around the dark pixels. It grows from a null rectangle, which
// united with a pixel gives just that pixel; a picture without ink returns it still null.
QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
    }
  }
  return box;
}

QImage whitePicture(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  // A new QImage of a given size holds undefined pixels, so it must be filled before ink can be
  // counted on it.
  image.fill(Qt::white);
  return image;
}

TEST(FontsBoxWidget, SamplesAreDrawnOnlyInTheListAndItemsAre20High) {
  zt::testing::offscreenApplication();
  TFontsBox box({{"DejaVu Sans", true, false, true}, {"DejaVu Serif", true, false, false}});
  EXPECT_EQ(box.count(), 2);
  EXPECT_EQ(box.currentIndex(), -1);  // no Arial, no stand-in
  // Black on white makes sure the drawn text falls below the darkness limit of inkIn, whatever the
  // style's own colours are.
  QPalette palette = box.palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  box.setPalette(palette);
  EXPECT_EQ(box.view()->sizeHintForRow(0), kFontsBoxItemHeight);

  // Draws one item and returns the ink in its right third, where only a sample can be, as both
  // names are short. It also checks that the name itself was drawn, so a result of 0 cannot come
  // from an item that was not painted at all.
  const auto sampleInk = [&](int index, bool inList) {
    QImage image = whitePicture(300, 20);
    QPainter painter(&image);
    box.drawItem(painter, QRect(0, 0, 300, 20), index, false, inList);
    painter.end();
    EXPECT_GT(inkIn(image, QRect(4, 0, 60, 20)), 0) << "the name of " << index;
    return inkIn(image, QRect(200, 0, 100, 20));
  };
  EXPECT_GT(sampleInk(0, true), 0);  // "Русский" at the right
  EXPECT_EQ(sampleInk(0, false), 0);
  EXPECT_EQ(sampleInk(1, true), 0);  // a Latin font shows no sample
  // The switch works on the next drawing; the list of fonts is not filled again.
  box.setShowRussiansCaption(false);
  EXPECT_EQ(sampleInk(0, true), 0);
}

TEST(CanvasHelpers, AlignedTextSitsInTheRectangleInsetByTwo) {
  zt::testing::offscreenApplication();
  const QRect rect(20, 10, 200, 60);
  struct Case {
    int horizontal, vertical;
  };
  // The last case shows that a horizontal value above 2 is centred as well.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
    QImage image = whitePicture(260, 90);
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    DrawAlignedText(painter, "HHHH", rect, c.horizontal, c.vertical, false);
    painter.end();
    const QRect ink = inkBox(image);
    // The edges of a null rectangle mean nothing, so the checks below need some ink to have been
    // found.
    ASSERT_FALSE(ink.isNull());
    const std::string what = std::to_string(c.horizontal) + "," + std::to_string(c.vertical);
    if (c.horizontal == 0) {
      // The tolerance allows for the blank space a font leaves beside a letter, and for smoothed
      // edges too light to count as ink.
      EXPECT_NEAR(ink.left(), rect.left() + 2, 2) << what;
    }
    if (c.horizontal == 1) {
      EXPECT_NEAR(ink.right(), rect.right() - 2, 2) << what;
    }
    if (c.horizontal >= 2) {
      EXPECT_NEAR(ink.center().x(), rect.center().x(), 2) << what;
    }
    if (c.vertical == 0) {
      EXPECT_LT(ink.top(), rect.top() + 8) << what;
    }
    if (c.vertical == 1) {
      EXPECT_GT(ink.bottom(), rect.bottom() - 8) << what;
    }
    if (c.vertical == 2) {
      EXPECT_NEAR(ink.center().y(), rect.center().y(), 3) << what;
    }
    // Whatever the alignment, the ink keeps the 2 pixels of inset on both sides.
    EXPECT_GE(ink.left(), rect.left() + 2) << what;
    EXPECT_LE(ink.right(), rect.right() - 2) << what;
  }
}

TEST(CanvasHelpers, TextFlagsCutMeasureAndModifyTheText) {
  zt::testing::offscreenApplication();
  QImage image = whitePicture(200, 40);
  QPainter painter(&image);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(Qt::black);

  std::string text = "a long long caption that does not fit";
  QRect narrow(0, 0, 60, 20);
  // tfModifyString hands the shortened text back through the argument; without that flag the
  // second call below must leave its string as it was.
  CanvasTextRect(painter, narrow, text, tfSingleLine | tfEndEllipsis | tfModifyString);
  // 37 is the length of the full caption in bytes.
  EXPECT_LT(text.size(), 37u);
  // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are compared.
  EXPECT_EQ(text.substr(text.size() - 3), "…");

  std::string kept = "a long long caption that does not fit";
  CanvasTextRect(painter, narrow, kept, tfSingleLine | tfEndEllipsis);
  EXPECT_EQ(kept, "a long long caption that does not fit");

  // The length is passed because the constructor would otherwise stop at the zero and leave only
  // "ab". The text is cut at that zero when it is handed back.
  std::string withNul("ab\0cd", 5);
  QRect r(0, 20, 100, 20);
  CanvasTextRect(painter, r, withNul, tfModifyString | tfSingleLine);
  EXPECT_EQ(withNul, "ab");
  painter.end();

  QImage blank = whitePicture(200, 40);
  QPainter measuring(&blank);
  // A font belongs to its painter, so the new one has to be given it again for the width to match.
  measuring.setFont(font);
  std::string caption = "Caption";
  // A rectangle too small for the text, so the width checked below can only come from the
  // measuring.
  QRect extent(5, 5, 1, 1);
  CanvasTextRect(measuring, extent, caption, tfCalcRect | tfSingleLine);
  measuring.end();
  EXPECT_EQ(extent.topLeft(), QPoint(5, 5));
  EXPECT_NEAR(extent.width(), QFontMetrics(font).horizontalAdvance("Caption"), 2);
  EXPECT_GE(extent.height(), 12);
  EXPECT_EQ(inkBox(blank), QRect());  // measured, not drawn
}

TEST(CanvasHelpers, AlignedImagesTakeTheirCorner) {
  zt::testing::offscreenApplication();
  QImage red(20, 10, QImage::Format_ARGB32);
  red.fill(QColor(kRed));
  const std::vector<QImage> list{red};
  const QRect rect(10, 10, 100, 50);
  struct Case {
    int horizontal, vertical;
    QPoint corner;
  };
  // Sideways there is an inset of 2, up and down there is none: left is 10 + 2 = 12, right 110 -
  // 20 - 2 = 88, top 10 and bottom 60 - 10 = 50. Centred, the picture starts at 10 + 80 / 2 = 50
  // and 10 + 40 / 2 = 30. Values that stand for nothing fall back to left and top, unlike the text
  // helper, which centres a horizontal 5.
  const Case cases[] = {
      {0, 0, {12, 10}}, {1, 1, {88, 50}}, {2, 2, {50, 30}}, {7, 7, {12, 10}},
  };
  for (const Case& c : cases) {
    QImage image = whitePicture(130, 70);
    QPainter painter(&image);
    DrawAlignedImage(painter, list, 0, rect, c.horizontal, c.vertical);
    // The list has one picture, so index 1 is past its end and must draw nothing; pixel 1, 1 is
    // checked for that below.
    DrawAlignedImage(painter, list, 1, QRect(0, 0, 5, 5), 0, 0);  // no such picture
    painter.end();
    EXPECT_EQ(image.pixel(c.corner), kRed) << c.horizontal;
    // The picture is 20 x 10, so an offset of 19, 9 is its last pixel. Together with the two
    // neighbours outside the first corner, this fixes both its place and its size.
    EXPECT_EQ(image.pixel(c.corner + QPoint(19, 9)), kRed) << c.horizontal;
    EXPECT_NE(image.pixel(c.corner - QPoint(1, 0)), kRed) << c.horizontal;
    EXPECT_NE(image.pixel(c.corner - QPoint(0, 1)), kRed) << c.horizontal;
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
  }
}

TEST(CanvasHelpers, GradientStylesCountFromTheCustomStyle) {
  const raster::Color32 begin = raster::color32(255, 0, 0);
  const raster::Color32 end = raster::color32(0, 0, 255);
  const raster::IntRect rect{10, 5, 110, 105};
  // Each style gets a canvas of its own in yellow, a colour the red to blue gradient does not
  // contain, so paint outside the rectangle would be noticed.
  const auto fill = [&](int style) {
    raster::Bitmap32 canvas(120, 110, kYellow);
    FillGradientRect(canvas, rect, begin, end, style);
    return canvas;
  };
  const raster::Bitmap32 vertical = fill(gsLinearV);
  // Top to bottom from the begin colour to the end colour, across the width.
  EXPECT_GT(raster::redOf(vertical.pixel(60, 6)), 240);
  EXPECT_GT(raster::blueOf(vertical.pixel(60, 103)), 240);
  EXPECT_EQ(vertical.pixel(12, 50), vertical.pixel(108, 50));
  EXPECT_EQ(vertical.pixel(5, 50), kYellow);  // outside the rectangle
  EXPECT_EQ(vertical.pixel(60, 106), kYellow);

  // The plain number is used on purpose of the count: it ties the horizontal style to 10, so a
  // shifted numbering fails here.
  const raster::Bitmap32 horizontal = fill(10);  // gsLinearH
  EXPECT_GT(raster::redOf(horizontal.pixel(11, 50)), 240);
  EXPECT_GT(raster::blueOf(horizontal.pixel(108, 50)), 240);
  EXPECT_EQ(horizontal.pixel(60, 6), horizontal.pixel(60, 103));

  // The custom style and unknown numbers paint as the vertical one.
  for (const int style : {gsCustom, 99, -3}) {
    const raster::Bitmap32 other = fill(style);
    EXPECT_EQ(other.pixel(60, 6), vertical.pixel(60, 6)) << style;
    EXPECT_EQ(other.pixel(60, 103), vertical.pixel(60, 103)) << style;
  }
}

}  // namespace
}  // namespace zt::controls
