#pragma once
// PrintPort through QPrinter: each page gets the paper size of its picture
// at its resolution, without margins, and the picture fills it. A QPrinter
// set to PDF output writes a file, so no printer is needed.

#include <QPainter>
#include <QPrinter>

#include <memory>
#include <string>

#include "platform/ui/print_port.h"

namespace zt::ui {

class QtPrinter final : public PrintPort {
 public:
  // Prints on Printer (one the user chose, say), which must outlive this.
  explicit QtPrinter(QPrinter& Printer);
  // Writes a PDF file at Path.
  static std::unique_ptr<QtPrinter> toPdfFile(const std::string& Path);
  ~QtPrinter() override;

  bool beginDocument(const std::string& Title) override;
  bool printPage(const PrintPicture& Picture, double Dpi) override;
  bool endDocument() override;
  const std::string& errorText() const override { return error_; }

 private:
  bool fail(std::string text);

  std::unique_ptr<QPrinter> ownPrinter_;
  QPrinter* printer_ = nullptr;
  QPainter painter_;
  bool inDocument_ = false;
  int pages_ = 0;
  std::string error_;
};

}  // namespace zt::ui
