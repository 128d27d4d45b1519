/*
 * Passes Qt's size and mouse events to the core, which does the work and calls back for the
 * pointer position and for update().
 */
#include "controls/widgets/image_scroll_bar.h"

#include <QMouseEvent>

namespace zt::controls {

TImageScrollBar::TImageScrollBar(ui::TimerFactory& timers, QWidget* parent)
    : BackBufferWidget(parent), core_(timers, [this] { return pointerPosition(); }, [this] { update(); }) {
  setMouseTracking(true);  // the hover look follows the pointer
  // The core starts at 0 x 0, and Qt holds resize events back until the widget is shown, so the
  // size goes in now.
  core_.setSize(width(), height());
}

void TImageScrollBar::paintBuffer(raster::Bitmap32& buffer) { core_.paint(buffer); }

void TImageScrollBar::resizeEvent(QResizeEvent*) { core_.setSize(width(), height()); }

void TImageScrollBar::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_.mouseDown(p.x(), p.y());
}

void TImageScrollBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_.mouseMove(p.x(), p.y());
}

void TImageScrollBar::mouseReleaseEvent(QMouseEvent*) { core_.mouseUp(); }

}  // namespace zt::controls
