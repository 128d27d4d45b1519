#pragma once
// The program's own dark skin for the storyboard timeline, drawn in code at a
// whole scale (1 at 96 dpi, 2 at 192 dpi): the board, the slide and
// transition cells, the cell buttons, the music bar pieces. The build's skin
// tool writes the same pictures into Resources/Skin/ of the program folder
// under the timeline's property names ("StoryBoardFrameL.png").
//
// The cell pictures fit a timeline about 160 pixels high at scale 1 (the
// transition cell's pictures have fixed heights; the others stretch).

#include <string>
#include <utility>
#include <vector>

#include "controls/widgets/storyboard_pictures.h"
#include "controls/widgets/text_painter.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

class TTimeLineCore;

inline constexpr int kSkinFramePanelHeight = 22;   // px at scale 1
inline constexpr int kSkinEffectCellHeight = 52;   // px at scale 1
inline constexpr int kSkinEffectPanelHeight = 16;  // px at scale 1
inline constexpr int kSkinTrackHeight = 18;        // px at scale 1

// Every storyboard picture, in the order of TStoryBoardPicture.
std::vector<raster::Bitmap32> makeStoryBoardSkin(int scale);

// The storyboard pictures with their property names.
std::vector<std::pair<std::string, raster::Bitmap32>> storyBoardSkinFiles(int scale);

// The timeline's three lists of transition cell pictures (EffectBitmaps1, 2
// and 3) hold 37, 44 and 23 pictures; the build draws them into
// Resources/Skin[/2x]/TimeLineEffects<group>/<index>.png.
inline constexpr int kTransitionCellCounts[3] = {37, 44, 23};
inline constexpr int kTransitionCellWidth = 65;   // px at scale 1
inline constexpr int kTransitionCellHeight = 50;  // px at scale 1

// Gives the timeline the storyboard pictures and the arrows of the skin.
void applyStoryBoardSkin(TTimeLineCore& timeline, int scale);

}  // namespace zt::controls
