#pragma once
// The native window a render thread draws into: a QWindow with an OpenGL
// surface. It never paints by itself and makes no GL call; a
// QtWindowContextProvider created for it binds a context on the render
// thread. On the UI thread it turns the window system's events into the
// panel's own (physical pixels, our own button, key and modifier values) and
// hands them to its listener, and it keeps the drawable's size where the
// render thread can read it.
//
// The surface format (depth, stencil, samples, swap interval) is fixed when
// the window is constructed, before it is shown: the native window's visual
// is chosen from it.

#include <QWindow>

#include <memory>

#include "platform/gl/panel_input.h"

namespace zt::gl {

class PanelSurface;

struct GlPanelOptions {
  int depthBits = 24;
  int stencilBits = 8;
  // Multisample request: 0 asks for none; otherwise the best format with at
  // most this many samples that the window system offers (none when it
  // offers no multisampling at all).
  int samples = 0;
  // 1 asks for swaps paced by the vertical blank, 0 for immediate swaps.
  int swapInterval = 1;
};

class GlPanelWindow : public QWindow {
 public:
  explicit GlPanelWindow(const GlPanelOptions& options = {}, QWindow* parent = nullptr);
  ~GlPanelWindow() override;
  GlPanelWindow(const GlPanelWindow&) = delete;
  GlPanelWindow& operator=(const GlPanelWindow&) = delete;

  const GlPanelOptions& options() const { return options_; }

  // The listener gets every event from now on (nullptr: none). It must stay
  // alive until it is replaced or the window is gone. UI thread.
  void setInputListener(PanelInputListener* listener) { listener_ = listener; }
  PanelInputListener* inputListener() const { return listener_; }

  // UI thread.
  void setPanelCursor(PanelCursor cursor);
  PanelCursor panelCursor() const { return cursor_; }

  // The drawable's size in physical pixels as of the last resize or expose
  // ({0, 0} before the window was first sized); any thread.
  DrawableSize physicalSize() const;

  // What the context provider binds to.
  const std::shared_ptr<PanelSurface>& surface() const { return surface_; }

 protected:
  bool event(QEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void withdrawSurface();
  // Recomputes the physical size; tells the listener when it changed.
  DrawableSize updateSize();
  PanelMouseEvent mouseEvent(const QMouseEvent& event) const;

  GlPanelOptions options_;
  std::shared_ptr<PanelSurface> surface_;
  PanelInputListener* listener_ = nullptr;
  PanelCursor cursor_ = PanelCursor::Default;
  DoubleClickTracker doubleClicks_;
};

}  // namespace zt::gl
