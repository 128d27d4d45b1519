/*
 * Paints the control into a raster buffer that is kept between paints, resized when the widget's
 * size changes, and then copies it to the screen.
 */
#include "controls/widgets/back_buffer_widget.h"

#include <QCursor>
#include <QImage>
#include <QPainter>

namespace zt::controls {

BackBufferWidget::BackBufferWidget(QWidget* parent) : QWidget(parent) {}

Point BackBufferWidget::pointerPosition() const {
  const QPoint p = mapFromGlobal(QCursor::pos());
  return {p.x(), p.y()};
}

void BackBufferWidget::paintEvent(QPaintEvent*) {
  if (buffer_.width() != width() || buffer_.height() != height()) buffer_.setSize(width(), height());
  else buffer_.clear();
  paintBuffer(buffer_);
  if (buffer_.empty()) return;
  // Straight alpha 0xAARRGGBB rows without padding: the memory of ARGB32.
  const QImage image(reinterpret_cast<const uchar*>(buffer_.bits()), buffer_.width(), buffer_.height(),
                     buffer_.width() * 4, QImage::Format_ARGB32);
  // The image borrows the buffer's memory, so the buffer must not be resized before drawImage is
  // done.
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

}  // namespace zt::controls
