// The view on the program's real clipboard and printer (Qt offscreen).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <filesystem>
#include <string>

#include "platform/ui/qt/qt_clipboard.h"
#include "platform/ui/qt/print/qt_printer.h"
#include "support/offscreen_application.h"
#include "support/pdf_pages.h"
#include "vrx/collections.h"
#include "vrx/layer.h"
#include "vrx/page.h"
#include "vrx/page_print.h"
#include "vrx/startup.h"
#include "vrx/view.h"

namespace zt::vrx {
namespace {

// Sends a layer through Qt's own clipboard instead of the in-memory one. The application object
// comes first, because QGuiApplication::clipboard() needs a running application.
TEST(VrxViewQt, LayersGoThroughTheSystemClipboard) {
  zt::testing::offscreenApplication();
  VrxLibraryScope library;
  ui::QtClipboard clipboard;
  auto view = createOwned<TVrxView>();
  view->SetClipboard(&clipboard);
  // Empty leaves the view with an active page, which the new layer needs as its owner.
  view->Empty();
  TVrxPage* page = view->GetActivePage();
  auto* layer = create<TVrxLayerBitmap>(page);
  layer->SetLocation({30, 40, 130, 90});
  view->SelectLayer(layer, false);
  ASSERT_TRUE(view->Copy(vcm_ActiveLayer));

  const QMimeData* held = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(held, nullptr);
  // Qt keys clipboard content by MIME type, so the format is found under this form of its name.
  EXPECT_TRUE(held->hasFormat("application/x-vrxext-layer-collection"));
  EXPECT_TRUE(view->IsPaste(vcm_ActiveLayer));
  EXPECT_FALSE(view->IsPaste(vcm_ActivePage));

  ASSERT_TRUE(view->Paste(5));
  ASSERT_EQ(page->Layers()->Count(), 2);
  TVrxLayer* copy = view->GetActiveLayer();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, layer);
  // Paste(5) moves the copy by 5 on both axes and keeps its size: 30 + 5 = 35, 40 + 5 = 45, 130 +
  // 5 = 135 and 90 + 5 = 95.
  EXPECT_EQ(copy->Location(), (TFloatRect{35, 45, 135, 95}));
}

TEST(VrxViewQt, APagePrintsAsAPdfOfItsSize) {
  zt::testing::offscreenApplication();
  VrxLibraryScope library;
  auto view = createOwned<TVrxView>();
  view->Empty();
  view->Format()->SetSize({400, 300});
  TVrxPage* page = view->GetActivePage();
  create<TVrxLayerBitmap>(page)->SetLocation({10, 10, 110, 60});
  const std::string path = (std::filesystem::temp_directory_path() / "page.pdf").string();
  {
    // The inner block ends the printer's life before the file is read back below.
    auto printer = ui::QtPrinter::toPdfFile(path);
    ASSERT_TRUE(VrxPrintGraphics({page}, *printer, "Page", 96)) << printer->errorText();
  }
  const std::string bytes = zt::testing::readWholeFile(path);
  ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
  const auto boxes = zt::testing::pdfMediaBoxes(bytes);
  ASSERT_EQ(boxes.size(), 1u);
  // The position: 400 x 300 and the border of 1 on every side, at 96 dpi.
  EXPECT_NEAR(boxes[0].width, 402 * 72.0 / 96, 1.0);
  // PDF boxes are measured in points, 72 to the inch: 300 + 2 * 1 = 302 pixels at 96 dpi are 302 *
  // 0.75 = 226.5 points. The tolerance of 1 leaves room for rounding to whole points.
  EXPECT_NEAR(boxes[0].height, 302 * 72.0 / 96, 1.0);
}

}  // namespace
}  // namespace zt::vrx
