#pragma once
// The panel that holds a render thread's window: the GL panel's native
// window embedded in a widget, its mouse, wheel and key events handed to the
// panel's own handlers. The arrow keys go to OnKeyDown without their
// modifiers instead of moving the focus; other keys come with theirs.
//
// The render side listens through setSurfaceListener(): it hears every event
// of the window too (its exposure and size are what it needs).

#include <QWidget>

#include <functional>

#include "platform/gl/panel_input.h"
#include "platform/gl/qt/gl_panel_window.h"

namespace zt::gl {
class GlPanelWidget;
}

namespace zt::controls {

// What OnKeyDown gets for a key pressed on the panel.
gl::PanelKeyEvent panelKeyDownEvent(const gl::PanelKeyEvent& event);

class TPanelEngine3D : public QWidget, private gl::PanelInputListener {
 public:
  explicit TPanelEngine3D(QWidget* parent = nullptr, const gl::GlPanelOptions& options = {});
  ~TPanelEngine3D() override;

  // The window the render thread draws into; owned by the panel.
  gl::GlPanelWindow* panelWindow() const { return window_; }
  // The widget that embeds it (and takes the focus).
  QWidget* container() const;

  // nullptr: none. It must outlive the panel or be replaced first.
  void setSurfaceListener(gl::PanelInputListener* listener) { surfaceListener_ = listener; }

  std::function<void(const gl::PanelMouseEvent&)> OnMouseDown;
  std::function<void(const gl::PanelMouseEvent&)> OnMouseUp;
  std::function<void(const gl::PanelMouseEvent&)> OnMouseMove;
  std::function<void(const gl::PanelMouseEvent&)> OnDblClick;
  std::function<void(const gl::PanelWheelEvent&)> OnMouseWheel;
  std::function<void(const gl::PanelKeyEvent&)> OnKeyDown;
  std::function<void(const gl::PanelKeyEvent&)> OnKeyUp;
  std::function<void()> OnMouseLeave;
  // The drawable's size in physical pixels.
  std::function<void(gl::DrawableSize)> OnResize;
  std::function<void(gl::DrawableSize)> OnPaint;

 protected:
  // Keys that reach the widget rather than the window take the same road.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void panelMouseDown(const gl::PanelMouseEvent& e) override;
  void panelMouseUp(const gl::PanelMouseEvent& e) override;
  void panelMouseMove(const gl::PanelMouseEvent& e) override;
  void panelDoubleClick(const gl::PanelMouseEvent& e) override;
  void panelWheel(const gl::PanelWheelEvent& e) override;
  void panelKeyDown(const gl::PanelKeyEvent& e) override;
  void panelKeyUp(const gl::PanelKeyEvent& e) override;
  void panelMouseLeave() override;
  void panelExposed(gl::DrawableSize size) override;
  void panelResized(gl::DrawableSize size) override;

  gl::GlPanelWidget* panel_ = nullptr;
  gl::GlPanelWindow* window_ = nullptr;
  gl::PanelInputListener* surfaceListener_ = nullptr;
};

}  // namespace zt::controls
