#pragma once
// The program's own pictures of the position bar: a round thumb and the two
// cut handles (each a small flag hanging from the band, pointing at its cut
// mark), drawn in code at a scale of 1 (96 dpi) or 2 (192 dpi).

#include <string>
#include <utility>
#include <vector>

#include "controls/widgets/posbar_core.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

struct TPosbarSkin {
  raster::Bitmap32 ThumbImage, CutLeftImage, CutRightImage;
};

TPosbarSkin makePosbarSkin(int scale);
// The pictures with their file names ("PosBarThumb", "PosBarCutLeft",
// "PosBarCutRight").
std::vector<std::pair<std::string, raster::Bitmap32>> posbarSkinFiles(int scale);

// The player's bar: band 3 pixels thick (times the scale) in greys, and the
// thumb; the handles are set too, for a bar that switches its cut mode on.
void applyPlayerPosbarSkin(TPosbarCore& bar, int scale);

}  // namespace zt::controls
