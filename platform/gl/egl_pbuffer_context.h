#pragma once
// A context without any display: Mesa's surfaceless EGL platform with a
// pbuffer as the drawable, desktop OpenGL in the compatibility profile (fixed
// function, client arrays, multitexture, texture-environment combine). It
// serves the tests and off-screen frame grabs.
//
// The OpenGL API is bound with eglBindAPI on the calling thread in create()
// and again in makeCurrent(): the binding belongs to the thread, and a thread
// that never binds it would get an OpenGL ES 1 context.

#include <string>

#include "platform/gl/context_provider.h"

namespace zt::gl {

struct EglPbufferOptions {
  int width = 64;
  int height = 64;
  // Multisample request: 0 asks for none, otherwise at least this many samples.
  int samples = 0;
  int depthBits = 24;
  int stencilBits = 8;
};

class EglPbufferContext final : public ContextProvider {
 public:
  explicit EglPbufferContext(EglPbufferOptions options = {});
  ~EglPbufferContext() override;
  EglPbufferContext(const EglPbufferContext&) = delete;
  EglPbufferContext& operator=(const EglPbufferContext&) = delete;

  Status create() override;
  void destroy() override;
  Status makeCurrent() override;
  void doneCurrent() override;
  Status swapBuffers() override;
  Status setSwapInterval(int interval) override;
  bool hasVerticalSync() const override { return false; }
  ProcAddress getProcAddress(const char* name) const override;
  DrawableSize drawableSize() const override;

  const EglPbufferOptions& options() const { return options_; }

 private:
  Status fail(const std::string& what);

  EglPbufferOptions options_;
  void* display_ = nullptr;  // EGLDisplay
  void* config_ = nullptr;   // EGLConfig
  void* context_ = nullptr;  // EGLContext
  void* surface_ = nullptr;  // EGLSurface
  bool holdsDisplay_ = false;
};

}  // namespace zt::gl
