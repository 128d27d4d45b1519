/*
 * Forwards Qt's size, enabled and mouse events to the core, which holds the state and paints the
 * picture; the core's callback schedules the repaint.
 */
#include "controls/widgets/image_button.h"

#include <QMouseEvent>

namespace zt::controls {

TImageButton::TImageButton(QWidget* parent) : BackBufferWidget(parent), core_([this] { update(); }) {
  resize(kImageButtonDefaultSize, kImageButtonDefaultSize);
  // Qt delays the resize event of a hidden widget until it is shown, so the core gets its size
  // here.
  core_.setSize(width(), height());
}

void TImageButton::paintBuffer(raster::Bitmap32& buffer) { core_.paint(buffer); }

void TImageButton::resizeEvent(QResizeEvent*) { core_.setSize(width(), height()); }

void TImageButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) core_.setEnabled(isEnabled());
  BackBufferWidget::changeEvent(event);
}

void TImageButton::enterEvent(QEnterEvent*) { core_.mouseEnter(); }

void TImageButton::leaveEvent(QEvent*) { core_.mouseLeave(); }

void TImageButton::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_.mouseDown(event->buttons().testFlag(Qt::LeftButton), p.x(), p.y());
  // buttons() tells what is held and button() what was just pressed, so a right press during a
  // left hold does not call OnMouseDown.
  if (event->button() == Qt::LeftButton && OnMouseDown) OnMouseDown();
}

void TImageButton::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool anyHeld = event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier;
  core_.mouseMove(anyHeld, event->buttons().testFlag(Qt::LeftButton), p.x(), p.y());
}

void TImageButton::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The core is updated first, then OnClick runs before OnMouseUp.
  if (core_.mouseUp(event->button() == Qt::LeftButton, p.x(), p.y()) && OnClick) OnClick();
  if (event->button() == Qt::LeftButton && OnMouseUp) OnMouseUp();
}

}  // namespace zt::controls
