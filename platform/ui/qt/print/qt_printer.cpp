/*
 * Prints pages of pixels through a QPainter on a QPrinter. A document runs from beginDocument
 * through printPage calls to endDocument; inDocument_ and pages_ hold where it stands, and a call
 * out of turn fails with its reason in error_. The painter is opened by the first page, not by
 * beginDocument.
 */
#include "platform/ui/qt/print/qt_printer.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace zt::ui {

namespace {

constexpr double kDefaultDpi = 96;
constexpr double kMillimetresPerInch = 25.4;

}  // namespace

QtPrinter::QtPrinter(QPrinter& Printer) : printer_(&Printer) {}

std::unique_ptr<QtPrinter> QtPrinter::toPdfFile(const std::string& Path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(Path));
  auto port = std::make_unique<QtPrinter>(*printer);
  // The move hands over ownership but keeps the address, so the pointer the constructor took stays
  // good.
  port->ownPrinter_ = std::move(printer);
  return port;
}

QtPrinter::~QtPrinter() {
  // Ends an unfinished document while its printer still exists.
  if (painter_.isActive()) painter_.end();
}

bool QtPrinter::fail(std::string text) {
  error_ = std::move(text);
  return false;
}

bool QtPrinter::beginDocument(const std::string& Title) {
  if (inDocument_) return fail("a document is already being printed");
  error_.clear();
  printer_->setDocName(QString::fromStdString(Title));
  printer_->setFullPage(true);
  inDocument_ = true;
  pages_ = 0;
  return true;
}

bool QtPrinter::printPage(const PrintPicture& Picture, double Dpi) {
  if (!inDocument_) return fail("no document is being printed");
  if (Picture.width <= 0 || Picture.height <= 0 || !Picture.pixels) return fail("the page is empty");
  const double dpi = Dpi > 0 ? Dpi : kDefaultDpi;
  // 960 by 480 pixels at 96 dpi give paper of 254 by 127 mm.
  const QSizeF paper(Picture.width / dpi * kMillimetresPerInch, Picture.height / dpi * kMillimetresPerInch);
  const QPageSize pageSize(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  const QPageLayout layout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // The layout goes in before begin() or newPage(), as it counts from the next page on.
  if (!printer_->setPageLayout(layout)) return fail("the printer does not take a page of this size");
  if (pages_ == 0) {
    if (!painter_.begin(printer_)) return fail("the printer could not be opened");
  } else if (!printer_->newPage()) {
    return fail("the printer could not start a new page");
  }
  // Straight alpha 0xAARRGGBB is QImage's ARGB32 layout; the picture is
  // only read while this call runs.
  const QImage image(reinterpret_cast<const uchar*>(Picture.pixels), Picture.width, Picture.height,
                     qsizetype(Picture.width) * 4, QImage::Format_ARGB32);
  const QRect target = painter_.viewport();
  painter_.drawImage(QRectF(target), image);
  ++pages_;
  return true;
}

bool QtPrinter::endDocument() {
  if (!inDocument_) return fail("no document is being printed");
  // Cleared before the checks, so a document that fails here still leaves the way free for the
  // next beginDocument.
  inDocument_ = false;
  if (pages_ == 0) return fail("the document has no page");
  if (!painter_.end()) return fail("the document could not be finished");
  if (printer_->printerState() == QPrinter::Error) return fail("the printer reported an error");
  return true;
}

}  // namespace zt::ui
