/*
 * Rewrites the alpha channel of a bitmap from the brightness of a mask, pixel by pixel and without
 * scaling, and leaves the colours alone.
 */
#include "vrx/filter_painting.h"

#include <algorithm>

namespace zt::vrx {

int VrxMaskValue(raster::Color32 Pixel) {
  // The weights add up to 256, so white gives 255 * 256 / 256 = 255 and keeps full alpha, while
  // pure green gives 255 * 174 / 256 = 173.
  return (61 * raster::redOf(Pixel) + 174 * raster::greenOf(Pixel) + 21 * raster::blueOf(Pixel)) / 256;
}

void VrxApplyAlphaMask(raster::Bitmap32& Dst, const raster::Bitmap32& Mask, bool Intersect, bool Inverse) {
  try {
    if (Dst.empty() || Mask.empty()) return;
    const raster::IntRect& dstClip = Dst.clipRect();
    const raster::IntRect& maskClip = Mask.clipRect();
    const raster::IntRect moved{maskClip.left + dstClip.left, maskClip.top + dstClip.top,
                                maskClip.right + dstClip.left, maskClip.bottom + dstClip.top};
    const raster::IntRect r = raster::intersect(moved, dstClip);
    if (r.isEmpty()) return;
    // The mask pixels read lie inside the mask whatever its clip rectangle.
    const int w = std::min(r.width(), Mask.width()), h = std::min(r.height(), Mask.height());
    for (int j = 0; j < h; ++j) {
      const raster::Color32* mask = Mask.scanLine(j);
      raster::Color32* dst = Dst.scanLine(r.top + j) + r.left;
      for (int i = 0; i < w; ++i) {
        int v = VrxMaskValue(mask[i]);
        if (Inverse) v = 255 - v;
        // With alpha 200 and v = 173 the pixel gets 173; inverted, v is 82 and so is the alpha.
        const int a = Intersect ? std::min(int(raster::alphaOf(dst[i])), v) : v;
        dst[i] = raster::withAlpha(dst[i], std::uint8_t(a));
      }
    }
  } catch (...) {
  }
}

}  // namespace zt::vrx
