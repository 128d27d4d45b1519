#pragma once
// The renderer of one GL panel: a thread of its own that owns the panel's
// context, makes every GL call of its GPU slot and draws the show frame after
// frame at the time of its slot's playback clock. Slot 0 is the main preview,
// slot 1 the slide editor.
//
// The UI thread controls it only through atomic flags that the loop polls:
// pause and resume, one frame and stop, a wait for one whole frame, a frame
// grab, resize, and close. Each loop pass also gives the slot's texture
// manager and geometry container their per-frame turn (uploads, deferred
// releases), while paused too, unless mStopFrames is 1.
//
// Start-up, on the thread, each step logged as "RenderThread Step 1" to
// "RenderThread Step 9": the context (multisampled when the show asks for
// antialiasing), the GPU description, the first GL state and both slots'
// managers, the clock (stopped on slot 0), on slot 0 the waits for the first
// two slides' pictures, one frame, then the loop. "RenderThread Step 10" ends
// it; the show's and the thread's own GL resources are released and
// mWasReleased is set, whatever happened before.
//
// Every wait has a time limit on an injectable clock and logs a warning when
// it runs out. An exception inside a frame is logged ("E: " + class + " - " +
// message) and the loop goes on. The thread never shows anything to the
// user: shutdown failures go to the log as well.
//
// The graphics calls of the loop around the show's own drawing go through a
// frame-graphics object (frame_graphics.h), OpenGL unless the creator gives
// another; tests run the loop on a recording one.
//
// Where the drawable does not wait for the display (no vertical sync), a
// frame limiter keeps the loop near 60 frames a second; SetFrameLimit(0)
// switches it off (benchmarks).
//
// The video-export path draws export frames of a given size into an
// off-screen frame buffer at evenly spaced show times and hands each to
// OnVideoFrameEvent; a renderer made in video mode raises OnFinishEvent once
// when no export runs.
//
// The thread holds its state (the loop, the context provider, the frame
// graphics, the show adapter of a show container) together with this object:
// a thread that does not end within Close's limit when this object goes is
// detached with a log line and frees that state as it ends. The show itself,
// the clocks and the managers are the caller's and must outlive it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/show/render_loop.h"

namespace zt::engine {

class TRenderThread : public TRenderThreadConstants {
 public:
  // The thread starts at once unless CreateSuspended (then Start starts it).
  // AVideoMode switches the texture managers to video mode and the finish
  // event on. The show and the factory must outlive the thread. `clock` times
  // every wait, on both sides; `fpsTicks` drives the frame-rate stopwatch.
  TRenderThread(bool CreateSuspended, bool AVideoMode, TRenderShow& show, TContextFactory factory,
                TWaitClock clock = SteadyWaitClock(),
                std::shared_ptr<const TTickSource> fpsTicks = SteadyTickSource());
  // The same for the show container (the usual show: the process's
  // SlideShow).
  TRenderThread(bool CreateSuspended, bool AVideoMode, TSlideContainer& show, TContextFactory factory,
                TWaitClock clock = SteadyWaitClock(),
                std::shared_ptr<const TTickSource> fpsTicks = SteadyTickSource());
  // Closes a running thread (within its limit) and joins it; a thread that
  // did not end in time is detached (see above).
  ~TRenderThread();
  TRenderThread(const TRenderThread&) = delete;
  TRenderThread& operator=(const TRenderThread&) = delete;

  // ---- Set-up by the creator, before Start.
  void Start() { loop_->Start(); }
  void setClearColor(const TVector3& color) { loop_->setClearColor(color); }
  // 0 or 1; other values count as 0.
  void setGpuNum(int aGpuNum) { loop_->setGpuNum(aGpuNum); }
  int getGpuNum() const { return loop_->getGpuNum(); }
  void SetLimits(const TRenderThreadLimits& limits) { loop_->SetLimits(limits); }
  // The frame rate the loop keeps to where the drawable has no vertical
  // sync; 0 draws as fast as it can. Any time.
  void SetFrameLimit(double fps) { loop_->SetFrameLimit(fps); }
  void SetOnVideoFrameEvent(TOnVideoFrameEvent handler) { loop_->SetOnVideoFrameEvent(std::move(handler)); }
  void SetOnFinishEvent(TNotifyEvent handler) { loop_->SetOnFinishEvent(std::move(handler)); }
  // How events reach the UI thread; without one they are raised on the
  // render thread.
  void SetSynchronizer(TSynchronizer synchronizer) { loop_->SetSynchronizer(std::move(synchronizer)); }
  // The graphics calls around the show's drawing (OpenGL unless set).
  void SetFrameGraphics(std::shared_ptr<TFrameGraphics> graphics) { loop_->SetFrameGraphics(std::move(graphics)); }

 private:
  // Declared before the fields below that refer into it.
  std::shared_ptr<TRenderLoop> loop_;

 public:
  // The desktop size, printed in the GPU description.
  std::atomic<int>& mScreenWidth;
  std::atomic<int>& mScreenHeight;

