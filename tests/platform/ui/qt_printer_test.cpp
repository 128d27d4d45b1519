#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/qt/print/qt_printer.h"
#include "support/offscreen_application.h"
#include "support/pdf_pages.h"

namespace zt::ui {
namespace {

std::string pdfPath() { return (std::filesystem::temp_directory_path() / "pages.pdf").string(); }

TEST(QtPrinter, EachPageTakesThePaperSizeOfItsPictureAtItsResolution) {
  zt::testing::offscreenApplication();
  const std::vector<std::uint32_t> wide(800 * 600, 0xFF2040C0u);
  const std::vector<std::uint32_t> tall(150 * 300, 0x80FF0000u);
  {
    auto printer = QtPrinter::toPdfFile(pdfPath());
    ASSERT_TRUE(printer->beginDocument("Pages"));
    ASSERT_TRUE(printer->printPage({800, 600, wide.data()}, 96)) << printer->errorText();
    ASSERT_TRUE(printer->printPage({150, 300, tall.data()}, 0)) << "0 dpi counts as 96";
    ASSERT_TRUE(printer->printPage({150, 300, tall.data()}, 300));
    ASSERT_TRUE(printer->endDocument()) << printer->errorText();
  }
  const std::string bytes = zt::testing::readWholeFile(pdfPath());
  ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
  const auto boxes = zt::testing::pdfMediaBoxes(bytes);
  ASSERT_EQ(boxes.size(), 3u);
  const zt::testing::PdfBox expected[] = {{600, 450}, {112.5, 225}, {36, 72}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(boxes[i].width, expected[i].width, 1.0) << "page " << i;
    EXPECT_NEAR(boxes[i].height, expected[i].height, 1.0) << "page " << i;
  }
}

TEST(QtPrinter, RefusesPagesOutsideADocumentAndDocumentsWithoutPages) {
  zt::testing::offscreenApplication();
  const std::uint32_t pixel = 0xFFFFFFFFu;
  auto printer = QtPrinter::toPdfFile(pdfPath());
  EXPECT_FALSE(printer->printPage({1, 1, &pixel}, 96));
  EXPECT_FALSE(printer->endDocument());
  ASSERT_TRUE(printer->beginDocument("Empty"));
  EXPECT_FALSE(printer->beginDocument("Again"));
  EXPECT_FALSE(printer->printPage({0, 5, &pixel}, 96));
  EXPECT_FALSE(printer->printPage({1, 1, nullptr}, 96));
  EXPECT_FALSE(printer->endDocument());
  EXPECT_FALSE(printer->errorText().empty());
}

}  // namespace
}  // namespace zt::ui
