// The render thread's own side: start-up, the loop, one frame, shutdown.

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gpu_description.h"
#include "engine/show/render_loop.h"
#include "engine/show/slide_container.h"
#include "engine/pictures/texture_container_group.h"
#include "foundation/app_log.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {

namespace {

// A failure while the thread gives up its context. The window system's
// dialog title of such failures is the class name of the log line.
class TRenderShutdownError : public std::runtime_error, public NamedException {
 public:
  using std::runtime_error::runtime_error;
  std::string ClassName() const override { return "SHUTDOWN ERROR"; }
};

void step(int n) { AppLog().LogI("RenderThread Step " + std::to_string(n)); }


// Multisample requests tried in turn when the show asks for antialiasing.
constexpr int kMostSamples = 6;

}  // namespace

// The call runs inside the try block, so an exception is logged here and only the false result
// tells the caller. Most callers ignore that result and carry on with the values they had before
// the call.
bool TRenderLoop::Guarded(const char* where, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    AppLog().LogE(e);
  } catch (...) {
    AppLog().LogE(std::runtime_error(std::string("RenderThread: an unknown exception ") + where));
  }
  return false;
}

// The pointer is null while no timer is registered for the slot, so callers test it before use.
TMyTimer* TRenderLoop::Clock() const {
  const int slot = mGpuNum.load();
  return GpuTimers[std::size_t(slot)].load();
}

// Shutdown runs after a failed start-up too, because waiting callers depend on the flags it sets.
// startUpFailed_ is stored before that, so whoever sees finished_ also sees why the thread ended.
void TRenderLoop::Execute() {
  MarkRenderLoopThread();
  bool ready = false;
  Guarded("during start-up", [&] { ready = StartUp(); });
  if (ready) {
    Loop();
  } else {
    startUpFailed_.store(true);
  }
  Shutdown();
}

bool TRenderLoop::StartUp() {
  const int slot = mGpuNum.load();
  step(1);
  mBeginCreate.store(1);
  if (!CreateRenderContext()) return false;
  // From here on Shutdown lets the show release its resources. Without this flag it skips that
  // step, since no context would be current for it.
  contextReady_ = true;

  step(2);
  const TGpuFacts facts = graphics_->readFacts(mScreenWidth.load(), mScreenHeight.load());
  {
    TLockGuard lock(settingsLock_);
    mGpuParameters = GpuDescription(facts);
    extensions_ = facts.extensions;
  }

  step(3);
  if (!graphics_->loadExtensions(*provider_)) return false;
  InitGlState();
  // Nobody told the thread the panel's size yet: the whole drawable.
  const TRenderViewport view = Viewport();
  // The test uses the window size, not the viewport. If the UI thread called Resize before this
  // point, its size is kept.
  if (view.windowWidth == 0 && view.windowHeight == 0) {
    const gl::DrawableSize size = provider_->drawableSize();
    Resize(size.width, size.height);
  }

  step(4);
  mLastTime.store(0);
  // The main preview's clock stands still while the first slides load and
  // runs on afterwards if it ran; a Play or Pause pressed meanwhile stands
  // instead.
  TMyTimer* clock = Clock();
  TMyTimer::THold held;
  if (slot == 0 && clock != nullptr) held = clock->StopAndHold();

  step(5);
  if (slot == 0) WaitForSlide(0);
  step(6);
  if (slot == 0) WaitForSlide(1);

  step(7);
  // One frame is attempted before mWasCreate is set, so whoever waits in waitUntilCreated returns
  // after the first drawing attempt. A failure in that frame is logged and does not fail the
  // start-up.
  GuardedFrame();
  if (slot == 0 && clock != nullptr) clock->ResumeHeld(held);

  RestartTiming();
  step(8);
  // Close may set its flags between this test and the store, which leaves mRender at 1. The loop
  // therefore tests Closing() as well and still ends.
  if (!Closing()) mRender.store(1);
  mWasCreate.store(1);
  step(9);
  return true;
}

