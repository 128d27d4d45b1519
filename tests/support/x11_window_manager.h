#pragma once
// The window manager of the x11 tests' display, as a desktop has one: the
// program's windows are framed, placed, maximised and focused by it, as a
// user sees them. The first x11 test of a test program that finds no window
// manager on its display starts one (openbox) and waits until it manages
// the screen; it runs for the rest of the test program and ends with it,
// also when the test program is killed.

#include <gtest/gtest.h>

#include <vector>

namespace zt::testing {

// Success once a window manager manages the display (started now, or
// already there).
::testing::AssertionResult ensureWindowManager();

// Whether a window manager announces itself on the display's root window
// (_NET_SUPPORTING_WM_CHECK naming a window that is there).
bool windowManagerRuns();

// The windows the window manager manages, from the bottom of the stack to
// its top (_NET_CLIENT_LIST_STACKING); empty when it lists none.
std::vector<unsigned long> managedWindowsBottomUp();

}  // namespace zt::testing
