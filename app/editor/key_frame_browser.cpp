/*
 * Paints the key-frame strip and turns mouse input into calls on core_, which holds the times, the
 * key frames and the active mark and computes the geometry. Most setters write to core_ and ask
 * for a repaint; paintEvent then takes a fresh layout and draws bar, bands, ticks and marks in
 * that order, so later ones lie on top. The press and move handlers give core_ the widget's
 * current size before passing the position on. Changes come back through core_.OnChangeKeyFrame,
 * which is forwarded to the owner's callback.
 */
#include "app/editor/key_frame_browser.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "app/editor/core/key_frame_mark.h"
#include "app/main/guarded.h"
#include "foundation/app_log.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

// Takes red, green and blue from the low 24 bits: 0x3366CC gives 51, 102, 204. Higher bits are
// ignored and the colour is opaque.
QColor rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QImage markPicture() {
  const std::string path =
      platform::programFolder() + "/Resources/Skin/" + std::string(editor::kKeyFrameMarkName) + ".png";
  QImage picture(QString::fromStdString(path));
  if (picture.isNull()) {
    // The drawn mark is the same picture the tree holds.
    AppLog().LogW("Key-frame strip: " + path + " could not be read; the mark is drawn in its place");
    const raster::Bitmap32 drawn = editor::drawKeyFrameMark(1);
    picture = QImage(drawn.width(), drawn.height(), QImage::Format_ARGB32);
    for (int y = 0; y < drawn.height(); ++y) {
      // Going through scanLine on both sides leaves each image its own row stride; the 32-bit
      // pixels are taken over unchanged, so both must hold ARGB in the same order.
      std::copy(drawn.scanLine(y), drawn.scanLine(y) + drawn.width(), reinterpret_cast<QRgb*>(picture.scanLine(y)));
    }
  }
  return picture;
}

QRect qrect(const editor::StripRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

}  // namespace

TKeyFrameBrowser::TKeyFrameBrowser(QWidget* parent)
    : QWidget(parent), core_(editor::kKeyFrameMarkWidth, editor::kKeyFrameMarkHeight) {
  setObjectName("KeyFrameBrowser");
  setMouseTracking(true);
  image_ = markPicture();
  // core_ was built with the default mark size; the picture read may have another, and the layout
  // has to match what is painted.
  core_.setMarkSize(image_.width(), image_.height());
  // The owner's callback is looked up at each call, so it may be set or replaced after
  // construction.
  core_.OnChangeKeyFrame = [this] {
    if (OnChangeKeyFrame) OnChangeKeyFrame();
  };
}

void TKeyFrameBrowser::SetStartTime(int value) {
  core_.StartTime = value;
  update();
}

void TKeyFrameBrowser::SetEndTime(int value) {
  core_.EndTime = value;
  update();
}

void TKeyFrameBrowser::SetOffsetLeftTime(int value) {
  core_.OffsetLeftTime = value;
  update();
}

void TKeyFrameBrowser::SetOffsetRightTime(int value) {
  core_.OffsetRightTime = value;
  update();
}

void TKeyFrameBrowser::SetKeyFrames(engine::TKeyFrames* value) {
  core_.KeyFrames = value;
  update();
}

void TKeyFrameBrowser::SetShowKeyFrames(bool value) {
  core_.ShowKeyFrames = value;
  update();
}

void TKeyFrameBrowser::SetImageKeyFrame(const QImage& value) {
  // QImage shares its data, and may even wrap a buffer of the caller's; the deep copy makes the
  // strip independent of both.
  image_ = value.copy();
  core_.setMarkSize(image_.width(), image_.height());
  update();
}

void TKeyFrameBrowser::resizeEvent(QResizeEvent* event) {
  core_.setSize(width(), height());
  QWidget::resizeEvent(event);
}

