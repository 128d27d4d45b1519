#pragma once
// The program's own render threads, each drawing into an EGL pbuffer of its
// own instead of a panel's window; the panels are plain widgets. For the
// tests and benches that run the windows offscreen with the real texture
// managers, loader and render threads.

#include <QWidget>

#include <memory>
#include <string>

#include "app/preview/engine_render_threads.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace zt::app::testing {

class PbufferRenderThreads final : public RenderThreadFactory {
 public:
  // The drawable of each render thread.
  static constexpr int kDrawableWidth = 1280, kDrawableHeight = 720;

  QWidget* createPanel(QWidget* parent) override { return new QWidget(parent); }
  std::unique_ptr<IRenderThread> create(engine::TSlideContainer& show, QWidget*, int gpuNum, std::string&) override {
    return makeEngineRenderThread(show, gpuNum, [](int samples) {
      return std::make_unique<gl::EglPbufferContext>(
          gl::EglPbufferOptions{.width = kDrawableWidth, .height = kDrawableHeight, .samples = samples});
    });
  }
};

}  // namespace zt::app::testing