  // ---- Control from the UI thread.
  // Asks for frames until one has every picture resident, then a pause.
  void renderOneFrameAndStop() { loop_->renderOneFrameAndStop(); }
  // The same, then waits (10 ms polls, at most the limit's number of them)
  // while the request is pending; true when it was served. The caller must
  // not hold the show's lock.
  bool renderOneFrameAndWait() { return loop_->renderOneFrameAndWait(); }
  // Pauses and waits until the loop has seen the pause or somebody
  // unpaused; false when the limit ran out.
  bool Stop() { return loop_->Stop(); }
  // Pauses without waiting.
  void JustStop() { loop_->JustStop(); }
  // Suspends the managers' per-frame work, then Stop.
  bool StopAll() { return loop_->StopAll(); }
  // Lets the managers' per-frame work run again.
  void CanPlayFrames() { loop_->CanPlayFrames(); }
  // Waits for a whole frame, Stop, then resumes with the frame timing
  // started afresh; during the start-up it waits for nothing. A one-frame
  // request not yet served is dropped.
  void Play() { loop_->Play(); }
  // When not paused, waits for a frame that begins after the call and has
  // every picture resident, or for a pause; false when the limit ran out.
  bool waitRenderOneFrame() { return loop_->waitRenderOneFrame(); }
  bool isStopped() const { return loop_->isStopped(); }
  // The panel's drawable size in pixels (physical pixels on a scaled
  // screen): letter-boxes the show's aspect into it. A change of at most one
  // pixel in each direction from the last window size keeps the layout,
  // unless the show's aspect changed since.
  void Resize(int aWidth, int aHeight) { loop_->Resize(aWidth, aHeight); }
  // Grabs the next fully loaded frame's viewport into *Bitmap32 with opaque
  // alpha; leaves the renderer paused. Nothing for null; false, the bitmap
  // untouched, when the frame did not come in time.
  bool saveFrame(raster::Bitmap32* Bitmap32) { return loop_->saveFrame(Bitmap32); }
  // Ends the loop and waits until the thread reports its context released;
  // false when the limit ran out. The thread is joined when it ended.
  bool Close() { return loop_->Close(); }
  // Waits until the start-up is complete; false when the limit ran out, the
  // start-up failed or the thread was never started.
  bool waitUntilCreated() { return loop_->waitUntilCreated(); }
  double getFPS() const { return loop_->getFPS(); }
  // Whether the name is a word of the GL extension string of the thread's
  // context (read at start-up; false before).
  bool isExtensionSupported(const std::string& extension) const { return loop_->isExtensionSupported(extension); }
  // The GPU description built at start-up (empty before).
  std::string GpuParameters() const { return loop_->GpuParameters(); }
  // The viewport and window size as Resize left them.
  TRenderViewport Viewport() const { return loop_->Viewport(); }
  // Frames drawn since start-up (the loop's own count, export frames
  // included).
  std::uint64_t FramesDrawn() const { return loop_->FramesDrawn(); }
  // The number of samples per pixel the context was asked for (0: none).
  int ContextSamples() const { return loop_->ContextSamples(); }
  // The thread has ended (start-up failed or the loop closed).
  bool Finished() const { return loop_->Finished(); }

  // ---- Video export (the export frames are drawn off-screen).
  // Starts an export: stops one that runs, draws the show in a viewport of
  // screenWidth x screenHeight (at most kVideoWindowSize per side) and hands
  // its width x height part to OnVideoFrameEvent for show length x rate
  // (rounded) frames, frame n at show time n x length / count.
  void saveVideo(int screenWidth, int screenHeight, int width, int height, float numFramesPerSec) {
    loop_->saveVideo(screenWidth, screenHeight, width, height, numFramesPerSec);
  }
  void StopVideoRender() { loop_->StopVideoRender(); }
  // An export runs.
  bool doSaveVideo() const { return loop_->doSaveVideo(); }
  int VideoFramesDelivered() const { return loop_->VideoFramesDelivered(); }
  int VideoFrameCount() const { return loop_->VideoFrameCount(); }

  // ---- Control flags, readable by anyone (the UI writes them through the
  // calls above).
  std::atomic<int>& mBeginCreate;
  std::atomic<int>& mStopFrames;
  std::atomic<int>& mSaveFrame;
  std::atomic<int>& mItSaveFrame;
  std::atomic<int>& mWasCreate;
  std::atomic<int>& mRenderOneFrameAndStop;
  std::atomic<int>& mBeginRenderFrame;
  std::atomic<int>& mEndRenderFrame;
  std::atomic<int>& mWasResize;
  std::atomic<int>& mWasReleased;
  std::atomic<int>& mRender;
  std::atomic<int>& mPause;
  std::atomic<int>& mWasStopped;
  std::atomic<int>& mSaveVideo;
  std::atomic<bool>& mWasAllLoaded;
  // 0: frames are drawn but not presented; 1 (the start): presented.
  std::atomic<int>& mSwapBufferEnabled;

 private:
  TRenderThread(std::shared_ptr<TRenderLoop> loop, bool CreateSuspended);
};

}  // namespace zt::engine
