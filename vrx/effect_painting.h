#pragma once
// The buffer operations behind the effects: frame bands, shrinking a picture
// into a frame, soft and inner shadows, reflections and bled edges. Each
// works in place on a straight-alpha bitmap, writes only inside the bitmap
// and never throws (a failure leaves the bitmap as far as it got).

#include "platform/raster/bitmap32.h"
#include "vrx/vrx_types.h"

namespace zt::vrx {

// Rounding of a rectangle to whole pixels: to the closest integers (ties to
// even), or inward (left and top up, right and bottom down). Coordinates
// beyond the range of a bitmap side are limited to it first.
TRect VrxRoundRect(const TFloatRect& Rect);
TRect VrxRoundRectInside(const TFloatRect& Rect);

// The four bands of Widths around Rect (top and bottom over the full width,
// left and right beside Rect) in Color's RGB with alpha
// Clamp(255 - Transparency, 0, 255), put over the bitmap ("over": an opaque
// band replaces what was there). Only the clip rectangle is written.
void VrxFillFrameBands(raster::Bitmap32& Bitmap, const TRect& Rect, const TRect& Widths, int Transparency,
                       TColor32 Color);

// The picture shrunk into a frame: with m the bitmap's smaller side, the
// widths are Round(m x Widths side); the bitmap is cleared to Color's RGB
// with alpha Clamp(255 - Transparency, 0, 255) and its former picture is
// stretched (with its own resampler and draw mode) into the inner rectangle.
// An empty bitmap is left alone.
void VrxShrinkIntoFrame(raster::Bitmap32& Bitmap, const TFloatRect& Widths, TColor32 Color, int Transparency);

// A drop shadow in Color's RGB under the picture: blur Radius, offset
// (Round(Offset.X), Round(Offset.Y)), intensity 100 - Trunc(Transparent x
// 100) percent. With AdaptSize, Offset and Radius are fractions of the
// bitmap's smaller side and the bitmap grows to hold the whole shadow.
// Afterwards every pixel's alpha is min(alpha + 1, 255), so that no pixel
// ends fully transparent.
void VrxApplySoftShadow(raster::Bitmap32& Bitmap, TColor32 Color, TFloatPoint Offset, float Radius, float Transparent,
                        bool AdaptSize);
// A shadow cast inward from the picture's edges, in Color's RGB at full
// intensity; AdaptSize as above (the bitmap keeps its size). The same alpha
// rule afterwards.
void VrxApplyInnerShadow(raster::Bitmap32& Bitmap, TColor32 Color, TFloatPoint Offset, bool AdaptSize, float Radius);

// Mirrors the bottom rows of Rect below it: n = min(height, Round(Depth))
// rows, source rows from Rect.bottom - 1 upwards, target rows from
// Rect.bottom - 1 + Round(Offset) downwards. Row k (from 0) keeps each
// pixel's colour and takes the alpha reduced by
// g = Clamp(Round(Slope x k / n x 255) + Round(Fade x 255), 0, 255).
// Rows and columns outside the bitmap are skipped.
void VrxReflectRows(raster::Bitmap32& Bitmap, const TRect& Rect, float Fade, float Slope, float Depth, float Offset);

// The reflection in percent mode: the picture and its reflection (Depth and
// Offset as fractions of the height) are put on a taller bitmap and squeezed
// back into the bitmap's size with its resampler. An empty bitmap is left
// alone.
void VrxReflectBitmap(raster::Bitmap32& Bitmap, float Fade, float Slope, float Depth, float Offset);

// Fills the part of Outer outside Inner from Inner's edge pixels: the rows
// above take Inner's top row (its corner pixels to the sides), the rows below
// its bottom row, the columns beside each row of Inner that row's outermost
// pixels. Both rectangles are limited to the bitmap; a side where Inner
// reaches Outer's edge gets nothing.
void VrxBleedEdges(raster::Bitmap32& Bitmap, const TRect& Outer, const TRect& Inner);

}  // namespace zt::vrx
