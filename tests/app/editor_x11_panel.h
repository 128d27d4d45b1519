#pragma once
// The slide editor's panel as an X test finds it: the control named
// PanelPlayer that is not the main window's.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/x11_program.h"

namespace zt::testing {

inline ::testing::AssertionResult waitForEditorPanel(X11Program& program, const ScreenRect& main, ScreenRect& panel) {
  const auto until = std::chrono::steady_clock::now() + program.display().limit();
  do {
    for (const ProgramControl& control : program.controlMap().controls()) {
      if (control.name != "PanelPlayer") continue;
      if (control.rect.x == main.x && control.rect.y == main.y && control.rect.width == main.width) continue;
      panel = control.rect;
      return ::testing::AssertionSuccess();
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "no second PanelPlayer: " << program.controlMap().text();
}

}  // namespace zt::testing
