#pragma once
// The geometry the view applies to its selection: centring and aligning the
// selected layers, and fitting the selected pages into the back buffer.
// Plain functions over rectangles, so that the view only applies results.

#include <optional>
#include <vector>

#include "vrx/vrx_types.h"

namespace zt::vrx {

enum TVrxViewMode { vm_Custom, vm_Stretch, vm_Fit };
enum TVrxViewLayerCenter { vlc_Vertical, vlc_Horizontal, vlc_Absolute };
enum TVrxViewLayerAlign {
  vla_Left,
  vla_Top,
  vla_Right,
  vla_Bottom,
  vla_MinWidth,
  vla_MaxWidth,
  vla_MinHeight,
  vla_MaxHeight,
};

// One selected layer: the smallest rectangle around its turned frame, and
// its (unturned) position rectangle.
struct VrxAlignItem {
  TFloatRect bound;
  TFloatRect position;
};

// The union of the items' bounds, the first taken as it is.
TFloatRect vrxUnionOfBounds(const std::vector<VrxAlignItem>& Items);

// The new positions, in item order, that centre the items' union on Rect:
// vertically (only y moves), horizontally (only x) or both. Nothing when
// there are no items or their union has no positive width and height.
std::optional<std::vector<TFloatRect>> vrxCenterLayers(const std::vector<VrxAlignItem>& Items, const TFloatRect& Rect,
                                                       TVrxViewLayerCenter Mode);
// The new positions that line up one edge of every position with that edge
// of the union of the bounds, or give every position the smallest or largest
// bound width or height (left and top stay). Nothing as above.
std::optional<std::vector<TFloatRect>> vrxAlignLayers(const std::vector<VrxAlignItem>& Items, TVrxViewLayerAlign Mode);

// The view's shift and scale for pages whose union is U (grown to take in
// the origin) in a buffer of BufferSize: with vm_Stretch the scale makes U
// fill the buffer on each axis and the shift stays; with vm_Fit U keeps its
// proportions, centred, at the smaller scale; vm_Custom changes nothing.
// False (nothing changed) for an empty buffer or a U without positive width
// and height.
bool vrxFitView(const std::vector<TFloatRect>& Pages, TFloatPoint BufferSize, TVrxViewMode Mode, TFloatPoint& Shift,
                TFloatPoint& Scale);

}  // namespace zt::vrx
