#pragma once
// A window's painting held off while a command of many steps changes it,
// and the whole window painted once when the command is done.
//
// Holding a top-level window's updates is not enough on its own: when
// events are processed meanwhile (a progress window's loop, a modal
// dialog, a window manager framing or activating windows), Qt syncs the
// held window, paints nothing and keeps its dirty widgets, but forgets the
// request it had posted; the updates that follow, seeing dirty widgets,
// post no new one, so the window goes on showing what it showed before
// until something else repaints it. A repaint at the end paints what the
// command left, at once.

#include <QWidget>

namespace zt::app {

class WindowUpdatesOff {
 public:
  explicit WindowUpdatesOff(QWidget* window) : window_(window), was_(window != nullptr && window->updatesEnabled()) {
    if (window_ != nullptr) window_->setUpdatesEnabled(false);
  }
  explicit WindowUpdatesOff(QWidget& window) : WindowUpdatesOff(&window) {}
  // Inside another hold the window stays held; the outer one paints.
  ~WindowUpdatesOff() {
    if (window_ == nullptr || !was_) return;
    window_->setUpdatesEnabled(true);
    window_->repaint();
  }
  WindowUpdatesOff(const WindowUpdatesOff&) = delete;
  WindowUpdatesOff& operator=(const WindowUpdatesOff&) = delete;

 private:
  QWidget* window_;
  bool was_;
};

}  // namespace zt::app
