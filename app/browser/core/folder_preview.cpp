/*
 * Makes a folder's tile by copying the base picture and stretching up to four decoded photos over
 * it, each placed inside its slot by FitIntoSlot.
 */
#include "app/browser/core/folder_preview.h"

#include <cmath>
#include <vector>

#include "app/browser/core/browser_folders.h"
#include "foundation/picture_utils.h"
#include "platform/raster/draw.h"

namespace zt::app {

raster::IntRect FitIntoSlot(const raster::IntRect& slot, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const int sw = slot.width(), sh = slot.height();
  const double aspect = double(width) / double(height);
  int w = sw, h = sh;
  // A 400 x 200 photo in the first slot (79 x 58) has aspect 2 against 1.36, so it becomes 79 x 40
  // and lands at {12, 30, 91, 70}.
  if (aspect > double(sw) / double(sh))
    h = int(std::nearbyint(sw / aspect));
  else
    w = int(std::nearbyint(sh * aspect));
  const int left = slot.left + (sw - w) / 2;
  const int top = slot.top + (sh - h) / 2;
  return {left, top, left + w, top + h};
}

raster::Bitmap32 MakeFolderPreview(const std::string& Folder, const raster::Bitmap32& FolderImage) {
  raster::Bitmap32 preview(FolderImage);
  std::vector<std::string> folders, files;
  if (!ListFolderImages(Folder, folders, files, 4)) return preview;
  const std::string folder = withFinalSlash(Folder);
  // k picks both file and slot, so an unreadable photo leaves a gap and later ones stay put.
  for (std::size_t k = 0; k < files.size() && k < 4; ++k) {
    const raster::IntRect& slot = kFolderSlots[k];
    raster::Bitmap32 photo;
    // Twice the slot is enough for a sharp picture; an embedded thumbnail
    // is read when there is one.
    if (!LoadPictureToIEBitmap(&photo, folder + files[k], true, slot.width() * 2, slot.height() * 2).empty() ||
        photo.empty())
      continue;
    const raster::IntRect place = FitIntoSlot(slot, photo.width(), photo.height());
    // Rounding can bring a very thin photo to zero width.
    if (!place.isEmpty()) raster::stretch(preview, place, photo);
  }
  return preview;
}

}  // namespace zt::app
