#include "app/preview/engine_render_threads.h"

#include <QOpenGLContext>
#include <QWidget>

#include "engine/layers/show_reset.h"
#include "controls/widgets/panel_engine_3d.h"
#include "platform/gl/qt/qt_window_context_provider.h"

namespace zt::app {
namespace {

// Follows the panel's drawable: resizes the viewport and redraws an
// uncovered panel while the preview does not play. The thread starts at the
// panel's first exposure once it was asked to start: its context needs the
// native window.
class PanelListener final : public gl::PanelInputListener {
 public:
  explicit PanelListener(engine::TRenderThread& thread) : thread_(thread) {}
  void panelResized(gl::DrawableSize size) override { thread_.Resize(size.width, size.height); }
  void panelExposed(gl::DrawableSize size) override {
    thread_.Resize(size.width, size.height);
    if (startPending) {
      startPending = false;
      thread_.Start();
    }
    if (thread_.isStopped()) thread_.renderOneFrameAndStop();
  }
  bool startPending = false;

 private:
  engine::TRenderThread& thread_;
};

class EngineRenderThread final : public TEngineRenderThread {
 public:
  EngineRenderThread(engine::TSlideContainer& show, controls::TPanelEngine3D& panel, int gpuNum)
      : TEngineRenderThread(show, gpuNum,
                            engine::HandOverContext(std::make_unique<gl::QtWindowContextProvider>(*panel.panelWindow()))),
        panel_(panel),
        window_(panel.panelWindow()),
        listener_(thread_) {
    panel_.setSurfaceListener(&listener_);
  }
  ~EngineRenderThread() override { panel_.setSurfaceListener(nullptr); }

  void Start() override {
    const gl::DrawableSize size = window_->physicalSize();
    if (window_->isExposed() && size.width > 0) {
      thread_.Resize(size.width, size.height);
      thread_.Start();
    } else {
      listener_.startPending = true;
    }
  }
  void Resize(int width, int height) override {
    // The panel's own listener passes physical pixels; a call in logical
    // pixels from the layout is turned into the drawable's size.
    const gl::DrawableSize size = window_->physicalSize();
    if (size.width > 0 && size.height > 0) {
      thread_.Resize(size.width, size.height);
    } else {
      thread_.Resize(width, height);
    }
  }

 private:
  controls::TPanelEngine3D& panel_;
  gl::GlPanelWindow* window_;
  PanelListener listener_;
};

class EngineRenderThreadFactory final : public RenderThreadFactory {
 public:
  // The panel is made without asking for a context: the first context (the
  // GL driver's start) comes with the render thread, once the window shows.
  QWidget* createPanel(QWidget* parent) override { return new controls::TPanelEngine3D(parent); }
  std::unique_ptr<IRenderThread> create(engine::TSlideContainer& show, QWidget* panel, int gpuNum,
                                        std::string& error) override {
    auto* glPanel = openGLAvailable() ? dynamic_cast<controls::TPanelEngine3D*>(panel) : nullptr;
    if (glPanel == nullptr) {
      error = "no OpenGL context can be created on this display";
      return nullptr;
    }
    return std::make_unique<EngineRenderThread>(show, *glPanel, gpuNum);
  }
};

}  // namespace

TEngineRenderThread::TEngineRenderThread(engine::TSlideContainer& show, int gpuNum, engine::TContextFactory factory)
    : gpuNum_(gpuNum == 1 ? 1 : 0), thread_(true, false, show, std::move(factory)) {
  thread_.setGpuNum(gpuNum_);
}

bool TEngineRenderThread::releaseResources() { return engine::ReleaseGpuSlotResources(&thread_, gpuNum_); }

bool TEngineRenderThread::Close() {
  thread_.CanPlayFrames();
  const bool released = thread_.Finished() || releaseResources();
  return thread_.Close() && released;
}

bool openGLAvailable() {
  static const bool available = [] {
    QOpenGLContext probe;
    return probe.create();
  }();
  return available;
}

std::unique_ptr<RenderThreadFactory> makeEngineRenderThreadFactory() {
  return std::make_unique<EngineRenderThreadFactory>();
}

std::unique_ptr<IRenderThread> makeEngineRenderThread(engine::TSlideContainer& show, int gpuNum,
                                                      engine::TContextFactory contexts) {
  return std::make_unique<TEngineRenderThread>(show, gpuNum, std::move(contexts));
}

}  // namespace zt::app
