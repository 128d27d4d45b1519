/*
 * Rasterises simple shapes and cuts or combines bitmaps for the skins. The shape functions count
 * how many of a pixel's 16 sample points lie inside and turn that share, times the colour's own
 * alpha, into the pixel's alpha. Pictures made this way can then be layered with the blending
 * helper or split by the column copier, on which the strip slicing rests.
 */
#include "controls/widgets/skin_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/blend.h"

namespace zt::controls::skin {

using raster::Bitmap32;
using raster::Color32;

// Halves go to the even number under the default rounding mode: 0.5 x 255 = 127.5 gives 128.
std::uint8_t coverageByte(double c) { return static_cast<std::uint8_t>(std::nearbyint(std::clamp(c, 0.0, 1.0) * 255.0)); }

Bitmap32 roundedBox(int w, int h, double r, Color32 fill, Color32 edge, int rim) {
  Bitmap32 b(w, h);
  // A point is inside when it lies within rr of the rectangle spanned by the corner centres;
  // clamping finds the nearest point of that rectangle. The radius shrinks with the inset, so rim
  // and fill keep concentric corners. r must be at most half of the shorter side, or std::clamp
  // gets its bounds reversed.
  const auto inside = [&](double x, double y, double inset) {
    const double left = inset, top = inset, right = w - inset, bottom = h - inset;
    const double rr = std::max(0.0, r - inset);
    if (x < left || x > right || y < top || y > bottom) return false;
    const double cx = std::clamp(x, left + rr, right - rr), cy = std::clamp(y, top + rr, bottom - rr);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rr * rr;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int outer = 0, inner = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
          if (inside(px, py, 0)) {
            ++outer;
            if (rim == 0 || inside(px, py, rim)) ++inner;
          }
        }
      }
      if (outer == 0) continue;
      // A pixel takes one colour, not a mix: the fill wins from half of the covered samples on, so
      // 8 of 16 is fill and 7 of 16 is edge.
      const Color32 c = inner * 2 >= outer ? fill : edge;
      b.pixel(x, y) = raster::withAlpha(c, coverageByte(outer / 16.0 * raster::alphaOf(c) / 255.0));
    }
  }
  return b;
}

Bitmap32 shape(int w, int h, Color32 colour, const std::function<bool(double x, double y)>& inside) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
      }
      // With an opaque colour, 5 hits of 16 give 79.7, so alpha 80.
      if (hits) b.pixel(x, y) = raster::withAlpha(colour, coverageByte(hits / 16.0 * raster::alphaOf(colour) / 255.0));
    }
  }
  return b;
}

void over(Bitmap32& bottom, const Bitmap32& top, int x, int y) {
  for (int j = 0; j < top.height(); ++j) {
    for (int i = 0; i < top.width(); ++i) {
      const int tx = x + i, ty = y + j;
      // Parts of the top picture that stick out of the bottom one are skipped, so negative offsets
      // work too.
      if (tx < 0 || ty < 0 || tx >= bottom.width() || ty >= bottom.height()) continue;
      bottom.pixel(tx, ty) = raster::mergeColor(top.pixel(i, j), bottom.pixel(tx, ty));
    }
  }
}

// Needs 0 <= from <= to <= the width; nothing is checked here.
Bitmap32 columns(const Bitmap32& src, int from, int to) {
  Bitmap32 out(to - from, src.height());
  for (int y = 0; y < src.height(); ++y) {
    for (int x = from; x < to; ++x) out.pixel(x - from, y) = src.pixel(x, y);
  }
  return out;
}

// The strip must be wider than cap and must not be one of the outputs, since l is written before
// the strip is read again. With cap 5 and 11 columns, l gets 0 to 4, c gets 5 and r gets 6 to 10.
void slices(const Bitmap32& strip, int cap, Bitmap32& l, Bitmap32& c, Bitmap32& r) {
  l = columns(strip, 0, cap);
  c = columns(strip, cap, cap + 1);
  r = columns(strip, strip.width() - cap, strip.width());
}

}  // namespace zt::controls::skin
