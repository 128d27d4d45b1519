#include "support/x11_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <thread>

#include "platform/imaging/image_writer.h"
#include "platform/raster/color.h"
#include "support/eventually.h"
#include "support/tool_run.h"
#include "support/x11_window_manager.h"
#include "support/xwd_image.h"

namespace zt::testing {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

std::string number(int value) { return std::to_string(value); }

// Whether an X tool ended because the server refused one of its requests
// (a window it asked about had gone).
bool diedOfXError(const ToolRun& run) { return run.finished && run.error.find("X Error") != std::string::npos; }

}  // namespace

AssertionResult X11Driver::available() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return AssertionFailure() << "no X display (DISPLAY is not set)";
  const std::vector<std::string> probe = {"xdotool", "getmouselocation"};
  const ToolRun run = runTool(probe, std::chrono::seconds(10));
  if (!run.ok()) return AssertionFailure() << run.describe(probe);
  const std::vector<std::string> dump = {"xwd", "-version"};
  if (!runTool(dump, std::chrono::seconds(10)).started) return AssertionFailure() << "xwd is not installed";
  const std::vector<std::string> screen = {"ffmpeg", "-version"};
  if (!runTool(screen, std::chrono::seconds(10)).started) return AssertionFailure() << "ffmpeg is not installed";
  return ensureWindowManager();
}

std::string X11Driver::captionPattern(const std::string& caption) {
  std::string pattern = "^";
  for (const char c : caption) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "( \xE2\x80\x94 .*)?$";
}

AssertionResult X11Driver::xdotool(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const ToolRun run = runTool(command, limit_);
  if (output != nullptr) *output = run.output;
  if (!run.ok()) return AssertionFailure() << run.describe(command);
  return AssertionSuccess();
}

std::vector<std::string> X11Driver::searchCommand(const std::string& caption, pid_t pid, bool sync) const {
  // Depth 2: a top-level window is a child of the window manager's frame,
  // a child of the screen (or the screen's own child for the moment
  // between its mapping and its framing). Deeper windows are the
  // program's own parts, which carry no caption.
  std::vector<std::string> arguments = {"search"};
  if (sync) arguments.push_back("--sync");
  arguments.insert(arguments.end(), {"--onlyvisible", "--maxdepth", "2"});
  if (pid != 0) arguments.insert(arguments.end(), {"--all", "--pid", std::to_string(pid)});
  arguments.insert(arguments.end(), {"--name", captionPattern(caption)});
  return arguments;
}

AssertionResult X11Driver::waitForWindow(const std::string& caption, WindowId& window, pid_t pid) const {
  std::vector<std::string> command = {"xdotool"};
  const std::vector<std::string> search = searchCommand(caption, pid, true);
  command.insert(command.end(), search.begin(), search.end());
  // A window that goes away while xdotool looks at it (a progress window
  // closing) makes it die with an X error: search again, within the limit.
  const auto end = std::chrono::steady_clock::now() + limit_;
  ToolRun run;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    run = runTool(command, std::max(left, std::chrono::milliseconds(1)));
    if (run.ok() || !diedOfXError(run) || std::chrono::steady_clock::now() >= end) break;
  }
  if (!run.ok()) return AssertionFailure() << "no window \"" << caption << "\" appeared: " << run.describe(command);
  window = std::strtoul(run.output.c_str(), nullptr, 10);
  if (window == 0) return AssertionFailure() << "xdotool search gave no window id: \"" << run.output << "\"";
  return AssertionSuccess();
}

AssertionResult X11Driver::waitForNoWindow(const std::string& caption, pid_t pid) const {
  std::vector<std::string> command = {"xdotool"};
  const std::vector<std::string> search = searchCommand(caption, pid, false);
  command.insert(command.end(), search.begin(), search.end());
  // xdotool search ends with status 1 when nothing matches, and also when
  // it died of an X error, which proves nothing.
  const bool gone = eventually(
      [&] {
        const ToolRun run = runTool(command, limit_);
        return run.finished && run.exitCode == 1 && !diedOfXError(run);
      },
      limit_);
  if (!gone) return AssertionFailure() << "the window \"" << caption << "\" stayed on the screen";
  return AssertionSuccess();
}

