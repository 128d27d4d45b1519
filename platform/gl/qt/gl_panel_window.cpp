#include "platform/gl/qt/gl_panel_window.h"

#include <QCursor>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

#include "platform/gl/qt/panel_surface.h"

namespace zt::gl {

namespace {

QSurfaceFormat formatFor(const GlPanelOptions& options) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  // The renderer draws with the fixed-function pipeline.
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setDepthBufferSize(std::max(0, options.depthBits));
  format.setStencilBufferSize(std::max(0, options.stencilBits));
  format.setSamples(options.samples > 0 ? options.samples : -1);
  format.setSwapInterval(std::max(0, options.swapInterval));
  return format;
}

KeyModifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
  KeyModifiers result;
  result.shift = modifiers.testFlag(Qt::ShiftModifier);
  result.control = modifiers.testFlag(Qt::ControlModifier);
  result.alt = modifiers.testFlag(Qt::AltModifier);
  result.meta = modifiers.testFlag(Qt::MetaModifier);
  return result;
}

MouseButton buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    case Qt::BackButton:
      return MouseButton::Back;
    case Qt::ForwardButton:
      return MouseButton::Forward;
    default:
      return MouseButton::None;
  }
}

std::uint8_t buttonsOf(Qt::MouseButtons buttons) {
  std::uint8_t result = 0;
  for (const Qt::MouseButton b :
       {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    if (buttons.testFlag(b)) result |= buttonBit(buttonOf(b));
  }
  return result;
}

// Qt's key codes below its special range are Unicode code points, capitals
// for letters.
constexpr int kFirstSpecialKey = 0x01000000;

PanelKeyEvent keyEventOf(const QKeyEvent& event) {
  PanelKeyEvent result;
  result.modifiers = modifiersOf(event.modifiers());
  result.autoRepeat = event.isAutoRepeat();
  result.text = event.text().toStdString();
  const int key = event.key();
  if (key > 0 && key < kFirstSpecialKey) {
    result.key = PanelKey::Character;
    result.character = static_cast<char32_t>(key);
    return result;
  }
  switch (key) {
    case Qt::Key_Escape:
      result.key = PanelKey::Escape;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      result.key = PanelKey::Tab;
      break;
    case Qt::Key_Backspace:
      result.key = PanelKey::Backspace;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      result.key = PanelKey::Enter;
      break;
    case Qt::Key_Insert:
      result.key = PanelKey::Insert;
      break;
    case Qt::Key_Delete:
      result.key = PanelKey::Delete;
      break;
    case Qt::Key_Pause:
      result.key = PanelKey::Pause;
      break;
    case Qt::Key_Home:
      result.key = PanelKey::Home;
      break;
    case Qt::Key_End:
      result.key = PanelKey::End;
      break;
    case Qt::Key_Left:
      result.key = PanelKey::Left;
      break;
    case Qt::Key_Up:
      result.key = PanelKey::Up;
      break;
    case Qt::Key_Right:
      result.key = PanelKey::Right;
      break;
    case Qt::Key_Down:
      result.key = PanelKey::Down;
      break;
    case Qt::Key_PageUp:
      result.key = PanelKey::PageUp;
      break;
    case Qt::Key_PageDown:
      result.key = PanelKey::PageDown;
      break;
    case Qt::Key_Shift:
      result.key = PanelKey::Shift;
      break;
    case Qt::Key_Control:
      result.key = PanelKey::Control;
      break;
    case Qt::Key_Alt:
      result.key = PanelKey::Alt;
      break;
    case Qt::Key_Meta:
      result.key = PanelKey::Meta;
      break;
    case Qt::Key_CapsLock:
      result.key = PanelKey::CapsLock;
      break;
    case Qt::Key_NumLock:
      result.key = PanelKey::NumLock;
      break;
    case Qt::Key_ScrollLock:
      result.key = PanelKey::ScrollLock;
      break;
    case Qt::Key_Menu:
      result.key = PanelKey::Menu;
      break;
    default:
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        result.key = static_cast<PanelKey>(static_cast<int>(PanelKey::F1) + (key - Qt::Key_F1));
      }
      break;
  }
  return result;
}

