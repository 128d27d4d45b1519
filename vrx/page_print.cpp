/*
 * Prints graphics one after another into fresh bitmaps and hands each non-empty one to the port as
 * a page, inside one document.
 */
#include "vrx/page_print.h"

#include <cstdint>

namespace zt::vrx {

bool VrxPrintGraphics(const std::vector<TVrxGraphic*>& Graphics, PrintPort& Port, const std::string& Title,
                      double Dpi) {
  if (!Port.beginDocument(Title)) return false;
  int pages = 0;
  bool failed = false;
  for (TVrxGraphic* graphic : Graphics) {
    if (!graphic) continue;
    raster::Bitmap32 buffer;
    try {
      graphic->Print(buffer);
    } catch (...) {
      // Caught here so that endDocument below still closes the document that beginDocument opened.
      failed = true;
      break;
    }
    if (buffer.empty()) continue;
    const ui::PrintPicture picture{buffer.width(), buffer.height(),
                                   buffer.bits()};
    if (!Port.printPage(picture, Dpi)) {
      failed = true;
      break;
    }
    ++pages;
  }
  const bool ended = Port.endDocument();
  return ended && !failed && pages > 0;
}

}  // namespace zt::vrx
