/*
 * Computes the box, corner size and ellipse flag that the swatch paints from.
 */
#include "controls/widgets/colour_swatch_core.h"

#include <algorithm>

namespace zt::controls {

ShapeOutline shapeOutline(TShapeType shape, int width, int height, int penWidth) {
  penWidth = std::max(0, penWidth);
  int x = penWidth / 2;
  int y = x;
  int w = width - penWidth + 1;
  int h = height - penWidth + 1;
  if (penWidth == 0) {
    --w;
    --h;
  }
  w = std::max(0, w);
  h = std::max(0, h);
  const int side = std::min(w, h);
  ShapeOutline outline;
  // With 100 x 60 pixels and a pen of 1 the side is 60 and x moves by (100 - 60) / 2 = 20, giving
  // the box 20, 0, 80, 60.
  if (shape == stSquare || shape == stRoundSquare || shape == stCircle) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  outline.box = {x, y, x + w, y + h};
  if (shape == stRoundRect || shape == stRoundSquare) outline.corner = side / 4;
  outline.ellipse = shape == stEllipse || shape == stCircle;
  return outline;
}

}  // namespace zt::controls
