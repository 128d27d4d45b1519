/*
 * Paints one shape with a stored pen and brush. The setters keep the new value and ask for a
 * repaint; paintEvent does the drawing, taking its geometry from shapeOutline. Enabling or
 * disabling the widget repaints it too, and presses go to the OnMouseDown callback.
 */
#include "controls/widgets/colour_swatch.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zt::controls {

TQMShape::TQMShape(QWidget* parent) : QWidget(parent) { resize(65, 65); }

void TQMShape::setShape(TShapeType shape) {
  if (shape == shape_) return;
  shape_ = shape;
  update();
}

void TQMShape::setPen(const QPen& pen) {
  pen_ = pen;
  update();
}

void TQMShape::setBrush(const QBrush& brush) {
  brush_ = brush;
  update();
}

void TQMShape::setBrushColor(const QColor& colour) {
  brush_.setColor(colour);
  // A brush without a style would paint nothing, so it becomes solid; other patterns are kept.
  if (brush_.style() == Qt::NoBrush) brush_.setStyle(Qt::SolidPattern);
  update();
}

void TQMShape::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void TQMShape::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event->button(), event->position().toPoint());
}

void TQMShape::paintEvent(QPaintEvent*) {
  QPen pen = pen_;
  QBrush brush = brush_;
  // Only the copies are recoloured, so the stored colours return on enabling.
  if (!isEnabled()) {
    pen.setColor(palette().color(QPalette::Inactive, QPalette::Mid));
    brush.setColor(palette().color(QPalette::Active, QPalette::Button));
  }
  // Qt draws a pen of width 0 one pixel wide, so it counts as 1 in the geometry.
  const int penWidth = pen.style() == Qt::NoPen ? 0 : std::max(1, pen.width());
  const ShapeOutline outline = shapeOutline(shape_, width(), height(), penWidth);
  if (outline.box.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, outline.ellipse || outline.corner > 0);
  painter.setPen(pen);
  painter.setBrush(brush);
  // A canvas draws the box's right and bottom edges one pixel short (with a
  // pen its outline, without one its fill).
  const QRect box(outline.box.left, outline.box.top, outline.box.width() - 1, outline.box.height() - 1);
  if (outline.ellipse) {
    painter.drawEllipse(box);
  } else if (outline.corner > 0) {
    // The corner is an ellipse's full width while Qt takes radii: a corner of 16 becomes 8 and 8.
    painter.drawRoundedRect(box, outline.corner / 2.0, outline.corner / 2.0);
  } else {
    painter.drawRect(box);
  }
}

}  // namespace zt::controls
