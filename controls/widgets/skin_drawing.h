#pragma once
// Small drawing helpers of the program's own skins (picture_controls_skin.h,
// storyboard_skin.h): shapes filled with 4 x 4 samples a pixel and the cutting
// of strips into left, centre and right slices.

#include <cstdint>
#include <functional>

#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"

namespace zt::controls::skin {

// 0..1 coverage as an alpha byte.
std::uint8_t coverageByte(double c);

// A rounded rectangle of the given size (the full picture) with radius r,
// filled with `fill` and, when rim > 0, a rim of `edge` that wide.
raster::Bitmap32 roundedBox(int w, int h, double r, raster::Color32 fill, raster::Color32 edge, int rim);

// A w x h picture of `colour` wherever inside(x, y) holds, x and y in pixels
// of the picture (sampled 4 x 4 a pixel, so edges are antialiased).
raster::Bitmap32 shape(int w, int h, raster::Color32 colour, const std::function<bool(double x, double y)>& inside);

// `top` blended over `bottom` (same size) into bottom.
void over(raster::Bitmap32& bottom, const raster::Bitmap32& top, int x = 0, int y = 0);

// Columns [from, to) of a picture.
raster::Bitmap32 columns(const raster::Bitmap32& src, int from, int to);

// Left cap, one centre column and right cap of a strip.
void slices(const raster::Bitmap32& strip, int cap, raster::Bitmap32& l, raster::Bitmap32& c, raster::Bitmap32& r);

}  // namespace zt::controls::skin
