#pragma once
// The colour swatch: a shape (rectangle, square, rounded, ellipse, circle)
// painted with its pen and brush; disabled, it keeps its outline but takes
// the palette's inactive-border colour for the pen and the button colour for
// the brush.

#include <QBrush>
#include <QPen>
#include <QWidget>

#include <functional>

#include "controls/widgets/colour_swatch_core.h"

namespace zt::controls {

class TQMShape : public QWidget {
 public:
  explicit TQMShape(QWidget* parent = nullptr);

  TShapeType shape() const { return shape_; }
  void setShape(TShapeType shape);
  const QPen& pen() const { return pen_; }
  void setPen(const QPen& pen);
  const QBrush& brush() const { return brush_; }
  void setBrush(const QBrush& brush);
  // The swatch's colour (Brush.Color).
  QColor brushColor() const { return brush_.color(); }
  void setBrushColor(const QColor& colour);

  std::function<void(Qt::MouseButton button, QPoint at)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TShapeType shape_ = stRectangle;
  QPen pen_{Qt::black, 1};
  QBrush brush_{Qt::white};
};

}  // namespace zt::controls