Qt::CursorShape shapeOf(PanelCursor cursor) {
  switch (cursor) {
    case PanelCursor::SizeAll:
      return Qt::SizeAllCursor;
    case PanelCursor::PointingHand:
      return Qt::PointingHandCursor;
    case PanelCursor::SizeNWSE:
      return Qt::SizeFDiagCursor;
    case PanelCursor::SizeNESW:
      return Qt::SizeBDiagCursor;
    case PanelCursor::SizeNS:
      return Qt::SizeVerCursor;
    case PanelCursor::SizeWE:
      return Qt::SizeHorCursor;
    case PanelCursor::Wait:
      return Qt::WaitCursor;
    case PanelCursor::Default:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

GlPanelWindow::GlPanelWindow(const GlPanelOptions& options, QWindow* parent)
    : QWindow(parent), options_(options), surface_(std::make_shared<PanelSurface>(formatFor(options))) {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(surface_->format());
  // A move to a screen of another pixel ratio changes the drawable without a
  // change of the logical size.
  connect(this, &QWindow::screenChanged, this, [this] { updateSize(); });
}

GlPanelWindow::~GlPanelWindow() {
  // The base class destroys the native window after this body; withdraw it
  // from the render thread first.
  withdrawSurface();
}

void GlPanelWindow::withdrawSurface() {
  std::lock_guard<std::mutex> lock(surface_->lock());
  surface_->window = nullptr;
  surface_->exposed.store(false);
}

void GlPanelWindow::setPanelCursor(PanelCursor cursor) {
  cursor_ = cursor;
  if (cursor == PanelCursor::Default) {
    unsetCursor();
  } else {
    setCursor(QCursor(shapeOf(cursor)));
  }
}

DrawableSize GlPanelWindow::physicalSize() const { return surface_->size(); }

DrawableSize GlPanelWindow::updateSize() {
  const double ratio = devicePixelRatio();
  const DrawableSize size{std::max(0, toPhysicalPixels(width(), ratio)),
                          std::max(0, toPhysicalPixels(height(), ratio))};
  const DrawableSize previous = surface_->size();
  surface_->setSize(size);
  if (!(size == previous) && listener_ != nullptr) listener_->panelResized(size);
  return size;
}

bool GlPanelWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::PlatformSurface: {
      const auto* surfaceEvent = static_cast<QPlatformSurfaceEvent*>(event);
      if (surfaceEvent->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        std::lock_guard<std::mutex> lock(surface_->lock());
        surface_->window = this;
      } else {
        withdrawSurface();
      }
      break;
    }
    case QEvent::Leave:
      doubleClicks_.reset();
      if (listener_ != nullptr) listener_->panelMouseLeave();
      break;
    default:
      break;
  }
  return QWindow::event(event);
}

void GlPanelWindow::exposeEvent(QExposeEvent*) {
  const bool exposed = isExposed();
  surface_->exposed.store(exposed);
  const DrawableSize size = updateSize();
  if (exposed && listener_ != nullptr) listener_->panelExposed(size);
}

void GlPanelWindow::resizeEvent(QResizeEvent*) { updateSize(); }

PanelMouseEvent GlPanelWindow::mouseEvent(const QMouseEvent& event) const {
  const double ratio = devicePixelRatio();
  PanelMouseEvent result;
  result.x = toPhysicalPixels(event.position().x(), ratio);
  result.y = toPhysicalPixels(event.position().y(), ratio);
  result.button = buttonOf(event.button());
  result.buttons = buttonsOf(event.buttons());
  result.modifiers = modifiersOf(event.modifiers());
  return result;
}

void GlPanelWindow::mousePressEvent(QMouseEvent* event) {
  PanelMouseEvent panelEvent = mouseEvent(*event);
  // Double clicks are paired here rather than taken from the toolkit, so
  // the press that completes one is known when it is reported.
  const QStyleHints* hints = QGuiApplication::styleHints();
  doubleClicks_.setLimits(static_cast<std::uint64_t>(std::max(0, hints->mouseDoubleClickInterval())),
                          toPhysicalPixels(hints->mouseDoubleClickDistance(), devicePixelRatio()));
  panelEvent.secondPress =
      doubleClicks_.press(panelEvent.button, panelEvent.x, panelEvent.y, event->timestamp());
  event->accept();
  if (listener_ == nullptr) return;
  listener_->panelMouseDown(panelEvent);
  if (panelEvent.secondPress && listener_ != nullptr) listener_->panelDoubleClick(panelEvent);
}

void GlPanelWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (listener_ != nullptr) listener_->panelMouseUp(mouseEvent(*event));
}

void GlPanelWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // Reported with the press that completes it (see mousePressEvent).
  event->accept();
}

void GlPanelWindow::mouseMoveEvent(QMouseEvent* event) {
  const PanelMouseEvent panelEvent = mouseEvent(*event);
  doubleClicks_.move(panelEvent.x, panelEvent.y);
  event->accept();
  if (listener_ != nullptr) listener_->panelMouseMove(panelEvent);
}

void GlPanelWindow::wheelEvent(QWheelEvent* event) {
  const double ratio = devicePixelRatio();
  PanelWheelEvent panelEvent;
  panelEvent.x = toPhysicalPixels(event->position().x(), ratio);
  panelEvent.y = toPhysicalPixels(event->position().y(), ratio);
  panelEvent.deltaX = event->angleDelta().x();
  panelEvent.deltaY = event->angleDelta().y();
  panelEvent.buttons = buttonsOf(event->buttons());
  panelEvent.modifiers = modifiersOf(event->modifiers());
  event->accept();
  if (listener_ != nullptr) listener_->panelWheel(panelEvent);
}

void GlPanelWindow::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (listener_ != nullptr) listener_->panelKeyDown(keyEventOf(*event));
}

void GlPanelWindow::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (listener_ != nullptr) listener_->panelKeyUp(keyEventOf(*event));
}

}  // namespace zt::gl
