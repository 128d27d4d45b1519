#include "engine/show/render_viewport.h"

#include <algorithm>
#include <cmath>

#include "engine/base/numeric.h"

namespace zt::engine {

TRenderViewport LetterBox(int aWidth, int aHeight, double aAspect) {
  const double a = std::isfinite(aAspect) && aAspect > 0 ? aAspect : 4.0 / 3.0;
  aWidth = std::max(aWidth, 0);
  aHeight = std::max(aHeight, 0);
  int h = roundHalfEven(aWidth / a);
  int w = aWidth;
  if (aHeight < h) {
    // The rounded height can exceed the exact one by half a pixel: never wider
    // than the window.
    w = std::min(roundHalfEven(a * aHeight), aWidth);
    h = aHeight;
  }
  TRenderViewport view;
  view.y = roundHalfEven((double(aHeight) - h) / 2);
  view.x = roundHalfEven((double(aWidth) - w) / 2);
  view.width = w;
  view.height = h;
  view.windowWidth = aWidth;
  view.windowHeight = aHeight;
  return view;
}

}  // namespace zt::engine
