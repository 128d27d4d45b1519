#pragma once
// A preview's render thread as its window sees it (the main preview's on
// GPU slot 0, the slide editor's on slot 1): the calls it makes and the fields it reads. The program's one draws through the
// engine's TRenderThread into a GL panel (engine_render_threads.h); tests give
// a recording one, so the controller's rules run without a GL context.
//
// A factory makes the panel widget the thread draws into and, later, the
// thread itself. A machine without OpenGL gets a plain panel and no thread;
// the factory then says why.

#include <atomic>
#include <memory>
#include <string>

#include "engine/gpu/vectors.h"
#include "engine/show/render_viewport.h"

class QWidget;

namespace zt::raster {
class Bitmap32;
}
namespace zt::engine {
class TSlideContainer;
}

namespace zt::app {

class IRenderThread {
 public:
  virtual ~IRenderThread() = default;

  virtual void Start() = 0;
  virtual void setClearColor(const engine::TVector3& color) = 0;
  virtual void setScreenSize(int width, int height) = 0;

  virtual void Play() = 0;
  virtual bool Stop() = 0;
  virtual bool StopAll() = 0;
  virtual void JustStop() = 0;
  virtual void CanPlayFrames() = 0;
  virtual void renderOneFrameAndStop() = 0;
  virtual bool renderOneFrameAndWait() = 0;
  virtual bool isStopped() const = 0;
  // Every picture of the last frame drawn was resident (mWasAllLoaded).
  virtual bool allPicturesLoaded() const = 0;
  // Draws the next frame that has every picture and copies it (opaque) into
  // *Bitmap32; false, the bitmap untouched, when no such frame came in time.
  // Leaves the loop paused.
  virtual bool saveFrame(raster::Bitmap32* Bitmap32) = 0;
  // The thread's mSwapBufferEnabled: 0 draws frames without presenting them
  // (the panel keeps its picture), 1 presents them.
  virtual void setSwapBufferEnabled(int value) = 0;
  virtual int swapBufferEnabled() const = 0;
  // Hands every picture and buffer of the thread's own GPU slot back through
  // the running loop (for slot 0 the first step of emptying the show); false
  // when that was not answered in time.
  virtual bool releaseResources() = 0;
  virtual void Resize(int width, int height) = 0;
  // Hands the slot's pictures and geometry back through the running loop,
  // then ends the loop and waits until the context is released.
  virtual bool Close() = 0;
  virtual engine::TRenderViewport Viewport() const = 0;
  virtual std::string GpuParameters() const = 0;
  virtual void setStopFrames(int value) = 0;
};

class RenderThreadFactory {
 public:
  virtual ~RenderThreadFactory() = default;
  // The widget a preview draws into, a child of parent.
  virtual QWidget* createPanel(QWidget* parent) = 0;
  // The render thread of GPU slot gpuNum (0 the main preview, 1 the slide
  // editor) on a panel this factory made, created suspended; null with a
  // reason when no OpenGL context can be made there.
  virtual std::unique_ptr<IRenderThread> create(engine::TSlideContainer& show, QWidget* panel, int gpuNum,
                                                std::string& error) = 0;
};

}  // namespace zt::app
