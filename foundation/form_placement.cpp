#include "foundation/form_placement.h"

#include <algorithm>
#include <climits>

#include "platform/settings/settings.h"

namespace zt {
namespace {

const char kPlacementRoot[] = "Software\\Orvane Software\\";
const char kSettingsKey[] = "\\Software\\Orvane Software\\Zentavo";

std::optional<int> asInt(const std::optional<std::int64_t>& v) {
  if (!v || *v < INT_MIN || *v > INT_MAX) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<std::int64_t> readInt(const platform::Settings& s, const std::string& name) {
  return s.readInteger(name);
}

}  // namespace

Placement PlaceWindow(ScreenSize screen, const WindowBounds& current, WindowState currentState,
                      const StoredPlacement* stored) {
  Placement p;
  p.state = currentState;
  p.bounds = current;
  // Halves are dropped toward zero, also when the window is larger than the
  // screen.
  p.bounds.left = static_cast<int>((static_cast<std::int64_t>(screen.width) - current.width) / 2);
  p.bounds.top = static_cast<int>((static_cast<std::int64_t>(screen.height) - current.height) / 2);
  if (stored == nullptr) return p;

  if (const std::optional<int> ws = asInt(stored->state); ws && *ws >= 0 && *ws <= 2) {
    p.state = static_cast<WindowState>(*ws);
  }
  if (p.state != WindowState::Normal) return p;

  const std::optional<int> l = asInt(stored->left), t = asInt(stored->top);
  const std::optional<int> w = asInt(stored->width), h = asInt(stored->height);
  if (!l || !t || !w || !h || *w < 1 || *h < 1) return p;

  p.bounds = WindowBounds{*l, *t, *w, *h};
  if (screen.width < *w || screen.height < *h) {
    p.state = WindowState::Maximized;
    return p;
  }
  // The lower limit wins should the limits cross.
  p.bounds.left = std::max(0, std::min(*l, screen.width - *w));
  p.bounds.top = std::max(0, std::min(*t, screen.height - *h));
  return p;
}

bool LoadFormPlacement(PlacementWindow& window, const std::string& subKey) {
  const ScreenSize screen = window.Screen();
  const WindowBounds current = window.Bounds();
  const WindowState state = window.State();
  // Centre first, so a missing key still leaves the window centred.
  const Placement centred = PlaceWindow(screen, current, state, nullptr);
  window.SetBounds(centred.bounds);

  StoredPlacement stored;
  try {
    platform::Settings settings;
    if (!settings.openKey(kPlacementRoot + subKey, false)) return false;
    const std::string name = window.Name();
    stored.state = readInt(settings, name + "_WS");
    stored.left = readInt(settings, name + "_L");
    stored.top = readInt(settings, name + "_T");
    stored.width = readInt(settings, name + "_W");
    stored.height = readInt(settings, name + "_H");
  } catch (...) {
    return false;
  }

  const Placement p = PlaceWindow(screen, current, state, &stored);
  if (!(p.bounds == centred.bounds)) window.SetBounds(p.bounds);
  if (p.state != state) window.SetState(p.state);
  return true;
}

bool SaveFormPlacement(const PlacementWindow& window, const std::string& subKey) {
  try {
    platform::Settings settings;
    if (!settings.openKey(kPlacementRoot + subKey, true)) return false;
    const std::string name = window.Name();
    if (window.State() == WindowState::Normal) {
      const WindowBounds b = window.Bounds();
      settings.writeInteger(name + "_WS", 0);
      settings.writeInteger(name + "_L", b.left);
      settings.writeInteger(name + "_T", b.top);
      settings.writeInteger(name + "_W", b.width);
      settings.writeInteger(name + "_H", b.height);
    } else {
      settings.writeInteger(name + "_WS", 2);
    }
    return settings.closeKey().ok();
  } catch (...) {
    return false;
  }
}

bool OpenSettingsKey(platform::Settings* settings) {
  if (settings == nullptr) return false;
  try {
    return settings->openKey(kSettingsKey, true) && settings->isOpen();
  } catch (...) {
    return false;
  }
}

}  // namespace zt