AssertionResult X11Driver::waitForActive(WindowId window) const {
  std::string active;
  const bool focused = eventually(
      [&] { return xdotool({"getactivewindow"}, &active) && std::strtoul(active.c_str(), nullptr, 10) == window; },
      limit_);
  if (!focused) return AssertionFailure() << "the window " << window << " is not the active one (" << active << " is)";
  return AssertionSuccess();
}

AssertionResult X11Driver::focus(WindowId window) const {
  const std::string id = std::to_string(window);
  // A window mapped a moment ago may not be framed yet, and the window
  // manager ignores a request for a window it does not manage: ask again
  // until the window has the focus.
  const auto end = std::chrono::steady_clock::now() + limit_;
  std::string active;
  for (;;) {
    if (AssertionResult asked = xdotool({"windowactivate", id}); !asked) return asked;
    const bool focused = eventually(
        [&] { return xdotool({"getactivewindow"}, &active) && std::strtoul(active.c_str(), nullptr, 10) == window; },
        std::chrono::milliseconds(500));
    if (focused) return AssertionSuccess();
    if (std::chrono::steady_clock::now() >= end)
      return AssertionFailure() << "the window " << id << " did not get the focus (the active one is " << active << ")";
  }
}

AssertionResult X11Driver::windowGeometry(WindowId window, ScreenRect& rect) const {
  std::string geometry;
  if (AssertionResult asked = xdotool({"getwindowgeometry", "--shell", std::to_string(window)}, &geometry); !asked)
    return asked;
  const auto value = [&geometry](const char* name) {
    const std::size_t at = ("\n" + geometry).find(std::string("\n") + name + "=");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::strlen(name) + 1);
  };
  rect = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
  if (rect.width < 0 || rect.height < 0) return AssertionFailure() << "xdotool gave no size: " << geometry;
  return AssertionSuccess();
}

AssertionResult X11Driver::windowAt(ScreenPoint point, WindowId& window) const {
  if (AssertionResult moved = moveTo(point); !moved) return moved;
  // The window manager's frames lie under the pointer, not the windows
  // they hold: the topmost managed window whose rectangle holds the point.
  const std::vector<WindowId> stacking = managedWindowsBottomUp();
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
    ScreenRect rect;
    if (!windowGeometry(*it, rect)) continue;
    if (rect.contains(point)) {
      window = *it;
      return AssertionSuccess();
    }
  }
  return AssertionFailure() << "no window under " << point.x << "," << point.y;
}

AssertionResult X11Driver::type(const std::string& text) const {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return AssertionFailure() << "only printable ASCII is typed reliably, not \"" << text << "\"";
  }
  return xdotool({"type", "--delay", "12", "--", text});
}

AssertionResult X11Driver::key(const std::string& keys) const { return xdotool({"key", "--", keys}); }

AssertionResult X11Driver::moveTo(ScreenPoint point) const {
  return xdotool({"mousemove", "--sync", number(point.x), number(point.y)});
}

AssertionResult X11Driver::press(ScreenPoint point, int button) const {
  return xdotool({"mousemove", "--sync", number(point.x), number(point.y), "mousedown", number(button)});
}

AssertionResult X11Driver::release(int button) const { return xdotool({"mouseup", number(button)}); }

AssertionResult X11Driver::click(ScreenPoint point, int button) const {
  return xdotool({"mousemove", "--sync", number(point.x), number(point.y), "click", number(button)});
}

AssertionResult X11Driver::clickWith(const std::string& modifier, ScreenPoint point, int button) const {
  return xdotool({"mousemove", "--sync", number(point.x), number(point.y), "keydown", modifier, "click",
                  number(button), "keyup", modifier});
}

AssertionResult X11Driver::doubleClick(ScreenPoint point) const {
  // The two clicks of one double click, well inside its interval.
  return xdotool(
      {"mousemove", "--sync", number(point.x), number(point.y), "click", "--repeat", "2", "--delay", "80", "1"});
}

AssertionResult X11Driver::drag(ScreenPoint from, ScreenPoint to, int steps, int button) const {
  if (AssertionResult pressed = press(from, button); !pressed) return pressed;
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    const ScreenPoint step{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    if (AssertionResult moved = moveTo(step); !moved) {
      (void)release(button);
      return moved;
    }
  }
  return release(button);
}

