#pragma once
// Web addresses opened in the user's browser through the desktop
// (xdg-open). When the machine has no browser (xdg-open is missing, cannot
// start or ends with a failure) the user is told so, in a small window that
// holds the address ready to copy, so a help item or link never does
// nothing a user can see.

#include <functional>
#include <string>

class QWidget;

namespace zt::app {

// The window that says no browser opened the address, shown on top of
// `owner` (the active window when null) without waiting for it.
QWidget* ShowNoBrowserNotice(const std::string& url, QWidget* owner = nullptr);

// Opens the address; false when xdg-open could not start. A failure now or
// once xdg-open has ended is handed to `failed` on the UI thread.
bool OpenUrlInBrowser(const std::string& url, std::function<void(const std::string& url)> failed);

}  // namespace zt::app
