#pragma once
// The picture of a sub-folder in the photo browser: the folder picture with
// up to four of the folder's photos (its first four picture files by name)
// drawn into its four slots, each photo fitted into its slot with its
// aspect kept and centred. A photo that cannot be read leaves its slot as
// the folder picture has it. Any thread.

#include <string>

#include "platform/raster/bitmap32.h"

namespace zt::app {

// The slots (left, top, right, bottom; right and bottom exclusive), in the
// order the photos fill them.
inline constexpr raster::IntRect kFolderSlots[4] = {
    {12, 21, 91, 79}, {96, 21, 175, 79}, {12, 85, 91, 143}, {96, 85, 175, 143}};

// Where a picture of width x height lands in slot: wider than the slot, the
// slot's width and height round(slot width / aspect); else the slot's height
// and width round(slot height x aspect); centred, the offsets halved and
// truncated.
raster::IntRect FitIntoSlot(const raster::IntRect& slot, int width, int height);

// The composite picture of Folder (a copy of FolderImage with the photos).
raster::Bitmap32 MakeFolderPreview(const std::string& Folder, const raster::Bitmap32& FolderImage);

}  // namespace zt::app
