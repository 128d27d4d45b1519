#include "platform/gl/qt/qt_window_context_provider.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/gl/gl_entry_points.h"
#include "platform/gl/qt/gl_panel_window.h"
#include "platform/gl/qt/panel_surface.h"

namespace zt::gl {

namespace {

// The window-system entry points used here, reached through the context's
// own lookup so that no window-system library is linked directly. Displays,
// drawables and contexts are opaque handles.
using GlxGetCurrentDisplay = void* (*)();
using GlxGetCurrentContext = void* (*)();
using GlxGetCurrentDrawable = unsigned long (*)();
using GlxQueryContext = int (*)(void* display, void* context, int attribute, int* value);
using GlxQueryExtensionsString = const char* (*)(void* display, int screen);
using GlxSwapIntervalExt = void (*)(void* display, unsigned long drawable, int interval);
using GlxSwapIntervalMesa = int (*)(unsigned int interval);
using EglSwapInterval = unsigned int (*)(void* display, int interval);

constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN

}  // namespace

QtWindowContextProvider::QtWindowContextProvider(GlPanelWindow& window) : surface_(window.surface()) {}

QtWindowContextProvider::~QtWindowContextProvider() { destroy(); }

Status QtWindowContextProvider::fail(const std::string& what) {
  destroy();
  return glFailure(what);
}

Status QtWindowContextProvider::create() {
  if (context_ != nullptr) return glFailure("the context exists already");

  // Made here, the context belongs to this thread: Qt makes a context
  // current only on the thread it belongs to.
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(surface_->format());
  if (!context_->create()) return fail("QOpenGLContext::create failed for the panel's window");
  if (context_->isOpenGLES()) return fail("the panel's context is OpenGL ES, not desktop OpenGL");

  {
    std::lock_guard<std::mutex> lock(surface_->lock());
    if (surface_->window == nullptr) {
      return fail("the panel's window has no native window yet: show it before the render thread starts");
    }
    if (!context_->makeCurrent(surface_->window)) {
      return fail("QOpenGLContext::makeCurrent failed on the panel's window");
    }
  }

  const GlInfo info = readGlInfo(*this);
  if (!info.available) return fail("the panel's context answers no GL_VERSION");
  if (info.parsed.es) return fail("the panel's context is OpenGL ES, not desktop OpenGL: " + info.version);
  if (info.parsed.atLeast(3, 2)) {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    if ((mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) == 0) {
      return fail("the panel's context has no compatibility profile: " + info.version);
    }
  }
  samples_ = std::max(0, context_->format().samples());

  probeSwapControl();
  // Qt applies the window format's interval when it first binds the
  // context; state it again so that hasVerticalSync() tells the truth.
  applySwapInterval(surface_->format().swapInterval());
  return {};
}

void QtWindowContextProvider::probeSwapControl() {
  swapControl_ = SwapControl::None;
  swapIntervalFunction_ = nullptr;
  eglDisplay_ = nullptr;
  if (auto* egl = context_->nativeInterface<QNativeInterface::QEGLContext>()) {
    swapIntervalFunction_ = getProcAddress("eglSwapInterval");
    eglDisplay_ = egl->display();
    if (swapIntervalFunction_ != nullptr && eglDisplay_ != nullptr) swapControl_ = SwapControl::Egl;
    return;
  }
  if (context_->nativeInterface<QNativeInterface::QGLXContext>() == nullptr) return;

  const auto currentDisplay = reinterpret_cast<GlxGetCurrentDisplay>(getProcAddress("glXGetCurrentDisplay"));
  const auto currentContext = reinterpret_cast<GlxGetCurrentContext>(getProcAddress("glXGetCurrentContext"));
  const auto queryContext = reinterpret_cast<GlxQueryContext>(getProcAddress("glXQueryContext"));
  const auto queryExtensions =
      reinterpret_cast<GlxQueryExtensionsString>(getProcAddress("glXQueryExtensionsString"));
  if (currentDisplay == nullptr || currentContext == nullptr || queryContext == nullptr ||
      queryExtensions == nullptr) {
    return;
  }
  void* display = currentDisplay();
  void* glxContext = currentContext();
  if (display == nullptr || glxContext == nullptr) return;
  int screen = 0;
  if (queryContext(display, glxContext, kGlxScreen, &screen) != 0) return;
  const char* extensions = queryExtensions(display, screen);
  if (extensions == nullptr) return;
  const std::string_view list(extensions);
  if (hasGlExtension(list, "GLX_EXT_swap_control")) {
    swapIntervalFunction_ = getProcAddress("glXSwapIntervalEXT");
    if (swapIntervalFunction_ != nullptr) swapControl_ = SwapControl::GlxExt;
  } else if (hasGlExtension(list, "GLX_MESA_swap_control")) {
    swapIntervalFunction_ = getProcAddress("glXSwapIntervalMESA");
    if (swapIntervalFunction_ != nullptr) swapControl_ = SwapControl::GlxMesa;
  }
}

bool QtWindowContextProvider::applySwapInterval(int interval) {
  bool applied = false;
  switch (swapControl_) {
    case SwapControl::GlxExt: {
      const auto currentDisplay =
          reinterpret_cast<GlxGetCurrentDisplay>(getProcAddress("glXGetCurrentDisplay"));
      const auto currentDrawable =
          reinterpret_cast<GlxGetCurrentDrawable>(getProcAddress("glXGetCurrentDrawable"));
      void* display = currentDisplay != nullptr ? currentDisplay() : nullptr;
      const unsigned long drawable = currentDrawable != nullptr ? currentDrawable() : 0;
      if (display == nullptr || drawable == 0) return false;
      reinterpret_cast<GlxSwapIntervalExt>(swapIntervalFunction_)(display, drawable, interval);
      applied = true;
      break;
    }
    case SwapControl::GlxMesa:
      applied = reinterpret_cast<GlxSwapIntervalMesa>(swapIntervalFunction_)(unsigned(interval)) == 0;
      break;
    case SwapControl::Egl:
      // Accepted or not, nothing shows whether it paces the swaps.
      verticalSync_ = false;
      return reinterpret_cast<EglSwapInterval>(swapIntervalFunction_)(eglDisplay_, interval) != 0;
    case SwapControl::None:
      // No swap control: the call is accepted and changes nothing.
      verticalSync_ = false;
      return true;
  }
  if (applied) verticalSync_ = interval > 0;
  return applied;
}

void QtWindowContextProvider::destroy() {
  if (context_ != nullptr) {
    if (QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
    context_.reset();
  }
  swapControl_ = SwapControl::None;
  swapIntervalFunction_ = nullptr;
  eglDisplay_ = nullptr;
  verticalSync_ = false;
  samples_ = 0;
}

Status QtWindowContextProvider::makeCurrent() {
  if (context_ == nullptr) return glFailure("no context was created");
  std::lock_guard<std::mutex> lock(surface_->lock());
  if (surface_->window == nullptr) return glFailure("the panel's window is gone");
  if (!context_->makeCurrent(surface_->window)) return glFailure("QOpenGLContext::makeCurrent failed on the panel's window");
  return Status::success();
}

void QtWindowContextProvider::doneCurrent() {
  if (context_ != nullptr && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
}

Status QtWindowContextProvider::swapBuffers() {
  if (context_ == nullptr) return glFailure("no context was created");
  std::lock_guard<std::mutex> lock(surface_->lock());
  if (surface_->window == nullptr) return glFailure("the panel's window is gone");
  if (surface_->exposed.load()) context_->swapBuffers(surface_->window);
  return Status::success();
}

Status QtWindowContextProvider::setSwapInterval(int interval) {
  if (context_ == nullptr) return glFailure("no context was created");
  if (interval < 0) return glFailure("a negative swap interval");
  if (QOpenGLContext::currentContext() != context_.get()) return glFailure("the panel's context is not current");
  if (!applySwapInterval(interval)) return glFailure("the window system refused the swap interval");
  return Status::success();
}

ProcAddress QtWindowContextProvider::getProcAddress(const char* name) const {
  if (context_ == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<ProcAddress>(context_->getProcAddress(name));
}

DrawableSize QtWindowContextProvider::drawableSize() const {
  if (context_ == nullptr) return {};
  return surface_->size();
}

}  // namespace zt::gl
