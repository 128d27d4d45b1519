#include "app/content/content_pictures.h"

#include <utility>

#include "foundation/picture_utils.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {

QImage LoadThumbnailPicture(const std::string& file, QSize box) {
  raster::Bitmap32 bitmap;
  if (!LoadPictureToBitmap32(&bitmap, file, box.width(), box.height()).empty() || bitmap.empty()) return {};
  // The bitmap's straight-alpha B, G, R, A bytes are Qt's ARGB32. The view
  // over them is copied before the bitmap goes: scaling to the size it has
  // already would share its memory.
  const QImage view(reinterpret_cast<const uchar*>(bitmap.bits()), bitmap.width(), bitmap.height(),
                    qsizetype(bitmap.width()) * 4, QImage::Format_ARGB32);
  return view.copy().scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TThumbItem ThumbnailPictureItem(const std::string& file, QSize box, std::string caption) {
  TThumbItem item{{}, std::move(caption), 0, 0, {}};
  item.makePicture = [file, box] { return LoadThumbnailPicture(file, box); };
  return item;
}

}  // namespace zt::app
