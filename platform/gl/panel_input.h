#pragma once
// What the owner of a GL panel hears from it: mouse, wheel, keys, the pointer
// leaving, and the panel's drawable being exposed or resized. The window
// backend translates its window system's events into these and calls the
// listener on the UI thread. Positions and sizes are physical pixels (what
// the render thread's viewport uses), with the origin at the panel's top-left
// corner and y growing downwards.

#include <cstdint>
#include <string>

#include "platform/gl/context_provider.h"

namespace zt::gl {

// One mouse button; the held buttons of an event are a bit set of these.
enum class MouseButton : std::uint8_t {
  None = 0,
  Left = 1,
  Right = 2,
  Middle = 4,
  Back = 8,
  Forward = 16,
};

inline constexpr std::uint8_t buttonBit(MouseButton button) { return static_cast<std::uint8_t>(button); }

struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

struct PanelMouseEvent {
  int x = 0;
  int y = 0;
  // The button that changed (None for a move).
  MouseButton button = MouseButton::None;
  // The buttons held after the event, as buttonBit()s.
  std::uint8_t buttons = 0;
  KeyModifiers modifiers;
  // A press that completes a double click (the double click itself is
  // reported right after it).
  bool secondPress = false;

  bool holds(MouseButton b) const { return (buttons & buttonBit(b)) != 0; }
};

struct PanelWheelEvent {
  int x = 0;
  int y = 0;
  // Rotation in eighths of a degree: one notch of a common wheel is 120;
  // positive deltaY turns away from the user, positive deltaX to the right.
  int deltaX = 0;
  int deltaY = 0;
  std::uint8_t buttons = 0;
  KeyModifiers modifiers;
};

enum class PanelKey {
  Unknown,
  // A key that types a character: see PanelKeyEvent::character.
  Character,
  Escape,
  Tab,
  Backspace,
  Enter,
  Insert,
  Delete,
  Pause,
  Home,
  End,
  Left,
  Up,
  Right,
  Down,
  PageUp,
  PageDown,
  Shift,
  Control,
  Alt,
  Meta,
  CapsLock,
  NumLock,
  ScrollLock,
  Menu,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct PanelKeyEvent {
  PanelKey key = PanelKey::Unknown;
  // For PanelKey::Character: the key's code point as printed on a Latin key
  // cap (capital letters, digits, ' ' for the space bar), whatever the
  // modifiers; 0 otherwise.
  char32_t character = 0;
  // What the key types with its modifiers, UTF-8; empty for keys that type
  // nothing.
  std::string text;
  KeyModifiers modifiers;
  bool autoRepeat = false;
};

// The pointer shapes a panel shows.
enum class PanelCursor {
  Default,
  SizeAll,       // four-way move
  PointingHand,
  SizeNWSE,      // the "\" diagonal
  SizeNESW,      // the "/" diagonal
  SizeNS,        // vertical
  SizeWE,        // horizontal
  Wait,
};

// Every call comes on the UI thread. The defaults ignore the event.
class PanelInputListener {
 public:
  virtual ~PanelInputListener() = default;

  virtual void panelMouseDown(const PanelMouseEvent&) {}
  virtual void panelMouseUp(const PanelMouseEvent&) {}
  virtual void panelMouseMove(const PanelMouseEvent&) {}
  virtual void panelDoubleClick(const PanelMouseEvent&) {}
  virtual void panelWheel(const PanelWheelEvent&) {}
  virtual void panelKeyDown(const PanelKeyEvent&) {}
  virtual void panelKeyUp(const PanelKeyEvent&) {}
  virtual void panelMouseLeave() {}
  // The panel became visible again, or part of it was uncovered: a paused
  // renderer should draw one frame. The size is the drawable's.
  virtual void panelExposed(DrawableSize) {}
  // The drawable's size in physical pixels changed (a resize, or a move to a
  // screen of another pixel ratio).
  virtual void panelResized(DrawableSize) {}
};

// A logical coordinate or length times the device pixel ratio, rounded half
// to even; out-of-range and non-finite products are clamped (NaN gives 0).
int toPhysicalPixels(double logical, double devicePixelRatio);

// Pairs presses into double clicks from their time stamps: a press completes
// a double click when it is of the same button as the previous press, comes
// less than `intervalMs` after it, and the pointer has not strayed more than
// `distance` pixels (in either axis) from where that press was. The press
// that completes a double click starts no new pair, so a third quick press
// begins afresh.
class DoubleClickTracker {
 public:
  DoubleClickTracker(std::uint64_t intervalMs = 400, int distance = 5)
      : intervalMs_(intervalMs), distance_(distance) {}

  void setLimits(std::uint64_t intervalMs, int distance) {
    intervalMs_ = intervalMs;
    distance_ = distance;
  }

  // Returns whether this press completes a double click.
  bool press(MouseButton button, int x, int y, std::uint64_t timestampMs);
  // A move of the pointer, pressed or not.
  void move(int x, int y);
  // Forgets the pending press (the pointer left, the panel lost the mouse).
  void reset() { pending_ = false; }

 private:
  bool strayed(int x, int y) const;

  std::uint64_t intervalMs_;
  int distance_;
  bool pending_ = false;
  MouseButton button_ = MouseButton::None;
  int x_ = 0;
  int y_ = 0;
  std::uint64_t timestampMs_ = 0;
};

}  // namespace zt::gl
