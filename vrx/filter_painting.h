#pragma once
// The buffer operation behind the mask filter: limiting a bitmap's alpha by
// the brightness of a mask.

#include "platform/raster/bitmap32.h"

namespace zt::vrx {

// The brightness of a mask pixel: (61 R + 174 G + 21 B) div 256.
int VrxMaskValue(raster::Color32 Pixel);

// Over the rectangle R = Mask's clip rectangle moved by the top-left corner
// of Dst's clip rectangle, cut to Dst's clip rectangle: each Dst pixel takes
// the value v of the Mask pixel at its offset from R's top-left corner
// (255 - v with Inverse) as its alpha, or with Intersect min(alpha, v).
// Colours stay. Never throws.
void VrxApplyAlphaMask(raster::Bitmap32& Dst, const raster::Bitmap32& Mask, bool Intersect, bool Inverse);

}  // namespace zt::vrx