// With antialiasing the requests run 6, 5, down to 1, then 0, and the first context that can be
// created wins. With a HandOverContext factory the request for 6 takes the one provider. If its
// create() fails, the later requests get null and the log line carries the error kept from that
// first try.
bool TRenderLoop::CreateRenderContext() {
  if (!factory_) {
    AppLog().LogE(std::runtime_error("RenderThread: no context factory"));
    return false;
  }
  std::string error;
  if (show_->Antialiasing()) {
    for (int samples = kMostSamples; samples >= 1 && !provider_; --samples) {
      std::unique_ptr<gl::ContextProvider> candidate = factory_(samples);
      if (!candidate) continue;
      const gl::Status created = candidate->create();
      if (created.ok()) {
        provider_ = std::move(candidate);
        contextSamples_.store(samples);
      } else {
        error = created.message;
        candidate->destroy();
      }
    }
  }
  if (!provider_) {
    std::unique_ptr<gl::ContextProvider> candidate = factory_(0);
    if (!candidate) {
      AppLog().LogE(std::runtime_error("RenderThread: no context" + (error.empty() ? "" : ": " + error)));
      return false;
    }
    const gl::Status created = candidate->create();
    if (!created.ok()) {
      error = created.message;
      candidate->destroy();
      // Kept so that it is destroyed with the thread object, as the window
      // backend expects.
      provider_ = std::move(candidate);
      AppLog().LogE(std::runtime_error("RenderThread: the context could not be made: " + error));
      return false;
    }
    provider_ = std::move(candidate);
  }
  // Vertical sync where the drawable offers it; the frame limiter otherwise,
  // so a refused interval changes nothing.
  (void)provider_->setSwapInterval(1);
  return true;
}

// Runs with the context current and the extensions loaded. It prepares every slot, not just this
// thread's own, and skips slots that are empty.
void TRenderLoop::InitGlState() {
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    if (TGeometryContainer* geometry = GeometryContainers[std::size_t(slot)].load()) geometry->Init();
    if (const std::shared_ptr<TTextureContainerGroup> textures = TEXTURES[std::size_t(slot)]) {
      textures->Init(FVideoMode);
    }
  }
  graphics_->initState();
}

bool TRenderLoop::WaitForSlide(int num) {
  const int slot = mGpuNum.load();
  std::chrono::nanoseconds limit;
  {
    // The limit is copied so that settingsLock_ is not held during a wait that may last many
    // seconds.
    TLockGuard lock(settingsLock_);
    limit = limits_.startSlideWait;
  }
  const auto loaded = [&] {
    if (Closing()) return true;
    // A slide the show does not have, or one whose check fails, has nothing
    // to wait for.
    bool done = true;
    Guarded("while a slide was loading", [&] {
      TRenderShowLock lock(*show_);
      if (num < show_->Count()) done = show_->wasLoad(0, num, slot);
    });
    return done;
  };
  // The managers' frame is handed to the wait because the loop, which otherwise calls it, has not
  // begun yet. A timeout is only logged: StartUp ignores the result and goes on with the pictures
  // it has.
  const bool done = WaitWithLimit(loaded, kStartSlideStep, limit, clock_, [this] { ManagersFrame(); });
  if (!done) {
    AppLog().LogW("RenderThread: the pictures of slide " + std::to_string(num) + " were not loaded within " +
                  std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()) + " ms");
  }
  return done;
}

void TRenderLoop::Loop() {
  while (mRender.load() == 1 && !Closing()) {
    {
      // The count is taken before any control flag is read. A control call that arrives later in
      // the pass changes wakeCount_, so WaitWhilePaused returns at once instead of sleeping
      // through it.
      std::lock_guard lock(wakeLock_);
      seenWake_ = wakeCount_;
    }
    int asked = kOneFrameAsked;
    // Taking the request clears the pause so that a paused loop draws. It also clears
    // mWasAllLoaded, so that a frame drawn before the request cannot count as its answer.
    if (mRenderOneFrameAndStop.compare_exchange_strong(asked, kOneFrameServing)) {
      mPause.store(0);
      mWasAllLoaded.store(false);
    }

    bool drew = false;
    if (mPause.load() != 0) {
      mWasStopped.store(1);
      WaitWhilePaused();
      // Time spent paused must not enter the frame rate or the step from one frame to the next.
      RestartTiming();
    } else {
      if (mBeginRenderFrame.load() == 1) {
        mEndRenderFrame.store(kWholeFrameBegun);
        mBeginRenderFrame.store(0);
      }
      pausedPolls_ = 0;
      MeasureFrameRate();
      GuardedFrame();
      int started = kWholeFrameBegun;
      // The exchange succeeds only if the value is still kWholeFrameBegun. If waitRenderOneFrame
      // reset it while this frame was being drawn, the frame began before that request and must
      // not answer it.
      if (mWasAllLoaded.load()) mEndRenderFrame.compare_exchange_strong(started, kWholeFrameDone);
      mFpsCalc.fetch_add(1);
      drew = true;
    }

    ManagersFrame();

    if (mWasAllLoaded.load() && mRenderOneFrameAndStop.load() == kOneFrameServing) {
      // The pause first: whoever sees the request served sees the pause.
      mPause.store(1);
      // The exchange also fails when Play has dropped the request in the meantime, and clearing
      // the pause is right for that case too.
      int serving = kOneFrameServing;
      if (!mRenderOneFrameAndStop.compare_exchange_strong(serving, kOneFrameNone)) {
        // A new request came meanwhile: the next pass serves it.
        mPause.store(0);
      }
    }

    if (FVideoMode && mSaveVideo.load() == 0 && !FinishCalled.load()) {
      // Set before the handler runs, so later passes do not raise the event again. The handler is
      // copied and called outside settingsLock_, which lets it call the setters that take this
      // lock.
      FinishCalled.store(true);
      TNotifyEvent handler;
      {
        TLockGuard lock(settingsLock_);
        handler = OnFinishEvent;
      }
      if (handler) RaiseEvent(handler);
    }

    if (drew) ApplyFrameLimit();
  }
}

