#pragma once
// Soft shadows: a Gaussian-like blur of an alpha plane, and drop and inner
// shadows of a bitmap's picture built on it.
//
// The softness of a shadow is given as a radius r: the blur is a Gaussian of
// sigma r / 2, so the shadow fades out over about 1.5 r pixels
// (shadowSpread) beyond the shape's edge. Radius 0 gives a hard shadow.

#include <cstdint>

#include "platform/raster/alpha_mask.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"

namespace zt::raster {

// Blurs in place with a Gaussian of `sigma` pixels: an exact kernel for a
// small sigma, three box passes (which come within a few percent of the
// Gaussian) from sigma 2 on. Outside the mask counts as 0, so what spreads
// over its border is lost; leave a margin of shadowSpread for none to be.
// A sigma that is not positive changes nothing.
void blurMask(AlphaMask& mask, float sigma);

// How far (whole pixels) a shadow of `radius` reaches beyond its shape:
// ceil(1.5 radius), 0 for radius 0 or less.
int shadowSpread(float radius);

struct ShadowStyle {
  Color32 color = clBlack32;  // its alpha scales the shadow as well
  float radius = 0;           // softness, see above
  int offsetX = 0;            // where the shadow falls, relative to the shape
  int offsetY = 0;
  float opacity = 1;          // 0..1
};

struct ShadowPlacement {
  // Where the bitmap's former pixel (0, 0) now lies (0, 0 unless enlarged).
  int left = 0;
  int top = 0;
};

// Puts a shadow under the bitmap's picture: the picture's alpha, blurred and
// moved by the offset, in the shadow colour, with the picture merged over it.
// Without `enlarge` the bitmap keeps its size and the shadow is cut off at
// its edges; with it the bitmap grows by just enough on each side for the
// whole shadow (the spread on every side plus the offset on its own side)
// and the picture moves to the returned place.
ShadowPlacement applyDropShadow(Bitmap32& bitmap, const ShadowStyle& style, bool enlarge = false);

// Shades the picture from within, as if it were cut out of a surface lying
// over it: the surface (the inverse of the alpha, everything outside the
// bitmap included) is blurred, moved by the offset and tints the picture's
// colours. Alpha stays as it is, so the shadow never shows outside the
// picture; fully transparent pixels are left alone.
void applyInnerShadow(Bitmap32& bitmap, const ShadowStyle& style);

}  // namespace zt::raster
