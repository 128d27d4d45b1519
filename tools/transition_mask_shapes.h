#pragma once
// The grey-level masks of the gradient-mask transition: bright areas show
// the next slide first; every mask is stretched over the whole range from
// black to white. Drawn by the mask tool into the program folder and by the
// transition cell tool for its pictures.

#include "platform/raster/bitmap32.h"

namespace zt::tools {

inline constexpr int kTransitionMaskCount = 44;
inline constexpr int kTransitionMaskWidth = 400;
inline constexpr int kTransitionMaskHeight = 300;

// Mask `index` (0 .. kTransitionMaskCount - 1) sampled at width x height
// pixels (best at the masks' 4:3 shape); opaque greys.
zt::raster::Bitmap32 drawTransitionMask(int index, int width = kTransitionMaskWidth,
                                        int height = kTransitionMaskHeight);

}  // namespace zt::tools
