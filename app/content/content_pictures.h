#pragma once
// Pictures of the program folder shown as thumbnails of the content pages
// and the clip-art gallery.

#include <QImage>
#include <QSize>

#include <string>

namespace zt::app {

// The picture file fitted into box (its aspect kept); a null image when it
// cannot be read, which the thumbnail view shows as an empty cell.
QImage LoadThumbnailPicture(const std::string& file, QSize box);

}  // namespace zt::app
