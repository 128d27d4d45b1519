#pragma once
// A context provider that draws into a GlPanelWindow: desktop OpenGL in the
// compatibility profile, with the window's surface format.
//
// Construct it on the UI thread (it takes the window's shared surface), then
// make every other call on the render thread. create() builds the
// QOpenGLContext on that thread, so the context belongs to it from the start
// and makes itself current on the window there; the UI thread never touches
// it. Show the window before the render thread calls create(): the native
// window must exist.
//
// The window may go away while the provider lives: binds and swaps then fail
// (return false) instead of reaching a dead window. Stop the render thread
// before the window is destroyed all the same.
//
// Vertical sync is not taken on trust. hasVerticalSync() is true only on GLX
// when the display offers swap control (GLX_EXT_swap_control or
// GLX_MESA_swap_control) and the swap interval is at least 1. Without that
// extension (Xvfb, for one) setSwapInterval() is accepted and changes
// nothing, and on EGL the interval is passed to eglSwapInterval but cannot be
// seen to work; in both cases hasVerticalSync() is false and the render loop
// paces itself with a FrameLimiter.

#include <memory>
#include <string>

#include "platform/gl/context_provider.h"

class QOpenGLContext;

namespace zt::gl {

class GlPanelWindow;
class PanelSurface;

class QtWindowContextProvider final : public ContextProvider {
 public:
  // UI thread.
  explicit QtWindowContextProvider(GlPanelWindow& window);
  // Destroy it after the render thread has called destroy() (or ended).
  ~QtWindowContextProvider() override;
  QtWindowContextProvider(const QtWindowContextProvider&) = delete;
  QtWindowContextProvider& operator=(const QtWindowContextProvider&) = delete;

  Status create() override;
  void destroy() override;
  Status makeCurrent() override;
  void doneCurrent() override;
  // Skips the swap while the window is not exposed (nothing would show) and
  // reports success; false when the window is gone.
  Status swapBuffers() override;
  Status setSwapInterval(int interval) override;
  bool hasVerticalSync() const override { return verticalSync_; }
  ProcAddress getProcAddress(const char* name) const override;
  // The window's size in physical pixels, as the UI thread saw it last.
  DrawableSize drawableSize() const override;

  // The number of samples per pixel of the created context's format (0 when
  // it is not multisampled or not created).
  int samples() const { return samples_; }

 private:
  enum class SwapControl { None, GlxExt, GlxMesa, Egl };

  Status fail(const std::string& what);
  void probeSwapControl();
  bool applySwapInterval(int interval);

  std::shared_ptr<PanelSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  SwapControl swapControl_ = SwapControl::None;
  ProcAddress swapIntervalFunction_ = nullptr;
  void* eglDisplay_ = nullptr;
  bool verticalSync_ = false;
  int samples_ = 0;
};

}  // namespace zt::gl
