// A web address a user asks for opens through xdg-open; where the machine
// has no browser (xdg-open missing or ending with a failure, as it does when
// it finds no browser) a window says so with the address ready to copy.
// The xdg-open here is a script of the test's, found first in PATH.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main/url_opener.h"
#include "platform/shell/launch.h"
#include "support/eventually.h"
#include "support/offscreen_application.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

constexpr char kAddress[] = "https://example.org/tutorial.php";

class UrlOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::offscreenApplication();
    oldPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    bin_ = zt::testing::temporaryFolder() + "/bin";
    std::filesystem::create_directories(bin_);
    platform::setChildExitObserver([this](int, int) { ++ended_; });
  }
  void TearDown() override {
    platform::setChildExitObserver({});
    ::setenv("PATH", oldPath_.c_str(), 1);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "FormNoBrowser") delete window;
  }
  // An xdg-open that ends with this status; alone in PATH but for the shell.
  void xdgOpenEndsWith(int status) {
    const std::string script = bin_ + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nexit " << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin_ + ":/bin:/usr/bin").c_str(), 1);
  }
  static QWidget* notice() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "FormNoBrowser" && window->isVisible()) return window;
    return nullptr;
  }
  // Runs the event loop until the notice shows (or the limit runs out).
  static QWidget* waitForNotice() {
    QWidget* shown = nullptr;
    zt::testing::eventually([&] {
      QApplication::processEvents();
      shown = notice();
      return shown != nullptr;
    });
    return shown;
  }
  static void expectTheAddressToCopy(QWidget* window) {
    ASSERT_NE(window, nullptr) << "nothing a user can see";
    const auto* address = window->findChild<QLineEdit*>("EditAddress");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text().toStdString(), kAddress);
    EXPECT_TRUE(address->isReadOnly());
    window->findChild<QPushButton*>("ButtonCopyAddress")->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kAddress);
  }

  std::atomic<int> ended_{0};
  std::string oldPath_, bin_;
};

const auto kNotice = [](const std::string& url) { ShowNoBrowserNotice(url); };

TEST_F(UrlOpener, NoBrowserOnTheMachineIsToldWithTheAddressToCopy) {
  xdgOpenEndsWith(3);  // "no method available"
  EXPECT_TRUE(OpenUrlInBrowser(kAddress, kNotice)) << "xdg-open itself started";
  expectTheAddressToCopy(waitForNotice());
}

TEST_F(UrlOpener, NoXdgOpenAtAllIsToldAtOnce) {
  ::setenv("PATH", bin_.c_str(), 1);
  EXPECT_FALSE(OpenUrlInBrowser(kAddress, kNotice));
  QApplication::processEvents();
  expectTheAddressToCopy(notice());
}

TEST_F(UrlOpener, AnOpenedAddressSaysNothing) {
  xdgOpenEndsWith(0);
  EXPECT_TRUE(OpenUrlInBrowser(kAddress, kNotice));
  ASSERT_TRUE(zt::testing::eventually([&] { return ended_.load() > 0; })) << "xdg-open never ended";
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_EQ(notice(), nullptr);
}

}  // namespace
}  // namespace zt::app
