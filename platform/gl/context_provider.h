#pragma once
// What a render thread needs of the window system: one OpenGL context bound
// to one drawable. Every call is made on the thread that called create(); a
// context is never shared between threads.

#include <string>

#include "platform/shell/status.h"

namespace zt::gl {

using platform::ErrorKind;
using platform::Status;

// A failure of the window system or the driver.
inline Status glFailure(std::string what) { return Status::failure(ErrorKind::Failed, std::move(what)); }

// An OpenGL entry point as the window system hands it out; cast it to its
// real type before calling.
using ProcAddress = void (*)();

struct DrawableSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const DrawableSize&, const DrawableSize&) = default;
};

class ContextProvider {
 public:
  virtual ~ContextProvider() = default;

  // Creates the context and its drawable on the calling thread and makes it
  // current there; a failure says why.
  virtual Status create() = 0;
  // Releases the context and its drawable (no-op when there is none). Call it
  // on the creating thread; destructors of the backends call it as well.
  virtual void destroy() = 0;

  virtual Status makeCurrent() = 0;
  virtual void doneCurrent() = 0;
  virtual Status swapBuffers() = 0;
  // 0 swaps at once, 1 waits for one vertical blank. A drawable without
  // vertical sync accepts the call and changes nothing.
  virtual Status setSwapInterval(int interval) = 0;
  // False when swapBuffers never waits for the display: the render loop then
  // paces itself with a FrameLimiter.
  virtual bool hasVerticalSync() const = 0;

  // An entry point of the current context, nullptr when the window system
  // does not know the name. A non-null answer does not prove that the driver
  // implements the function; GlEntryPoints checks versions and extensions.
  virtual ProcAddress getProcAddress(const char* name) const = 0;

  // The drawable's size in pixels ({0, 0} before create()).
  virtual DrawableSize drawableSize() const = 0;
};

}  // namespace zt::gl
