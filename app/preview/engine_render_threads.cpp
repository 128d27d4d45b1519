#include "app/preview/engine_render_threads.h"

#include <QOpenGLContext>
#include <QWidget>

#include "engine/layers/show_reset.h"
#include "engine/show/render_thread.h"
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

// The engine's render thread behind the window's calls; how it starts and
// how it learns its size are the drawable's (below).
class EngineThreadCalls : public IRenderThread {
 public:
  EngineThreadCalls(engine::TSlideContainer& show, int gpuNum, engine::TContextFactory contexts)
      : gpuNum_(gpuNum == 1 ? 1 : 0), thread_(true, false, show, std::move(contexts)) {
    thread_.setGpuNum(gpuNum_);
  }

  void Start() override { thread_.Start(); }
  void setClearColor(const engine::TVector3& color) override { thread_.setClearColor(color); }
  void setScreenSize(int width, int height) override {
    thread_.mScreenWidth = width;
    thread_.mScreenHeight = height;
  }
  void Play() override { thread_.Play(); }
  bool Stop() override { return thread_.Stop(); }
  bool StopAll() override { return thread_.StopAll(); }
  void JustStop() override { thread_.JustStop(); }
  void CanPlayFrames() override { thread_.CanPlayFrames(); }
  void renderOneFrameAndStop() override { thread_.renderOneFrameAndStop(); }
  bool renderOneFrameAndWait() override { return thread_.renderOneFrameAndWait(); }
  bool isStopped() const override { return thread_.isStopped(); }
  bool allPicturesLoaded() const override { return thread_.mWasAllLoaded.load(); }
  bool saveFrame(raster::Bitmap32* Bitmap32) override { return thread_.saveFrame(Bitmap32); }
  void setSwapBufferEnabled(int value) override { thread_.mSwapBufferEnabled.store(value); }
  int swapBufferEnabled() const override { return thread_.mSwapBufferEnabled.load(); }
  // Its own slot only: the editor's thread closing must leave the main
  // preview's pictures alone.
  bool releaseResources() override { return engine::ReleaseGpuSlotResources(&thread_, gpuNum_); }
  void Resize(int width, int height) override { thread_.Resize(width, height); }
  bool Close() override {
    thread_.CanPlayFrames();
    const bool released = thread_.Finished() || releaseResources();
    return thread_.Close() && released;
  }
  engine::TRenderViewport Viewport() const override { return thread_.Viewport(); }
  std::string GpuParameters() const override { return thread_.GpuParameters(); }
  void setStopFrames(int value) override { thread_.mStopFrames = value; }

 protected:
  int gpuNum_;
  engine::TRenderThread thread_;
};

// On a GL panel: the thread draws into the panel's native window.
class EngineRenderThread final : public EngineThreadCalls {
 public:
  EngineRenderThread(engine::TSlideContainer& show, controls::TPanelEngine3D& panel, int gpuNum)
      : EngineThreadCalls(show, gpuNum,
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
  return std::make_unique<EngineThreadCalls>(show, gpuNum, std::move(contexts));
}

}  // namespace zt::app
