// Part of every x11 test program: before its first test, the display gets
// a window manager when it has none (support/x11_window_manager.h), so
// every window a test shows is framed and placed as on a desktop.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/x11_window_manager.h"

namespace {

class WindowManagerOnTheDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    // Without a display the tests skip themselves; with one, a window
    // manager that cannot be had fails them.
    if (std::getenv("DISPLAY") == nullptr) return;
    const ::testing::AssertionResult managed = zt::testing::ensureWindowManager();
    ASSERT_TRUE(managed) << "the display has no window manager";
  }
};

[[maybe_unused]] ::testing::Environment* const windowManagerEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowManagerOnTheDisplay);

}  // namespace