namespace {

// The picture xwd dumps with these arguments. A grab taken while the
// server changes the windows can fail (a window unmapped or reframed under
// it): it is taken again until the time limit runs out.
AssertionResult xwdPicture(const std::vector<std::string>& command, std::chrono::milliseconds limit,
                           raster::Bitmap32& picture) {
  const auto until = std::chrono::steady_clock::now() + limit;
  AssertionResult last = AssertionFailure() << "no grab was taken";
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const ToolRun run = runTool(command, std::max(left, std::chrono::milliseconds(1000)));
    if (!run.ok()) {
      last = AssertionFailure() << run.describe(command);
      std::this_thread::yield();
      continue;
    }
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.output.data());
    if (readXwd(std::span(bytes, run.output.size()), picture, error)) return AssertionSuccess();
    last = AssertionFailure() << "the grab could not be read: " << error;
  } while (std::chrono::steady_clock::now() < until);
  return last;
}

}  // namespace

AssertionResult X11Driver::grab(raster::Bitmap32& screen) const {
  // The screen as the server shows it, read in one piece. xwd's own grab of
  // the root puts the picture together window by window once the screen
  // holds windows of more than one visual (the preview's GL panel has its
  // own), and then shows a top-level window over the main window black.
  const char* display = std::getenv("DISPLAY");
  return xwdPicture({"ffmpeg", "-loglevel", "error", "-nostdin", "-f", "x11grab", "-draw_mouse", "0", "-i",
                     display != nullptr ? display : "", "-frames:v", "1", "-c:v", "xwd", "-f", "image2pipe", "-"},
                    limit_, screen);
}

AssertionResult X11Driver::grabWindow(WindowId window, raster::Bitmap32& picture) const {
  return xwdPicture({"xwd", "-id", std::to_string(window), "-silent"}, limit_, picture);
}

bool X11Driver::showsLightText(const raster::Bitmap32& picture, const ScreenRect& rect) {
  for (int y = std::max(rect.y, 0); y < rect.y + rect.height && y < picture.height(); ++y) {
    for (int x = std::max(rect.x, 0); x < rect.x + rect.width && x < picture.width(); ++x) {
      const raster::Color32 c = picture.pixel(x, y);
      if (raster::redOf(c) > 160 && raster::greenOf(c) > 160 && raster::blueOf(c) > 160) return true;
    }
  }
  return false;
}

AssertionResult X11Driver::shows(const raster::Bitmap32& screen, ScreenPoint point, raster::Color32 colour,
                                 int tolerance) {
  if (point.x < 0 || point.y < 0 || point.x >= screen.width() || point.y >= screen.height())
    return AssertionFailure() << "(" << point.x << ", " << point.y << ") is off the screen";
  const raster::Color32 shown = screen.pixel(point.x, point.y);
  const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(raster::redOf(shown), raster::redOf(colour)) && near(raster::greenOf(shown), raster::greenOf(colour)) &&
      near(raster::blueOf(shown), raster::blueOf(colour)))
    return AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "shows #%06X, not #%06X", unsigned(shown & 0xFFFFFFu), unsigned(colour & 0xFFFFFFu));
  return AssertionFailure() << "(" << point.x << ", " << point.y << ") " << text;
}

AssertionResult X11Driver::keepForAPerson(const raster::Bitmap32& screen) {
  const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB");
  if (keep == nullptr || *keep == '\0') return AssertionSuccess();
  return savePng(screen, keep);
}

AssertionResult X11Driver::savePng(const raster::Bitmap32& picture, const std::string& path) {
  const platform::Status saved = imaging::saveImage(picture, path);
  if (!saved.ok()) return AssertionFailure() << path << ": " << saved.message;
  return AssertionSuccess();
}

::testing::AssertionResult X11Driver::waitForColours(const std::vector<ScreenPoint>& points,
                                                     const std::vector<raster::Color32>& colours,
                                                     raster::Bitmap32& screen, int tolerance) const {
  const auto until = std::chrono::steady_clock::now() + limit_;
  ::testing::AssertionResult last = ::testing::AssertionFailure() << "no grab";
  do {
    if (auto grabbed = grab(screen); !grabbed) return grabbed << " (the screen could not be grabbed)";
    last = ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < points.size() && last; ++i) {
      last = shows(screen, points[i], colours[i], tolerance);
      if (!last) last << " at point " << i;
    }
    if (last) return last;
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return last;
}

}  // namespace zt::testing
