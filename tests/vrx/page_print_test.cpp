#include "vrx/page_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrx/graphic_geometry.h"

namespace zt::vrx {
namespace {

// A printer that keeps the pages it is given.
class RecordingPrinter final : public PrintPort {
 public:
  struct Page {
    int width, height;
    double dpi;
  };
  bool beginDocument(const std::string& Title) override {
    title = Title;
    ++begun;
    return true;
  }
  bool printPage(const ui::PrintPicture& Picture, double Dpi) override {
    // A refused page is not recorded, so the list holds just the accepted ones.
    if (failPage) return false;
    pages.push_back({Picture.width, Picture.height, Dpi});
    return true;
  }
  bool endDocument() override {
    ++ended;
    return true;
  }
  const std::string& errorText() const override { return error; }

  std::string title, error;
  std::vector<Page> pages;
  int begun = 0, ended = 0;
  bool failPage = false;
};

TEST(VrxPrint, EachGraphicIsOnePageOfItsSize) {
  auto a = createOwned<TVrxGraphic2>();
  auto b = createOwned<TVrxGraphic2>();
  auto none = createOwned<TVrxGraphic>();  // prints nothing: skipped
  a->SetLocation({10, 10, 410, 310});
  // Both sides end in .5 to pin the rounding: 100.5 gives 100, where rounding half up would give
  // 101, and 51.5 gives 52.
  b->SetLocation({0, 0, 100.5f, 51.5f});
  RecordingPrinter printer;
  ASSERT_TRUE(VrxPrintGraphics({a.get(), none.get(), b.get()}, printer, "Doc", 96));
  EXPECT_EQ(printer.title, "Doc");
  ASSERT_EQ(printer.pages.size(), 2u);
  EXPECT_EQ(printer.pages[0].width, 400);
  EXPECT_EQ(printer.pages[0].height, 300);
  EXPECT_EQ(printer.pages[1].width, 100) << "half to even";
  EXPECT_EQ(printer.pages[1].height, 52);
  EXPECT_EQ(printer.pages[1].dpi, 96);
  EXPECT_FALSE(a->PrintMode()) << "print mode is off again";
}

TEST(VrxPrint, FailsWithoutPagesOrWhenThePrinterFailsAndEndsTheDocumentAlways) {
  auto none = createOwned<TVrxGraphic>();
  auto a = createOwned<TVrxGraphic2>();
  RecordingPrinter empty;
  // Null entries are skipped like graphics that print nothing, which leaves no page.
  EXPECT_FALSE(VrxPrintGraphics({none.get(), nullptr}, empty, "Doc", 96));
  EXPECT_EQ(empty.ended, 1);
  RecordingPrinter failing;
  failing.failPage = true;
  EXPECT_FALSE(VrxPrintGraphics({a.get()}, failing, "Doc", 96));
  EXPECT_EQ(failing.ended, 1);
}

}  // namespace
}  // namespace zt::vrx
