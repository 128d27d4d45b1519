#pragma once
// The program's render threads: the engine's TRenderThread drawing into a GL
// panel widget of platform/gl/qt. Before a thread is made, a context is
// created once on the UI thread (no GL call is made with it) to learn whether
// this machine can give one at all.

#include <memory>
#include <string>

#include "app/preview/preview_render_thread.h"
#include "engine/show/render_loop.h"
#include "engine/show/render_thread.h"

namespace zt::app {

// The engine's render thread behind the preview's interface, drawing on the
// context its factory makes (the program's GL panel; a pbuffer in the
// benchmarks). Created suspended on GPU slot gpuNum.
class TEngineRenderThread : public IRenderThread {
 public:
  TEngineRenderThread(engine::TSlideContainer& show, int gpuNum, engine::TContextFactory factory);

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
  bool releaseResources() override;
  void Resize(int width, int height) override { thread_.Resize(width, height); }
  bool Close() override;
  engine::TRenderViewport Viewport() const override { return thread_.Viewport(); }
  std::string GpuParameters() const override { return thread_.GpuParameters(); }
  void setStopFrames(int value) override { thread_.mStopFrames = value; }

  engine::TRenderThread& engineThread() { return thread_; }

 protected:
  int gpuNum_;
  engine::TRenderThread thread_;
};

std::unique_ptr<RenderThreadFactory> makeEngineRenderThreadFactory();

// The engine's render thread of GPU slot gpuNum (created suspended) drawing
// into the contexts `contexts` makes, with no panel: for a drawable of the
// caller's own, such as an offscreen one.
std::unique_ptr<IRenderThread> makeEngineRenderThread(engine::TSlideContainer& show, int gpuNum,
                                                      engine::TContextFactory contexts);

// Whether an OpenGL context can be created on this display.
bool openGLAvailable();

}  // namespace zt::app
