#pragma once
// Painting rectangles and putting one bitmap onto another.
//
// Everything here writes only inside the destination's clip rectangle. A
// DrawMode argument says how a colour is painted: Opaque writes it (alpha
// included), Blend combines it with the destination by the destination's
// combine mode. Drawing a bitmap follows the SOURCE's settings instead: its
// draw mode, combine mode and master alpha, and, when stretching, its
// resampler.

#include <cstdint>

#include "platform/raster/bitmap32.h"

namespace zt::raster {

void fillRect(Bitmap32& bmp, const IntRect& r, Color32 color, DrawMode mode = DrawMode::Opaque);

// The one-pixel outline of r: rows r.top and r.bottom - 1, columns r.left and
// r.right - 1; every pixel is painted once.
void frameRect(Bitmap32& bmp, const IntRect& r, Color32 color, DrawMode mode = DrawMode::Opaque);

// Pixels x1 .. x2 of row y (both ends included, in either order), and pixels
// y1 .. y2 of column x.
void horzLine(Bitmap32& bmp, int x1, int y, int x2, Color32 color, DrawMode mode = DrawMode::Opaque);
void vertLine(Bitmap32& bmp, int x, int y1, int y2, Color32 color, DrawMode mode = DrawMode::Opaque);

// Sets the alpha of every pixel of the bitmap (the clip rectangle does not
// apply); the colours stay.
void resetAlpha(Bitmap32& bmp, std::uint8_t alpha = 255);

// src (or its part srcRect, limited to src) unscaled with its top-left corner
// at (x, y) of dst.
void draw(Bitmap32& dst, int x, int y, const Bitmap32& src);
void draw(Bitmap32& dst, int x, int y, const Bitmap32& src, const IntRect& srcRect);

// src (or its part srcRect) stretched over dstRect of dst with src's
// resampler. A rectangle of the source's own size is drawn unscaled.
void stretch(Bitmap32& dst, const IntRect& dstRect, const Bitmap32& src);
void stretch(Bitmap32& dst, const IntRect& dstRect, const Bitmap32& src, const IntRect& srcRect);

}  // namespace zt::raster
