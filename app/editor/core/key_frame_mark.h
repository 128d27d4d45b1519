#pragma once
// The picture of a key-frame mark on the strip: a small pin hanging from the
// bar with a plate below it where the strip writes the key frame's number.
// Its size fixes the marks' hit rectangles, so it is pinned here and the
// picture file is drawn at exactly this size (twice it for 192 dpi).

#include <string_view>

#include "platform/raster/bitmap32.h"

namespace zt::app::editor {

inline constexpr int kKeyFrameMarkWidth = 17;
inline constexpr int kKeyFrameMarkHeight = 24;
// The file under the program folder's "Resources/Skin/" (and "2x/").
inline constexpr std::string_view kKeyFrameMarkName = "KeyFrameMark";

// The mark at a scale of 1 (96 dpi) or 2 (192 dpi).
raster::Bitmap32 drawKeyFrameMark(int scale);

}  // namespace zt::app::editor
