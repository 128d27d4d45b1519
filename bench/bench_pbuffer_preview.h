#pragma once
// The preview of the bench programs that drive the main window with the
// engine's real render thread: a factory whose threads draw into an EGL
// pbuffer, as the program's draws into its GL panel, and a plain widget in
// the panel's place.

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "app/app_fakes.h"
#include "app/preview/engine_render_threads.h"
#include "app/preview/preview_render_thread.h"
#include "engine/show/slide_container.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace zt::bench {

// The engine's render thread drawing into a pbuffer of width x height.
class PbufferRenderThread final : public app::TEngineRenderThread {
 public:
  PbufferRenderThread(engine::TSlideContainer& show, int gpuNum, int width, int height)
      : TEngineRenderThread(show, gpuNum,
                            [width, height](int samples) {
                              return std::make_unique<gl::EglPbufferContext>(
                                  gl::EglPbufferOptions{.width = width, .height = height, .samples = samples});
                            }),
        width_(width),
        height_(height) {}
  void Start() override {
    thread_.Resize(width_, height_);
    thread_.Start();
  }
  std::uint64_t framesDrawn() const { return thread_.FramesDrawn(); }

 private:
  int width_, height_;
};

class PbufferRenderThreads final : public app::RenderThreadFactory {
 public:
  PbufferRenderThreads(int width, int height) : width_(width), height_(height) {}
  QWidget* createPanel(QWidget* parent) override { return new QWidget(parent); }
  std::unique_ptr<app::IRenderThread> create(engine::TSlideContainer& show, QWidget*, int gpuNum,
                                             std::string&) override {
    auto thread = std::make_unique<PbufferRenderThread>(show, gpuNum, width_, height_);
    if (gpuNum == 0) main = thread.get();
    return thread;
  }
  // The main preview's thread once the window made it.
  PbufferRenderThread* main = nullptr;

 private:
  int width_, height_;
};

// The application of a bench on the offscreen platform, named `name`.
class OffscreenApplication {
 public:
  explicit OffscreenApplication(std::string name) : name_(std::move(name)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    argv_[0] = name_.data();
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }

 private:
  std::string name_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> application_;
};

// Gives the main window of the app tests' fakes this preview and the real
// playback clock; the factory stays the world's.
inline PbufferRenderThreads& usePbufferPreview(app::testing::FakeWorld& world, int width, int height) {
  auto factory = std::make_unique<PbufferRenderThreads>(width, height);
  PbufferRenderThreads& threads = *factory;
  world.context.renderThreads = std::move(factory);
  world.context.clockTicks = nullptr;
  return threads;
}

}  // namespace zt::bench
