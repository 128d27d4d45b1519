#pragma once
// A context provider that does nothing and knows no entry point: for code
// that needs a provider but never draws (a render loop on recording
// graphics, the entry-point look-ups, the hand-over of a provider). Its
// drawable has the size it was given from create() until destroy().

#include <atomic>
#include <string>

#include "platform/gl/context_provider.h"

namespace zt::testing {

class NullContext : public gl::ContextProvider {
 public:
  explicit NullContext(gl::DrawableSize size = {}, bool verticalSync = false)
      : size_(size), verticalSync_(verticalSync) {}
  gl::Status create() override {
    created_.store(true);
    return {};
  }
  void destroy() override { created_.store(false); }
  gl::Status makeCurrent() override { return {}; }
  void doneCurrent() override {}
  gl::Status swapBuffers() override { return {}; }
  gl::Status setSwapInterval(int) override { return {}; }
  bool hasVerticalSync() const override { return verticalSync_; }
  gl::ProcAddress getProcAddress(const char*) const override { return nullptr; }
  gl::DrawableSize drawableSize() const override { return created_.load() ? size_ : gl::DrawableSize{}; }

 private:
  gl::DrawableSize size_;
  bool verticalSync_;
  std::atomic<bool> created_{false};
};

}  // namespace zt::testing
