/*
 * Turns the storyboard's metrics into pixel sizes, fits pictures into rectangles and writes
 * durations as text. The sizes are worked out in a fixed order, because the thumbnail width needs
 * the thumbnail height and the cell width needs both column widths. The functions keep no state,
 * so equal metrics give painting and hit testing equal sizes.
 */
#include "controls/widgets/storyboard_geometry.h"

#include <algorithm>
#include <cmath>

namespace zt::controls {

// Halves go to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

TStoryBoardGeometry storyBoardGeometry(const TStoryBoardMetrics& m) {
  TStoryBoardGeometry g;
  g.H = m.height;
  g.W = m.width;
  g.T = m.top;
  g.LR = m.leftRight;
  g.OB = m.outBorder;
  g.MS = m.musicSize;
  g.MB = m.musicBorder;
  g.BB = m.musicBarVisible ? m.bottom + m.musicSize + m.musicBorder : m.bottom;
  g.EW = roundEven(double(m.height) * double(kStoryBoardEffectSize));
  // A control lower than its margins has no room for cells: no negative sizes.
  g.CH = std::max(0, m.height - m.top - g.BB);
  g.PH = m.panelHeight;
  g.TH = std::max(0, g.CH - g.PH);
  const int ratioY = m.ratioY == 0 ? 1 : m.ratioY;
  g.FW = std::max(kMinThumbnailWidth, roundEven(double(m.ratioX) / double(ratioY) * double(g.TH)));
  // At least 1, because the geometry's methods divide by C. EW 49, FW 219 and margins of 4 give
  // 276.
  g.C = std::max(1, g.EW + g.FW + 2 * m.leftRight);
  g.AW = m.arrowWidth;
  return g;
}

raster::IntRect FitRect(const raster::IntRect& r, int wp, int hp, int hMode, int vMode) {
  if (wp < 1 || hp < 1) return r;
  const double rw = r.width(), rh = r.height();
  raster::IntRect out;
  // A picture relatively wider than r fills its width: 1600 x 900 in 400 x 300 gets height 225.
  if (double(wp) / double(hp) > rw / rh) {
    const double h = rw * hp / wp;
    out.left = r.left;
    out.right = r.left + int(rw);
    out.top = roundEven((rh - h) / 2 + r.top);
    out.bottom = out.top + roundEven(h);
  } else {
    const double w = rh * wp / hp;
    out.top = r.top;
    out.bottom = r.top + int(rh);
    out.left = roundEven((rw - w) / 2 + r.left);
    out.right = out.left + roundEven(w);
  }
  const int w = out.width(), h = out.height();
  if (hMode == 0) out.left = r.left, out.right = r.left + w;
  else if (hMode == 1) out.right = r.right, out.left = r.right - w;
  if (vMode == 0) out.top = r.top, out.bottom = r.top + h;
  else if (vMode == 1) out.bottom = r.bottom, out.top = r.bottom - h;
  return out;
}

std::string durationText(std::int64_t milliseconds) {
  const bool negative = milliseconds < 0;
  const std::int64_t ms = negative ? -milliseconds : milliseconds;
  const int decimals = ms % 100 != 0 ? 2 : 1;
  int intDigits = 0;
  for (std::int64_t s = ms / 1000; s > 0; s /= 10) ++intDigits;
  // Decimals that 4 significant digits leave, at most the 3 of a millisecond.
  const int kept = std::clamp(intDigits == 0 ? 3 : 4 - intDigits, 0, std::min(3, decimals));
  // The step in milliseconds: 123456 keeps one decimal, so the step is 100 and the result 123500.
  std::int64_t unit = 1;
  for (int i = kept; i < 3; ++i) unit *= 10;
  const std::int64_t rounded = (ms + unit / 2) / unit * unit;
  // A value that rounds to zero loses its minus sign.
  std::string text = negative && rounded != 0 ? "-" : "";
  text += std::to_string(rounded / 1000);
  text += '.';
  std::string frac = std::to_string(rounded % 1000 + 1000).substr(1);  // three digits
  text += frac.substr(0, decimals);
  return text;
}

}  // namespace zt::controls
