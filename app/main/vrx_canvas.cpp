#include "app/main/vrx_canvas.h"

#include <QImage>

namespace zt::app {

void PainterVrxCanvas::DrawBitmap(const raster::Bitmap32& Bitmap, int X, int Y) {
  if (Bitmap.empty() || !painter_.isActive()) return;
  // The bitmap's straight-alpha B, G, R, A bytes are Qt's ARGB32 on this
  // byte order; the painter blends it over what is there.
  const QImage image(reinterpret_cast<const uchar*>(Bitmap.bits()), Bitmap.width(), Bitmap.height(),
                     qsizetype(Bitmap.width()) * 4, QImage::Format_ARGB32);
  painter_.drawImage(X, Y, image);
}

}  // namespace zt::app