void TKeyFrameBrowser::paintEvent(QPaintEvent*) {
  guarded([&] {
    core_.setSize(width(), height());
    const editor::KeyFrameStripLayout layout = core_.layout();
    QPainter p(this);
    const editor::StripRect& bar = layout.bar;
    const QColor barColour = rgb(editor::kStripBarColour);
    if (bar.width() > 0) {
      p.fillRect(qrect(bar), barColour);
      p.setPen(rgb(editor::kStripBarPenColour));
      p.setBrush(Qt::NoBrush);
      // A one-pixel outline covers one pixel more than the size given, hence the - 1: a bar 100
      // wide at x = 10 is outlined from 10 to 109.
      p.drawRect(bar.left, bar.top, bar.width() - 1, bar.height() - 1);
    }
    auto band = [&](int left, int right, const QColor& from, const QColor& to) {
      // One pixel is left free above and below so that the bar's outline stays visible. QRect's
      // right() is the last pixel inside, so for left 10 and right 30 it is 29, and the + 1 ends
      // the gradient at 30.
      const QRect r(left, bar.top + 1, right - left, bar.height() - 2);
      QLinearGradient gradient(r.left(), 0, r.right() + 1, 0);
      gradient.setColorAt(0, from);
      gradient.setColorAt(1, to);
      p.fillRect(r, gradient);
    };
    const QColor outer = rgb(editor::kStripBandOuterColour);
    if (layout.leftBand > 0) band(bar.left, bar.left + layout.leftBand, outer, barColour);
    if (layout.rightBand > 0) band(bar.right - layout.rightBand, bar.right, barColour, outer);

    QFont scaleFont("Arial");
    scaleFont.setPointSize(7);
    p.setFont(scaleFont);
    p.setPen(Qt::white);
    const QFontMetrics metrics(scaleFont);
    for (const editor::StripTick& tick : layout.ticks) {
      // Ticks start just outside the bar: with its top at 20, a long one covers y from 19 to 12
      // and a short one from 19 to 16.
      const int reach = tick.isLong ? 8 : 4;
      p.drawLine(tick.x, bar.top - 1, tick.x, bar.top - reach);
      p.drawLine(tick.x, bar.bottom + 1, tick.x, bar.bottom + reach);
      if (!tick.isLong) continue;
      const QString label = QString::fromStdString(tick.label);
      const int textWidth = metrics.horizontalAdvance(label);
      const int left = editor::KeyFrameLabelLeft(tick.x, textWidth, width());
      p.drawText(QRect(left, 0, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop, label);
    }

    QFont numberFont("Arial");
    numberFont.setPointSize(8);
    // The pen is still the white one set for the ticks, so the numbers come out white too.
    p.setFont(numberFont);
    for (const editor::StripMark& mark : layout.marks) {
      p.drawImage(mark.picture.left, mark.picture.top, image_);
      p.drawText(qrect(mark.number), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(mark.text));
    }
  });
}

void TKeyFrameBrowser::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  guarded([&] {
    core_.setSize(width(), height());
    const QPoint at = event->position().toPoint();
    core_.MouseDown(at.x(), at.y(), false);
    update();
  });
}

// Qt sends a double click in place of the second press, so MouseDown has to be called here too.
// OnDblClick comes last, when core_ already holds the state the owner reads.
void TKeyFrameBrowser::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  guarded([&] {
    // The second press of a double click keeps the mark the first one hit.
    core_.setSize(width(), height());
    const QPoint at = event->position().toPoint();
    core_.MouseDown(at.x(), at.y(), true);
    update();
    if (OnDblClick) OnDblClick();
  });
}

void TKeyFrameBrowser::mouseMoveEvent(QMouseEvent* event) {
  guarded([&] {
    core_.setSize(width(), height());
    const QPoint at = event->position().toPoint();
    // Mouse tracking delivers moves with no button held as well. During a drag the strip is
    // repainted; otherwise the answer of MouseMove just picks the cursor.
    if (core_.mouseDown()) {
      core_.MouseMove(at.x(), at.y());
      update();
    } else {
      setCursor(core_.MouseMove(at.x(), at.y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
  });
}

void TKeyFrameBrowser::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  guarded([&] {
    const QPoint at = event->position().toPoint();
    core_.MouseUp(at.x(), at.y());
    update();
  });
}

}  // namespace zt::app
