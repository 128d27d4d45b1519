/*
 * Shows a dragged picture half transparent, in one of two forms fixed at construction: a frameless
 * tool window or a child widget painted over its owner. setPicture converts the bitmap and takes
 * its size, moveToScreen positions the widget, and paintEvent draws the stored image. The overlay
 * flag decides how opacity, mouse input and coordinates are handled.
 */
#include "controls/widgets/timeline_drag_window.h"

#include <QGuiApplication>
#include <QPainter>

#include "controls/widgets/storyboard_block.h"

namespace zt::controls {

// A prefix test, so that variants such as "wayland-egl" match too.
bool windowsCannotBePlaced() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

TFormTimeLineMoving::TFormTimeLineMoving(QWidget* owner, bool overlay)
    : QWidget(owner, overlay ? Qt::Widget
                             : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                   Qt::WindowDoesNotAcceptFocus),
      overlay_(overlay) {
  setWindowTitle(QStringLiteral("FormTimeLineMoving"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  if (overlay_) setAttribute(Qt::WA_TransparentForMouseEvents);
  else setWindowOpacity(kDragWindowOpacity / 255.0);
  resize(121, 121);
}

void TFormTimeLineMoving::setPicture(const raster::Bitmap32& picture) {
  if (picture.empty()) {
    image_ = QImage();
  } else {
    image_ = QImage(picture.width(), picture.height(), QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so a key-coloured pixel turns fully transparent whatever
    // its alpha.
    const raster::Color32 key = kDragTransparentColor & 0x00FFFFFFu;
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        const raster::Color32 c = picture.pixel(x, y);
        row[x] = (c & 0x00FFFFFFu) == key ? 0u : c;
      }
    }
    resize(picture.width(), picture.height());
  }
  update();
}

void TFormTimeLineMoving::moveToScreen(QPoint topLeft) {
  requested_ = topLeft;
  // An overlay needs a non-null owner, because the point is mapped through the parent.
  move(overlay_ ? parentWidget()->mapFromGlobal(topLeft) : topLeft);
}

void TFormTimeLineMoving::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (overlay_) painter.setOpacity(kDragWindowOpacity / 255.0);
  painter.drawImage(0, 0, image_);
}

void TFormTimeLineMoving::mousePressEvent(QMouseEvent*) { hide(); }

}  // namespace zt::controls
