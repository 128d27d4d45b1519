#pragma once
// Placing a picture in a rectangle, and turning a point about a centre.
//
// Alignment codes: horizontal 0 = left, 1 = right, any other value = centre;
// vertical 0 = top, 1 = bottom, any other value = centre. The integer forms
// round to the nearest integer with halves to even.

#include "platform/raster/bitmap32.h"
#include "platform/raster/geometry.h"

namespace zt {

using TRect = raster::IntRect;
using TFloatRect = raster::FloatRect;
using TFloatPoint = raster::FloatPoint;

constexpr int kAlignCentre = 2;

// P turned about C by angle degrees (clockwise on a y-down screen).
TFloatPoint RotatePoint(TFloatPoint P, TFloatPoint C, float angle);

// The largest rectangle of the picture's aspect (W x H) inside R, placed by
// the alignment codes. R itself when W < 1 or H < 1.
TFloatRect CalcFitRectF(const TFloatRect& R, int W, int H, int horizontal = kAlignCentre,
                        int vertical = kAlignCentre);
TRect CalcFitRect(const TRect& R, int W, int H, int horizontal = kAlignCentre, int vertical = kAlignCentre);

// The smallest rectangle of the picture's aspect that covers R, centred. R
// itself when W <= 0 or H <= 0. The floating form rounds the side that
// exceeds R to whole pixels.
TFloatRect CalcFillRectF(const TFloatRect& R, int W, int H);
TRect CalcFillRect(const TRect& R, int W, int H);

}  // namespace zt
