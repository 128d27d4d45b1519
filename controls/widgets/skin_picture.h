#pragma once
// Skin pictures of the drawn controls and the small geometry they share.
//
// A skin picture is kept as the control's own copy; one with a width and a
// height above 0 is drawn over what lies below with its alpha ("over"
// compositing, so a back buffer that starts transparent keeps what is drawn).

#include "platform/raster/bitmap32.h"

namespace zt::controls {

struct Point {
  int x = 0, y = 0;
};

// The control's copy of a skin picture: pixels copied, drawn blended.
void assignSkinPicture(raster::Bitmap32& target, const raster::Bitmap32& value);

// `picture` at natural size with its top-left corner at (x, y); nothing for
// an empty picture.
void drawSkinPicture(raster::Bitmap32& dst, int x, int y, const raster::Bitmap32& picture);
// `picture` stretched over r; nothing for an empty picture or rectangle.
void stretchSkinPicture(raster::Bitmap32& dst, const raster::IntRect& r, const raster::Bitmap32& picture);

// A left, a centre and a right slice laid across a strip: the ends at natural
// size, vertically centred with integer halves, the centre stretched between
// them at its own height. `left` and `right` are the strip's edges.
void drawSlicedStrip(raster::Bitmap32& dst, int left, int right, int height, const raster::Bitmap32& sliceL,
                     const raster::Bitmap32& sliceC, const raster::Bitmap32& sliceR);

// (outer - inner) halved toward zero, as the controls centre pictures.
inline int centredOffset(int outer, int inner) { return (outer - inner) / 2; }

}  // namespace zt::controls
