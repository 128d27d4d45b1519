#pragma once
// Pictures of the program folder shown as thumbnails of the content pages
// and the clip-art gallery.

#include <QImage>
#include <QSize>

#include <string>

#include "app/browser/thumbnail_list_view.h"

namespace zt::app {

// The picture file fitted into box (its aspect kept); a null image when it
// cannot be read, which the thumbnail view shows as an empty cell.
QImage LoadThumbnailPicture(const std::string& file, QSize box);

// A thumbnail view's item whose picture is that file fitted into box, read
// when the item is first drawn or read.
TThumbItem ThumbnailPictureItem(const std::string& file, QSize box, std::string caption = {});

}  // namespace zt::app
