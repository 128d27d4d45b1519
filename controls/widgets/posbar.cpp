/*
 * Translates Qt's mouse and size events for the core and paints what the core draws. The core
 * calls back for repaints and for a new fixed height.
 */
#include "controls/widgets/posbar.h"

#include <QMouseEvent>

namespace zt::controls {

namespace {

// Buttons other than left and right count as the middle one.
TPosbarButton buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return TPosbarButton::Left;
    case Qt::RightButton:
      return TPosbarButton::Right;
    default:
      return TPosbarButton::Middle;
  }
}

}  // namespace

TPosbar::TPosbar(QWidget* parent)
    : BackBufferWidget(parent),
      core_([this] { update(); }, [this](int height) { setFixedHeight(height); }) {
  resize(kPosbarDefaultWidth, kPosbarDefaultHeight);
  setFixedHeight(kPosbarDefaultHeight);
  // Qt holds resize events back until the widget is shown, so the core gets its size here.
  core_.setSize(width(), height());
}

void TPosbar::paintBuffer(raster::Bitmap32& buffer) { core_.paint(buffer); }

// A height set by the core comes back here, but setSize does not call the core's resize callback,
// so there is no loop.
void TPosbar::resizeEvent(QResizeEvent*) { core_.setSize(width(), height()); }

void TPosbar::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_.mouseDown(buttonOf(event->button()), p.x(), p.y());
}

void TPosbar::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Qt sends this in place of the second press; the release still arrives as usual.
  core_.mouseDown(buttonOf(event->button()), p.x(), p.y(), true);
}

void TPosbar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_.mouseMove(p.x(), p.y());
}

void TPosbar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_.mouseUp(p.x(), p.y());
}

}  // namespace zt::controls
