#pragma once
// The 2D library's view shows its buffer through this canvas: the bitmap is
// drawn with a QPainter (onto a widget while it paints, or onto an image),
// over the bitmap's own memory without a copy.

#include <QPainter>

#include "vrx/view.h"

namespace zt::app {

class PainterVrxCanvas final : public vrx::VrxCanvas {
 public:
  explicit PainterVrxCanvas(QPainter& painter) : painter_(painter) {}
  void DrawBitmap(const raster::Bitmap32& Bitmap, int X, int Y) override;

 private:
  QPainter& painter_;
};

}  // namespace zt::app
