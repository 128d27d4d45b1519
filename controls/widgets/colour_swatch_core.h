#pragma once
// The outline of the colour swatch, without Qt: a rectangle inset by half the
// pen's width, or the largest square centred in it for the square kinds,
// with round corners of a quarter of the square's side for the rounded kinds.

#include "platform/raster/bitmap32.h"

namespace zt::controls {

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

struct ShapeOutline {
  // The outline's bounding box; the pen is centred on its edges.
  raster::IntRect box;
  // Width and height of the corners' ellipses (0 for sharp corners).
  int corner = 0;
  bool ellipse = false;
};

ShapeOutline shapeOutline(TShapeType shape, int width, int height, int penWidth);

}  // namespace zt::controls
