/*
 * Picks the mouse cursor for a handle by looking up the layer's angle in a table. HandleCursor
 * maps the handle code to one of four rows, and turned finds the angle's band in that row.
 * Opposite handles share a row because a two-headed arrow looks the same from either side.
 */
#include "app/editor/editor_cursors.h"

#include <array>

namespace zt::app {
namespace {

using gl::PanelCursor;

// One row per pair of handles: the base, then the cursor in each band.
struct CursorRow {
  PanelCursor base;
  // Column i belongs to the band from kBandLow[i] to kBandHigh[i], so the three lists must keep
  // the same order.
  std::array<PanelCursor, 6> bands;
};

// Bands: (22, 67), (-67, -22), (67, 113), (-113, -67), (113, 157),
// (-157, -113), all open.
constexpr std::array<double, 6> kBandLow = {22, -67, 67, -113, 113, -157};
constexpr std::array<double, 6> kBandHigh = {67, -22, 113, -67, 157, -113};

// Bands half a turn apart hold the same cursor: 45 and -135 degrees, in the first and last
// columns, both give SizeNS here.
constexpr CursorRow kCorners25{PanelCursor::SizeNWSE,
                               {PanelCursor::SizeNS, PanelCursor::SizeWE, PanelCursor::SizeNESW, PanelCursor::SizeNESW,
                                PanelCursor::SizeWE, PanelCursor::SizeNS}};
constexpr CursorRow kCorners34{PanelCursor::SizeNESW,
                               {PanelCursor::SizeWE, PanelCursor::SizeNS, PanelCursor::SizeNWSE, PanelCursor::SizeNWSE,
                                PanelCursor::SizeNS, PanelCursor::SizeWE}};
constexpr CursorRow kEdges67{PanelCursor::SizeNS,
                             {PanelCursor::SizeNESW, PanelCursor::SizeNWSE, PanelCursor::SizeWE, PanelCursor::SizeWE,
                              PanelCursor::SizeNWSE, PanelCursor::SizeNESW}};
constexpr CursorRow kEdges89{PanelCursor::SizeWE,
                             {PanelCursor::SizeNWSE, PanelCursor::SizeNESW, PanelCursor::SizeNS, PanelCursor::SizeNS,
                              PanelCursor::SizeNESW, PanelCursor::SizeNWSE}};

// Angles are taken within -180 to 180. For the top-left corner 45 lies in the first band and gives
// SizeNS, while 10 and 180 lie in none and keep SizeNWSE.
PanelCursor turned(const CursorRow& row, double angle) {
  for (std::size_t band = 0; band < kBandLow.size(); ++band) {
    if (angle > kBandLow[band] && angle < kBandHigh[band]) return row.bands[band];
  }
  return row.base;
}

}  // namespace

gl::PanelCursor HandleCursor(int code, double angle) {
  switch (code) {
    case kHandleInside: return PanelCursor::SizeAll;
    case kHandleRotate: return PanelCursor::PointingHand;
    case kHandleTopLeft:
    case kHandleBottomRight: return turned(kCorners25, angle);
    case kHandleTopRight:
    case kHandleBottomLeft: return turned(kCorners34, angle);
    case kHandleTop:
    case kHandleBottom: return turned(kEdges67, angle);
    case kHandleLeft:
    case kHandleRight: return turned(kEdges89, angle);
    // Covers kHandleNone, kHandleDepth and unknown codes.
    default: return PanelCursor::Default;
  }
}

}  // namespace zt::app
