/*
 * Turns the rectangles of selected layers and pages into new positions, or into a view shift and
 * scale, without touching any object. Centring and alignment both start from the union of the
 * bounds, refuse an empty or flat one, and return one rectangle per item in the order given, so a
 * caller can pair results with layers by index. Fitting builds its own union of pages and writes
 * its output arguments only after its checks pass.
 */
#include "vrx/view_align.h"

#include <algorithm>

#include "foundation/geometry_helpers.h"

namespace zt::vrx {

namespace {

TFloatRect unite(const TFloatRect& a, const TFloatRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool positive(const TFloatRect& r) { return r.width() > 0 && r.height() > 0; }

TFloatRect moved(TFloatRect r, float dx, float dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

}  // namespace

TFloatRect vrxUnionOfBounds(const std::vector<VrxAlignItem>& Items) {
  if (Items.empty()) return {};
  // Seeded with the first bound, since a zero rectangle would pull the origin into the union.
  TFloatRect u = Items.front().bound;
  for (const VrxAlignItem& item : Items) u = unite(u, item.bound);
  return u;
}

std::optional<std::vector<TFloatRect>> vrxCenterLayers(const std::vector<VrxAlignItem>& Items, const TFloatRect& Rect,
                                                       TVrxViewLayerCenter Mode) {
  const TFloatRect u = vrxUnionOfBounds(Items);
  if (Items.empty() || !positive(u)) return std::nullopt;
  // One offset serves all items, so their distances to each other stay. A union from 10 to 30
  // centred on a Rect from 0 to 100 gives dx = 50 - 20 = 30.
  const float dx = (Rect.left + Rect.right) / 2 - (u.left + u.right) / 2;
  const float dy = (Rect.top + Rect.bottom) / 2 - (u.top + u.bottom) / 2;
  std::vector<TFloatRect> result;
  for (const VrxAlignItem& item : Items) {
    switch (Mode) {
      case vlc_Vertical: result.push_back(moved(item.position, 0, dy)); break;
      case vlc_Horizontal: result.push_back(moved(item.position, dx, 0)); break;
      case vlc_Absolute: result.push_back(moved(item.position, dx, dy)); break;
    }
  }
  return result;
}

std::optional<std::vector<TFloatRect>> vrxAlignLayers(const std::vector<VrxAlignItem>& Items, TVrxViewLayerAlign Mode) {
  const TFloatRect u = vrxUnionOfBounds(Items);
  if (Items.empty() || !positive(u)) return std::nullopt;
  float minWidth = Items.front().bound.width(), maxWidth = minWidth;
  float minHeight = Items.front().bound.height(), maxHeight = minHeight;
  for (const VrxAlignItem& item : Items) {
    minWidth = std::min(minWidth, item.bound.width());
    maxWidth = std::max(maxWidth, item.bound.width());
    minHeight = std::min(minHeight, item.bound.height());
    maxHeight = std::max(maxHeight, item.bound.height());
  }
  std::vector<TFloatRect> result;
  for (const VrxAlignItem& item : Items) {
    TFloatRect p = item.position;
    switch (Mode) {
      // The target edge comes from the turned bounds, the moved edge from the unturned position:
      // with u.left 10 and p.left 14 the layer shifts by -4.
      case vla_Left: p = moved(p, u.left - p.left, 0); break;
      case vla_Top: p = moved(p, 0, u.top - p.top); break;
      case vla_Right: p = moved(p, u.right - p.right, 0); break;
      case vla_Bottom: p = moved(p, 0, u.bottom - p.bottom); break;
      // Sizes come from the bounds: widths 30 and 50 give every position right = left + 30.
      case vla_MinWidth: p.right = p.left + minWidth; break;
      case vla_MaxWidth: p.right = p.left + maxWidth; break;
      case vla_MinHeight: p.bottom = p.top + minHeight; break;
      case vla_MaxHeight: p.bottom = p.top + maxHeight; break;
    }
    result.push_back(p);
  }
  return result;
}

bool vrxFitView(const std::vector<TFloatRect>& Pages, TFloatPoint BufferSize, TVrxViewMode Mode, TFloatPoint& Shift,
                TFloatPoint& Scale) {
  // Negated so that a NaN size is refused too.
  if (!(BufferSize.x > 0 && BufferSize.y > 0) || Pages.empty()) return false;
  // Starting at zero keeps the origin inside: one page from 100 to 300 gives a width of 300, not
  // 200.
  TFloatRect u{0, 0, 0, 0};
  for (const TFloatRect& page : Pages) u = unite(u, page);
  if (!positive(u)) return false;
  const TFloatPoint size{u.width(), u.height()};
  switch (Mode) {
    case vm_Custom: return false;
    case vm_Stretch: Scale = CalcScaleFactors(BufferSize, size, 0); return true;
    case vm_Fit: {
      const TFloatPoint fitted = FitSizeInto(BufferSize, size, 0);
      Shift = {BufferSize.x / 2 - fitted.x / 2, BufferSize.y / 2 - fitted.y / 2};
      Scale = CalcScaleFactors(BufferSize, size, 1);
      return true;
    }
  }
  return false;
}

}  // namespace zt::vrx
