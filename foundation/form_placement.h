#pragma once
// Saving and restoring a window's placement, and opening the program's
// settings key.
//
// A window's placement lives under the key "Software\Orvane Software\" +
// sub-key (the application passes "Zentavo") in five integer values named
// after the window: Name + "_WS" (0 normal, 2 maximized), Name + "_L", "_T",
// "_W", "_H" (left, top, width, height in pixels).
//
// The rules are the pure function PlaceWindow; the user interface gives the
// windows through PlacementWindow. Where the windowing system ignores the
// positions programs ask for, the window may apply only the size.

#include <cstdint>
#include <optional>
#include <string>

namespace zt::platform {
class Settings;
}

namespace zt {

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

struct WindowBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class PlacementWindow {
 public:
  virtual ~PlacementWindow() = default;
  // The window's name, which names its values.
  virtual std::string Name() const = 0;
  // The bounds in normal state.
  virtual WindowBounds Bounds() const = 0;
  virtual void SetBounds(const WindowBounds& bounds) = 0;
  virtual WindowState State() const = 0;
  virtual void SetState(WindowState state) = 0;
  // The size of the screen the window is on.
  virtual ScreenSize Screen() const = 0;
};

// The stored values of one window; a value that is missing, or does not fit
// an int, is empty.
struct StoredPlacement {
  std::optional<std::int64_t> state;
  std::optional<std::int64_t> left, top, width, height;
};

struct Placement {
  WindowState state = WindowState::Normal;
  WindowBounds bounds;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Where a window goes. The window is first centred on the screen with its
// current size. With no stored values (stored is null) that is all. Else a
// stored state of 0, 1 or 2 replaces the current one (other numbers are
// ignored). When the state is then normal and left, top, width and height
// are all stored (a width or height below 1 counts as not stored), the
// window takes those bounds; a window wider or higher than the screen is
// maximized instead (keeping those bounds for its normal state), otherwise
// it is moved fully onto the screen.
Placement PlaceWindow(ScreenSize screen, const WindowBounds& current, WindowState currentState,
                      const StoredPlacement* stored);

// Restores the window's placement from the sub-key, which is not created
// when it is missing: sets the bounds and then the state. True when stored
// values were found.
bool LoadFormPlacement(PlacementWindow& window, const std::string& subKey);

// Stores the window's placement under the sub-key, creating it: a normal
// window writes "_WS" = 0 and its bounds; a minimized or maximized one "_WS"
// = 2 alone, so its last normal bounds stay. False when the settings could
// not be written.
bool SaveFormPlacement(const PlacementWindow& window, const std::string& subKey);

// Opens "\Software\Orvane Software\Zentavo" on the settings object, creating
// the key when missing; true when the key is open. False for no object and
// on any failure.
bool OpenSettingsKey(platform::Settings* settings);

}  // namespace zt
