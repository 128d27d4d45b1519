#pragma once
// Printing of the 2D library: a graphic (a page) is printed at document
// resolution (Print, in print mode) into a bitmap, which a PrintPort puts on
// paper. The library stays free of any printing system; the program hands the
// Qt printer (platform/ui/qt/qt_printer.h).

#include <string>
#include <vector>

#include "platform/ui/print_port.h"
#include "vrx/graphic.h"

namespace zt::vrx {

using PrintPort = ui::PrintPort;

// One document of Graphics, a page each, at Dpi dots per inch (a document
// unit is a pixel at that resolution). Graphics that print nothing are
// skipped; false when no page was printed or the port failed (the document
// is ended also then).
bool VrxPrintGraphics(const std::vector<TVrxGraphic*>& Graphics, PrintPort& Port, const std::string& Title,
                      double Dpi);

}  // namespace zt::vrx