// Without wake-ups, passes 1 to 19 wait 50 ms each, and from the 20th on, after about 0.95 s, each
// waits 500 ms. The counter stops at 20 and goes back to 0 only when a frame is drawn.
void TRenderLoop::WaitWhilePaused() {
  if (pausedPolls_ < kRestAfterPausedPolls) ++pausedPolls_;
  std::unique_lock lock(wakeLock_);
  wake_.wait_for(lock, pausedPolls_ < kRestAfterPausedPolls ? kPausedPoll : kPausedRest,
                 [this] { return wakeCount_ != seenWake_; });
}

void TRenderLoop::RestartTiming() {
  TMyTimer* clock = Clock();
  mLastTime.store(clock != nullptr ? clock->Get() : 0.0);
  mVelocity.store(1.0 / 60);
  mFpsCalc.store(0);
  mFpsCalcNext.store(30);
  mFpsTimer.Stop();
  mFpsTimer.Play();
  limiter_.reset();
}

// Counts the frames finished since the last measurement. For example, 30 frames in 0.4 s give 75
// fps and a velocity of 0.0133 s per frame. The count restarts at 0 while the threshold grows by
// 20, so the windows are 30, 50, 70 frames long until the timing is restarted.
void TRenderLoop::MeasureFrameRate() {
  const double e = mFpsTimer.Get();
  const int frames = mFpsCalc.load();
  if (frames < mFpsCalcNext.load()) return;
  if (e > 0 && frames > 0) {
    const double fps = frames / e;
    mRealFps.store(fps);
    mVelocity.store(e / frames);
    mFps.store(std::nearbyint(fps));
  }
  mFpsCalcNext.fetch_add(20);
  mFpsCalc.store(0);
  mFpsTimer.Stop();
  mFpsTimer.Play();
}

void TRenderLoop::ApplyFrameLimit() {
  const double fps = frameLimit_.load();
  // Export frames are not paced, so an export runs as fast as its pictures arrive.
  if (exportFrame_ || fps <= 0 || provider_->hasVerticalSync()) return;
  if (limiter_.targetFps() != fps) limiter_.setTargetFps(fps);
  limiter_.frameDone();
}

void TRenderLoop::ManagersFrame() {
  if (mStopFrames.load() == 1) return;
  const std::size_t slot = std::size_t(mGpuNum.load());
  Guarded("in the managers' frame", [&] {
    // The local shared_ptr keeps the texture group alive during Frame, even if the slot is given
    // another group meanwhile. An exception here skips the geometry for this pass.
    if (const std::shared_ptr<TTextureContainerGroup> textures = TEXTURES[slot]) textures->Frame();
    if (TGeometryContainer* geometry = GeometryContainers[slot].load()) geometry->Frame();
  });
}

// A failed frame clears mWasAllLoaded, so it serves neither a one-frame request nor a whole-frame
// wait. The loop goes on and tries again on its next pass.
void TRenderLoop::GuardedFrame() {
  try {
    RenderFrame();
    lastFrameError_.clear();
  } catch (const std::exception& e) {
    NoteFrameError(ExceptionClassName(e), e.what());
    graphics_->recoverState();
    mWasAllLoaded.store(false);
  } catch (...) {
    NoteFrameError("unknown", "an exception of an unknown type");
    graphics_->recoverState();
    mWasAllLoaded.store(false);
  }
}

void TRenderLoop::NoteFrameError(const std::string& cls, const std::string& message) {
  const std::string text = cls + " - " + message;
  // A frame that fails the same way on every pass is logged once.
  if (text != lastFrameError_) AppLog().WriteLine("E: " + text);
  // Only the last text is kept, and a good frame clears it. The same error is therefore logged
  // again if it returns after a good frame.
  lastFrameError_ = text;
}

