/*
 * Stores skin pictures with their blending modes set and draws them at natural size, stretched or
 * as a three-part strip. The drawing functions set no modes themselves, so a picture should first
 * go through the assigning function.
 */
#include "controls/widgets/skin_picture.h"

#include "platform/raster/draw.h"

namespace zt::controls {

void assignSkinPicture(raster::Bitmap32& target, const raster::Bitmap32& value) {
  // The copy comes first, so the modes set after it hold whatever the source used.
  target.assign(value);
  target.setDrawMode(raster::DrawMode::Blend);
  // Over a transparent back buffer as over a painted one.
  target.setCombineMode(raster::CombineMode::Merge);
}

void drawSkinPicture(raster::Bitmap32& dst, int x, int y, const raster::Bitmap32& picture) {
  if (picture.empty()) return;
  raster::draw(dst, x, y, picture);
}

void stretchSkinPicture(raster::Bitmap32& dst, const raster::IntRect& r, const raster::Bitmap32& picture) {
  if (picture.empty() || r.isEmpty()) return;
  raster::stretch(dst, r, picture);
}

// For edges 0 and 100 with ends 6 wide, the centre fills 6 to 94. When the ends meet, its
// rectangle is empty and nothing is stretched. An 11 high slice in a height of 24 starts at 6.
void drawSlicedStrip(raster::Bitmap32& dst, int left, int right, int height, const raster::Bitmap32& sliceL,
                     const raster::Bitmap32& sliceC, const raster::Bitmap32& sliceR) {
  drawSkinPicture(dst, left, centredOffset(height, sliceL.height()), sliceL);
  drawSkinPicture(dst, right - sliceR.width(), centredOffset(height, sliceR.height()), sliceR);
  const int top = centredOffset(height, sliceC.height());
  stretchSkinPicture(dst, raster::IntRect{left + sliceL.width(), top, right - sliceR.width(), top + sliceC.height()},
                     sliceC);
}

}  // namespace zt::controls
