#include "app/main/vrx_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "support/offscreen_application.h"
#include "vrx/startup.h"

namespace zt::app {
namespace {

TEST(PainterVrxCanvas, TheViewFlushesItsBufferOntoThePainter) {
  testing::offscreenApplication();
  vrx::VrxLibraryScope library;
  auto view = vrx::createOwned<vrx::TVrxView>();
  view->SetViewMode(vrx::vm_Custom);
  view->SetColor(0xFF204060u);
  view->Resize(1000, 700);  // the empty page with its border is 802 x 602
  view->Empty();

  QImage target(1000, 700, QImage::Format_ARGB32);
  target.fill(Qt::black);
  {
    QPainter painter(&target);
    PainterVrxCanvas canvas(painter);
    view->SetCanvas(&canvas);
    view->Flush();
    view->SetCanvas(nullptr);
  }
  EXPECT_EQ(target.pixel(900, 100), qRgb(0x20, 0x40, 0x60));  // the view's colour beside the page
  EXPECT_EQ(target.pixel(400, 300), qRgb(0xFF, 0xFF, 0xFF));  // the page's white
}

TEST(PainterVrxCanvas, AnInactivePainterOrAnEmptyBitmapDrawsNothing) {
  testing::offscreenApplication();
  QPainter idle;  // not begun on any device
  PainterVrxCanvas canvas(idle);
  canvas.DrawBitmap(raster::Bitmap32(4, 4, 0xFFFF0000u), 0, 0);  // no crash, nothing to draw on
  QImage target(4, 4, QImage::Format_ARGB32);
  target.fill(Qt::black);
  QPainter painter(&target);
  PainterVrxCanvas onImage(painter);
  onImage.DrawBitmap(raster::Bitmap32(), 0, 0);
  onImage.DrawBitmap(raster::Bitmap32(2, 2, 0xFF00FF00u), 2, 2);
  painter.end();
  EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(3, 3), qRgb(0, 255, 0));
}

}  // namespace
}  // namespace zt::app
