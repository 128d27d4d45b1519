/*
 * Embeds a GL panel and passes its window's input on to two receivers: first the surface listener,
 * then the matching On... handler. Both are optional. Keys that arrive at the widget itself are
 * sent to the window.
 */
#include "controls/widgets/panel_engine_3d.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/gl/qt/gl_panel_widget.h"

namespace zt::controls {

// Works on a copy, so the caller's event keeps its modifiers.
gl::PanelKeyEvent panelKeyDownEvent(const gl::PanelKeyEvent& event) {
  gl::PanelKeyEvent result = event;
  switch (event.key) {
    case gl::PanelKey::Left:
    case gl::PanelKey::Up:
    case gl::PanelKey::Right:
    case gl::PanelKey::Down:
      result.modifiers = {};
      break;
    default:
      break;
  }
  return result;
}

TPanelEngine3D::TPanelEngine3D(QWidget* parent, const gl::GlPanelOptions& options)
    : QWidget(parent), panel_(new gl::GlPanelWidget(options, this)) {
  window_ = panel_->panelWindow();
  // Focus given to this widget goes to the panel instead.
  setFocusProxy(panel_);
  auto* layout = new QVBoxLayout(this);
  // No margins, so the panel fills the whole widget.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel_);
  window_->setInputListener(this);
}

// The panel and its window are destroyed later, by the QWidget base, so the window must let go of
// this listener while it is still whole.
TPanelEngine3D::~TPanelEngine3D() { window_->setInputListener(nullptr); }

QWidget* TPanelEngine3D::container() const { return panel_->container(); }

// sendEvent delivers at once and does not take the event over, so Qt's event may be passed
// straight on.
void TPanelEngine3D::keyPressEvent(QKeyEvent* event) { QCoreApplication::sendEvent(window_, event); }
void TPanelEngine3D::keyReleaseEvent(QKeyEvent* event) { QCoreApplication::sendEvent(window_, event); }

void TPanelEngine3D::panelMouseDown(const gl::PanelMouseEvent& e) {
  // The listener comes first, so the render side has heard of the event before the handler acts.
  // The checks are needed: calling an empty std::function throws.
  if (surfaceListener_) surfaceListener_->panelMouseDown(e);
  if (OnMouseDown) OnMouseDown(e);
}

void TPanelEngine3D::panelMouseUp(const gl::PanelMouseEvent& e) {
  if (surfaceListener_) surfaceListener_->panelMouseUp(e);
  if (OnMouseUp) OnMouseUp(e);
}

void TPanelEngine3D::panelMouseMove(const gl::PanelMouseEvent& e) {
  if (surfaceListener_) surfaceListener_->panelMouseMove(e);
  if (OnMouseMove) OnMouseMove(e);
}

void TPanelEngine3D::panelDoubleClick(const gl::PanelMouseEvent& e) {
  if (surfaceListener_) surfaceListener_->panelDoubleClick(e);
  if (OnDblClick) OnDblClick(e);
}

void TPanelEngine3D::panelWheel(const gl::PanelWheelEvent& e) {
  if (surfaceListener_) surfaceListener_->panelWheel(e);
  if (OnMouseWheel) OnMouseWheel(e);
}

void TPanelEngine3D::panelKeyDown(const gl::PanelKeyEvent& e) {
  if (surfaceListener_) surfaceListener_->panelKeyDown(e);
  // Only the handler gets the arrow keys without modifiers; the listener above gets the event as
  // it came.
  if (OnKeyDown) OnKeyDown(panelKeyDownEvent(e));
}

void TPanelEngine3D::panelKeyUp(const gl::PanelKeyEvent& e) {
  if (surfaceListener_) surfaceListener_->panelKeyUp(e);
  // Releases keep their modifiers, for the arrow keys too.
  if (OnKeyUp) OnKeyUp(e);
}

void TPanelEngine3D::panelMouseLeave() {
  if (surfaceListener_) surfaceListener_->panelMouseLeave();
  if (OnMouseLeave) OnMouseLeave();
}

void TPanelEngine3D::panelExposed(gl::DrawableSize size) {
  if (surfaceListener_) surfaceListener_->panelExposed(size);
  if (OnPaint) OnPaint(size);
}

void TPanelEngine3D::panelResized(gl::DrawableSize size) {
  if (surfaceListener_) surfaceListener_->panelResized(size);
  if (OnResize) OnResize(size);
}

}  // namespace zt::controls
