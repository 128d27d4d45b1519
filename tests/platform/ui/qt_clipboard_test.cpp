#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <string>

#include "platform/ui/qt/qt_clipboard.h"
#include "support/offscreen_application.h"

namespace zt::ui {
namespace {

TEST(QtClipboard, FormatNamesBecomePrivateMimeTypes) {
  struct Case {
    const char* format;
    const char* mime;
  } cases[] = {
      {"VrxExt - Page Collection", "application/x-vrxext-page-collection"},
      {"VrxExt - Layer Collection", "application/x-vrxext-layer-collection"},
      {"  A__b  9 ", "application/x-a-b-9"},
  };
  for (const Case& c : cases) EXPECT_EQ(clipboardMimeType(c.format).toStdString(), c.mime) << c.format;
}

TEST(QtClipboard, LayerBytesGoOnTheSystemClipboardAndComeBack) {
  zt::testing::offscreenApplication();
  QtClipboard port;
  const std::string layers("<?xml version=\"1.0\"?>\n<TVrxObjectList2>\0\xff</TVrxObjectList2>", 52);
  ASSERT_TRUE(port.setData("VrxExt - Layer Collection", layers));

  // Other programs see the private MIME type on the real clipboard.
  const QMimeData* held = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->hasFormat("application/x-vrxext-layer-collection"));

  EXPECT_TRUE(port.hasFormat("VrxExt - Layer Collection"));
  EXPECT_FALSE(port.hasFormat("VrxExt - Page Collection"));
  EXPECT_EQ(port.data("VrxExt - Layer Collection", layers.size()), layers);
  EXPECT_EQ(port.data("VrxExt - Layer Collection", layers.size() - 1), std::nullopt) << "longer than allowed";
  EXPECT_EQ(port.data("VrxExt - Page Collection", 1000), std::nullopt);

  // A copy of pages replaces the layers, as one clipboard holds one thing.
  ASSERT_TRUE(port.setData("VrxExt - Page Collection", "pages"));
  EXPECT_FALSE(port.hasFormat("VrxExt - Layer Collection"));
  EXPECT_EQ(port.data("VrxExt - Page Collection", 100), "pages");
}

TEST(QtClipboard, ContentPutThereByAnotherProgramIsRead) {
  zt::testing::offscreenApplication();
  auto* mime = new QMimeData;
  mime->setData("application/x-vrxext-page-collection", QByteArray("abc"));
  QGuiApplication::clipboard()->setMimeData(mime);
  QtClipboard port;
  EXPECT_EQ(port.data("VrxExt - Page Collection", 3), "abc");
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(port.hasFormat("VrxExt - Page Collection"));
  EXPECT_EQ(port.data("VrxExt - Page Collection", 3), std::nullopt);
}

}  // namespace
}  // namespace zt::ui
