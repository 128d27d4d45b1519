#pragma once
// A printer as the program's libraries see it: a document of pages, each a
// finished picture of straight-alpha 32-bit pixels (0xAARRGGBB) printed at a
// resolution, so that the page's paper size is its pixel size divided by
// the resolution. The Qt adapter (platform/ui/qt/print/qt_printer.h) prints through
// QPrinter, which can also write a PDF file.

#include <cstdint>
#include <string>

namespace zt::ui {

// The pixels of one page; the rows follow one another without padding.
struct PrintPicture {
  int width = 0;
  int height = 0;
  const std::uint32_t* pixels = nullptr;
};

class PrintPort {
 public:
  virtual ~PrintPort() = default;

  // Starts a document; false with a reason in errorText().
  virtual bool beginDocument(const std::string& Title) = 0;
  // Adds a page of Picture's size at Dpi dots per inch (not above 0 counts
  // as 96); false with a reason, also for an empty picture or outside a
  // document.
  virtual bool printPage(const PrintPicture& Picture, double Dpi) = 0;
  // Finishes the document; false with a reason when it could not be
  // finished or had no page.
  virtual bool endDocument() = 0;
  virtual const std::string& errorText() const = 0;
};

}  // namespace zt::ui
