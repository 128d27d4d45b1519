#pragma once
// Driving the X display as a user does, for the x11 tests of the real
// program: find a window by its caption, give it the keyboard focus, type,
// press keys, click, double-click, drag, and grab the screen. Everything
// goes through `xdotool` (the XTEST extension, so the program sees real
// input), `xwd` and FFmpeg's screen grab; every wait is for a condition and
// ends with a failure when the driver's time limit runs out. The display has
// a window manager (support/x11_window_manager.h), started by the first
// driver that finds none: top-level windows are framed by it, and the focus
// is asked of it, as a pager or a taskbar does.
//
// Each step answers an AssertionResult that says what failed, so a test
// writes ASSERT_TRUE(driver.click(point)).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::testing {

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// Device pixels of the screen.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  ScreenPoint centre() const { return {x + width / 2, y + height / 2}; }
  bool contains(ScreenPoint p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

using WindowId = unsigned long;

class X11Driver {
 public:
  static constexpr std::chrono::milliseconds kDefaultLimit{30000};
  explicit X11Driver(std::chrono::milliseconds limit = kDefaultLimit) : limit_(limit) {}

  // Whether there is a display, the tools answer on it and a window
  // manager manages it.
  static ::testing::AssertionResult available();

  // Waits for a mapped top-level window titled `caption` (Qt may add
  // " — <application>"), of process `pid` when it is not 0.
  ::testing::AssertionResult waitForWindow(const std::string& caption, WindowId& window, pid_t pid = 0) const;
  // Waits until no mapped top-level window is titled `caption`.
  ::testing::AssertionResult waitForNoWindow(const std::string& caption, pid_t pid = 0) const;
  // Asks the window manager to raise the window and give it the keyboard
  // focus, and waits until it has it.
  ::testing::AssertionResult focus(WindowId window) const;
  // Waits until the window manager has given the window the focus (as a
  // person sees by its title bar), without asking for it.
  ::testing::AssertionResult waitForActive(WindowId window) const;
  // The window's size as the X server has it now, and its place as xdotool
  // gives it.
  ::testing::AssertionResult windowGeometry(WindowId window, ScreenRect& rect) const;
  // The window under the point (the mouse is moved there): to tell apart
  // windows that share a caption, such as a message box and its owner.
  ::testing::AssertionResult windowAt(ScreenPoint point, WindowId& window) const;

  // To the window with the focus: text as typed, and keys by their X names,
  // with modifiers ("ctrl+n", "Return", "Insert", "Delete", "F9"). Text is
  // printable ASCII only: xdotool types other characters by remapping a
  // spare key, which a program may read too late, so they are refused.
  ::testing::AssertionResult type(const std::string& text) const;
  ::testing::AssertionResult key(const std::string& keys) const;

  // The mouse; buttons 1 (left), 2 (middle), 3 (right).
  ::testing::AssertionResult moveTo(ScreenPoint point) const;
  ::testing::AssertionResult press(ScreenPoint point, int button = 1) const;
  ::testing::AssertionResult release(int button = 1) const;
  ::testing::AssertionResult click(ScreenPoint point, int button = 1) const;
  ::testing::AssertionResult doubleClick(ScreenPoint point) const;
  // A click with a modifier key held down ("ctrl", "shift").
  ::testing::AssertionResult clickWith(const std::string& modifier, ScreenPoint point, int button = 1) const;
  // Press at `from`, move to `to` in `steps` equal steps, release there.
  ::testing::AssertionResult drag(ScreenPoint from, ScreenPoint to, int steps = 10, int button = 1) const;

  // The whole screen, as a person sees it (every window that lies on top
  // shows its own picture).
  ::testing::AssertionResult grab(raster::Bitmap32& screen) const;
  // Whether the grab shows the colour at the point, each channel within the
  // tolerance; the colour it shows when not.
  static ::testing::AssertionResult shows(const raster::Bitmap32& screen, ScreenPoint point, raster::Color32 colour,
                                          int tolerance = 10);
  // Whether the picture shows light text (every channel above 160, as the
  // dark skin writes it) somewhere in the rectangle, in the picture's own
  // coordinates.
  static bool showsLightText(const raster::Bitmap32& picture, const ScreenRect& rect);
  // Waits until the screen shows the colours at the points (a program
  // draws them in its own time); the last grab in `screen`.
  ::testing::AssertionResult waitForColours(const std::vector<ScreenPoint>& points,
                                            const std::vector<raster::Color32>& colours, raster::Bitmap32& screen,
                                            int tolerance = 40) const;
  // One window's own picture, as the window holds it (xwd's grab of the
  // window; what lies over it on the screen is not in it).
  ::testing::AssertionResult grabWindow(WindowId window, raster::Bitmap32& picture) const;
  // A grab (or any picture) as a PNG for a person to look at.
  static ::testing::AssertionResult savePng(const raster::Bitmap32& picture, const std::string& path);
  // When ZT_KEEP_SCREEN_GRAB names a PNG file, the grab is kept there for a
  // person to look at; success when it is not asked for.
  static ::testing::AssertionResult keepForAPerson(const raster::Bitmap32& screen);

  // The caption as a pattern for `xdotool search --name` (anchored, Qt's
  // " — <application>" allowed after it).
  static std::string captionPattern(const std::string& caption);

  std::chrono::milliseconds limit() const { return limit_; }

 private:
  ::testing::AssertionResult xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
  std::vector<std::string> searchCommand(const std::string& caption, pid_t pid, bool sync) const;

  std::chrono::milliseconds limit_;
};

}  // namespace zt::testing
