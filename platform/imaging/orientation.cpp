#include "platform/imaging/orientation.h"

namespace zt::imaging {

raster::Bitmap32 applyOrientation(const raster::Bitmap32& src, int orientation) {
  if (orientation < 2 || orientation > 8) return src;
  const int w = src.width(), h = src.height();
  const bool swap = orientationSwapsSides(orientation);
  raster::Bitmap32 dst(swap ? h : w, swap ? w : h);
  const int dw = dst.width(), dh = dst.height();
  for (int y = 0; y < dh; ++y) {
    raster::Color32* out = dst.scanLine(y);
    for (int x = 0; x < dw; ++x) {
      // The stored pixel shown at (x, y).
      int sx = x, sy = y;
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          sy = y;
          break;
        case 3:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:
          sx = x;
          sy = h - 1 - y;
          break;
        case 5:
          sx = y;
          sy = x;
          break;
        case 6:
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        case 8:
          sx = w - 1 - y;
          sy = x;
          break;
        default:
          break;
      }
      out[x] = src.pixel(sx, sy);
    }
  }
  return dst;
}

raster::Bitmap32 rotateQuarterTurns(const raster::Bitmap32& source, int quarterTurns) {
  switch (((quarterTurns % 4) + 4) % 4) {
    case 1:
      return applyOrientation(source, 6);
    case 2:
      return applyOrientation(source, 3);
    case 3:
      return applyOrientation(source, 8);
    default:
      return source;
  }
}

}  // namespace zt::imaging