void TRenderLoop::RenderFrame() {
  exportFrame_ = false;
  if (mSaveVideo.load() == 1) {
    exportFrame_ = true;
    RenderVideo();
    return;
  }
  const int slot = mGpuNum.load();

  // The frame time: a running clock is followed by whole measured frame
  // steps; seeks, stops and the exact mode snap it to the clock.
  TMyTimer* clock = Clock();
  const double t = clock != nullptr ? clock->Get() : 0.0;
  double last = mLastTime.load();
  // Adding the measured step keeps motion even when clock readings jitter. With a last time of 2.0
  // and a velocity of 0.0125 the frame is drawn for 2.0125, even if the clock reads 2.015.
  if (mVelocity.load() != 0) {
    if (clock == nullptr || clock->isPause()) {
      last = t;
    } else {
      last += mVelocity.load();
    }
    if (clock != nullptr && clock->wasSetTime()) last = t;
  } else {
    last = t;
  }
  if (show_->TimeExactly()) last = t;
  mLastTime.store(last);

  TVector3 clear;
  {
    TLockGuard lock(settingsLock_);
    clear = mClearColor;
  }
  TRenderViewport view;
  bool resized = false;
  {
    // Resize writes the view and the flag under this lock, so a resize seen here comes with its
    // own view.
    TLockGuard lock(viewLock_);
    view = view_;
    resized = mWasResize.exchange(0) == 1;
  }

  if (view.height == 0) view.height = 1;
  if (view.width == 0) view.width = 1;
  graphics_->beginFrame(TFrameSetUp{clear, view.x, view.y, view.width, view.height});

  // Read once per frame. A grab asked for after this point has no buffer prepared yet, so it waits
  // for the next frame.
  const bool grabbing = mSaveFrame.load() == 1;
  if (grabbing) {
    TLockGuard lock(grabLock_);
    mVideoImage.mWidth = std::uint32_t(view.width);
    mVideoImage.mHeight = std::uint32_t(view.height);
    mVideoImage.mColorNum = 4;
    mVideoImage.mBytes.assign(mVideoImage.levelBytes(mVideoImage.mWidth, mVideoImage.mHeight), 0);
  }

  if (resized) show_->resize(view.x, view.y, view.width, view.height, view.windowWidth, view.windowHeight);

  const bool loaded = show_->render(slot, last, slot);
  mWasAllLoaded.store(loaded);

  // While pictures are missing, mSaveFrame stays 1 and the next frame tries again. The pixels are
  // read before swapBuffers, because the back buffer's content is undefined after a swap.
  if (grabbing && loaded) {
    TLockGuard lock(grabLock_);
    graphics_->readPixels(view.x, view.y, view.width, view.height, mVideoImage.mBytes.data());
    mVideoImage.saveAsBitmap(0, 0, mVideoImage.mWidth, mVideoImage.mHeight);
    mSaveFrame.store(0);
  }

  graphics_->flush();
  if (mSwapBufferEnabled.load() != 0) {
    if (const gl::Status swapped = provider_->swapBuffers(); swapped.ok()) {
      swapFailed_ = false;
    } else if (!swapFailed_) {
      swapFailed_ = true;
      AppLog().LogW("RenderThread: the frame could not be shown (" + swapped.message + ")");
    }
  }
  framesDrawn_.fetch_add(1);
}

// Without a synchronizer the handler runs on the render thread itself, where a call to Close only
// sets the flags and returns false.
void TRenderLoop::RaiseEvent(const std::function<void()>& call) {
  TSynchronizer synchronizer;
  {
    TLockGuard lock(settingsLock_);
    synchronizer = synchronizer_;
  }
  Guarded("in an event handler", [&] {
    if (synchronizer) {
      synchronizer(call);
    } else {
      call();
    }
  });
}

void TRenderLoop::Shutdown() {
  try {
    step(10);
    if (contextReady_) {
      // The show must release its resources while the context is still current, so this comes
      // before Release.
      Guarded("while the show released its resources", [this] { show_->Release(); });
    }
    Release();
  } catch (...) {
    // Nothing may leave the thread; the flags below are set whatever happened.
  }
  finished_.store(true);
  // Stored last because Close waits for this flag and then joins the thread.
  mWasReleased.store(1);
}

void TRenderLoop::Release() {
  if (contextReady_) {
    Guarded("while the export frame buffer was freed", [this] { graphics_->freeExportTarget(); });
  }
  contextReady_ = false;
  if (!provider_) return;
  // Each step has its own try block, so a failure to give up the context does not keep it from
  // being destroyed. The provider object itself stays until the loop is destroyed.
  try {
    provider_->doneCurrent();
  } catch (...) {
    AppLog().LogE(TRenderShutdownError("Release Of DC And RC Failed."));
  }
  try {
    provider_->destroy();
  } catch (...) {
    AppLog().LogE(TRenderShutdownError("Release Rendering Context Failed."));
  }
  // A drawable that still has a size was not given back.
  if (provider_->drawableSize() != gl::DrawableSize{}) {
    AppLog().LogE(TRenderShutdownError("Release Device Context Failed."));
  }
}

}  // namespace zt::engine
