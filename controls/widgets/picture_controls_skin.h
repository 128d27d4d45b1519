#pragma once
// The program's own dark skin for the scroll bar and its arrow buttons,
// drawn in code at a whole scale (1 at 96 dpi, 2 at 192 dpi). The build's
// skin tool writes the same pictures into Resources/ of the program folder.

#include <string>
#include <utility>
#include <vector>

#include "controls/widgets/image_scroll_bar_core.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

inline constexpr int kSkinScrollBarHeight = 16;  // px at scale 1
inline constexpr int kSkinArrowSize = 16;        // px at scale 1

TScrollBarSkin makeScrollBarSkin(int scale);

// The arrow buttons' pictures: normal, hover and pressed.
struct TArrowSkin {
  raster::Bitmap32 ArrowLeft1, ArrowLeft2, ArrowLeft3;
  raster::Bitmap32 ArrowRight1, ArrowRight2, ArrowRight3;
};
TArrowSkin makeArrowSkin(int scale);

// Every picture of both skins with its property name ("ScrollThumbC",
// "ArrowLeft2", ...), in a fixed order.
std::vector<std::pair<std::string, raster::Bitmap32>> pictureControlsSkinFiles(int scale);

}  // namespace zt::controls
