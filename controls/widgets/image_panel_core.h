#pragma once
// The picture panel's painting, without Qt: a background strip from a left,
// a centre and a right picture.
//
//  - NotStretchCenter (it wins over Stretch): the centre picture at natural
//    size in the middle, the ends stretched from the edges up to it, each at
//    its own height from the top.
//  - Stretch: the ends at their widths and the centre between them, all over
//    the whole height.
//  - Otherwise: the ends at natural size and the centre stretched between
//    them, each vertically centred at its own height.

#include "controls/widgets/skin_picture.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

struct TImagePanelSkin {
  raster::Bitmap32 BackgroundL, BackgroundC, BackgroundR;
};

struct TImagePanelLook {
  bool Stretch = false;
  bool NotStretchCenter = false;
};

void paintImagePanel(raster::Bitmap32& dst, int width, int height, const TImagePanelSkin& skin,
                     const TImagePanelLook& look);

}  // namespace zt::controls
