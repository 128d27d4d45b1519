/*
 * Lays a left, a centre and a right picture along one strip, in one of three ways picked by the
 * look flags.
 */
#include "controls/widgets/image_panel_core.h"

namespace zt::controls {

void paintImagePanel(raster::Bitmap32& dst, int width, int height, const TImagePanelSkin& skin,
                     const TImagePanelLook& look) {
  const raster::Bitmap32 &l = skin.BackgroundL, &c = skin.BackgroundC, &r = skin.BackgroundR;
  if (look.NotStretchCenter) {
    const int s = centredOffset(width, c.width());
    // The ends fill what the centre leaves free on its two sides.
    stretchSkinPicture(dst, raster::IntRect{0, 0, s, l.height()}, l);
    stretchSkinPicture(dst, raster::IntRect{s + c.width(), 0, width, r.height()}, r);
    drawSkinPicture(dst, s, 0, c);
  } else if (look.Stretch) {
    stretchSkinPicture(dst, raster::IntRect{0, 0, l.width(), height}, l);
    stretchSkinPicture(dst, raster::IntRect{width - r.width(), 0, width, height}, r);
    // In a panel 100 wide with ends 10 and 12 wide, the centre covers 10 to 88.
    stretchSkinPicture(dst, raster::IntRect{l.width(), 0, width - r.width(), height}, c);
  } else {
    drawSlicedStrip(dst, 0, width, height, l, c, r);
  }
}

}  // namespace zt::controls
