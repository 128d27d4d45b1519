#pragma once
// The single pictures of "Resources/" that the program shows for itself:
// the grey photo place of the templates and what a pasted template shows
// there instead, the sample photo of the effects, the file-type icon of
// projects, the small picture of an unreadable file, the folder picture of
// the photo browser and the five help screens of the getting-started tour.

#include <string>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::tools {

struct ResourcePicture {
  std::string path;  // under the program folder, "/" separators
  raster::Bitmap32 (*draw)();
  int quality;  // JPEG quality where the file is a JPEG
};

// The photo places' size and aspect: every photo of a template is 4:3.
inline constexpr int kPhotoWidth = 1200;
inline constexpr int kPhotoHeight = 900;

// The folder picture and its four slots (left, top, right, bottom), where
// the photo browser draws a folder's first photos.
inline constexpr int kFolderWidth = 188;
inline constexpr int kFolderHeight = 156;
inline constexpr int kFolderSlots[4][4] = {{12, 21, 91, 79}, {96, 21, 175, 79}, {12, 85, 91, 143}, {96, 85, 175, 143}};

raster::Bitmap32 drawPhotoPlace();
raster::Bitmap32 drawDoubleClickPlace();
raster::Bitmap32 drawProjectIcon();
raster::Bitmap32 drawNoImageMini();
raster::Bitmap32 drawFolder();
// Screen 1 .. 5: the main window sketched for that step with its title.
raster::Bitmap32 drawHelpScreen(int step);
// The sample photo of the effects.
raster::Bitmap32 drawEffectsSample();

// Every picture above with its place in the tree.
std::vector<ResourcePicture> resourcePictures();

}  // namespace zt::tools
