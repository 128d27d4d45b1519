// The render loop: construction and the calls of the UI thread. The
// thread's own side is in render_loop.cpp, the export in
// render_loop_video.cpp.

#include "engine/show/render_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/base/numeric.h"
#include "engine/base/show_lock_state.h"
#include "foundation/app_log.h"
#include "platform/gl/gl_entry_points.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {

namespace {

// The cast drops fractions, so a limit below one millisecond is printed as 0.
std::string milliseconds(std::chrono::nanoseconds d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

// A std::function must be copyable and a unique_ptr is not, so the provider sits in a shared
// holder and all copies of the factory share it. Moving it out leaves null behind, which is what
// later calls return. If nobody calls the factory, the provider is destroyed with its last copy.
TContextFactory HandOverContext(std::unique_ptr<gl::ContextProvider> provider) {
  struct Holder {
    std::mutex lock;
    std::unique_ptr<gl::ContextProvider> provider;
  };
  auto holder = std::make_shared<Holder>();
  holder->provider = std::move(provider);
  return [holder](int) {
    std::lock_guard lock(holder->lock);
    return std::move(holder->provider);
  };
}

// An owned show takes precedence over the plain pointer. show_ is initialised from ownedShow_, so
// ownedShow_ must stay declared before it in the class. The clock's two functions are filled in
// separately, so a caller may supply just one of them.
TRenderLoop::TRenderLoop(std::unique_ptr<TRenderShow> owned, TRenderShow* show, bool AVideoMode,
                         TContextFactory factory, TWaitClock clock, std::shared_ptr<const TTickSource> fpsTicks)
    : ownedShow_(std::move(owned)),
      show_(ownedShow_ ? ownedShow_.get() : show),
      factory_(std::move(factory)),
      clock_(std::move(clock)),
      graphics_(MakeOpenGLFrameGraphics()),
      FVideoMode(AVideoMode),
      mFpsTimer(fpsTicks ? std::move(fpsTicks) : SteadyTickSource()),
      Frame(std::make_unique<raster::Bitmap32>()) {
  if (!clock_.now || !clock_.sleep) {
    const TWaitClock steady = SteadyWaitClock();
    if (!clock_.now) clock_.now = steady.now;
    if (!clock_.sleep) clock_.sleep = steady.sleep;
  }
}

void TRenderLoop::EndThread() {
  // A successful Close has already joined the thread, and the next test then returns. Close is
  // skipped when the thread has ended by itself, for instance after a failed start-up, and the
  // join happens below.
  if (started_.load() && !finished_.load()) Close();
  if (!thread_.joinable()) return;
  if (finished_.load() && std::this_thread::get_id() != thread_.get_id()) {
    // The thread set its last flag: the join is short.
    thread_.join();
    return;
  }
  // The thread still runs (a driver call that does not come back, a frame
  // that never ends): waiting here could hang the program's exit. It holds
  // this loop and frees it as it ends.
  AppLog().LogW("RenderThread: the thread did not stop in time and is left to end on its own");
  // Also reached when the render thread itself makes this call, since it cannot join itself.
  // Detaching matters for the destructor too: destroying a std::thread that is still joinable
  // terminates the program.
  thread_.detach();
}

void TRenderLoop::Start() {
  // The exchange lets a loop be started once in its life; later calls do nothing.
  if (started_.exchange(true)) return;
  // The thread's own shared_ptr keeps the loop alive until Execute returns. The loop must
  // therefore already be owned by a shared_ptr, or shared_from_this throws.
  thread_ = std::thread([self = shared_from_this()] { self->Execute(); });
}

void TRenderLoop::setClearColor(const TVector3& color) {
  TLockGuard lock(settingsLock_);
  mClearColor = color;
}

void TRenderLoop::setGpuNum(int aGpuNum) { mGpuNum.store(aGpuNum == 1 ? 1 : 0); }

void TRenderLoop::SetLimits(const TRenderThreadLimits& limits) {
  TLockGuard lock(settingsLock_);
  // Each wait copies its limit as it begins, so a change applies to later waits and not to one in
  // progress.
  limits_ = limits;
}

// Negative, infinite and NaN rates become 0, which ApplyFrameLimit takes as no limit.
void TRenderLoop::SetFrameLimit(double fps) { frameLimit_.store(std::isfinite(fps) && fps > 0 ? fps : 0.0); }

void TRenderLoop::SetOnVideoFrameEvent(TOnVideoFrameEvent handler) {
  TLockGuard lock(settingsLock_);
  OnVideoFrameEvent = std::move(handler);
}

void TRenderLoop::SetOnFinishEvent(TNotifyEvent handler) {
  TLockGuard lock(settingsLock_);
  OnFinishEvent = std::move(handler);
}

void TRenderLoop::SetSynchronizer(TSynchronizer synchronizer) {
  TLockGuard lock(settingsLock_);
  synchronizer_ = std::move(synchronizer);
}

void TRenderLoop::SetFrameGraphics(std::shared_ptr<TFrameGraphics> graphics) {
  // The render thread uses graphics_ without a lock, so it must not be replaced once the thread
  // has started. Null keeps the present one.
  if (graphics && !started_.load()) graphics_ = std::move(graphics);
}

// The count remembers a wake-up that comes while nobody waits. If a pass began with the count at 7
// and this makes it 8 before the loop waits, the wait's condition already holds and it returns at
// once.
void TRenderLoop::Wake() {
  {
    std::lock_guard lock(wakeLock_);
    ++wakeCount_;
  }
  wake_.notify_all();
}

// ---------------------------------------------------------------------------
// Control from the UI thread

void TRenderLoop::renderOneFrameAndStop() {
  // This also overwrites a request being served. The loop's exchange from serving to none then
  // fails, and the new request gets a frame of its own.
  mRenderOneFrameAndStop.store(kOneFrameAsked);
  Wake();
}

bool TRenderLoop::renderOneFrameAndWait() {
  if (ShowLockHeldByThisThread()) {
    // The frame needs the show's lock: it could never come.
    AppLog().LogW("RenderThread: one frame asked for while the show is locked by the caller");
    return false;
  }
  int polls = 0;
  {
    TLockGuard lock(settingsLock_);
    polls = limits_.oneFramePolls;
  }
  renderOneFrameAndStop();
  const auto served = [this] { return mRenderOneFrameAndStop.load() == kOneFrameNone; };
  // With the default limits this is 400 polls of 10 ms, about 4 s. The check after the loop
  // catches a request served during the last sleep or just before the thread ended.
  for (int i = 0; i < polls; ++i) {
    if (served()) return true;
    if (finished_.load()) break;
    clock_.sleep(kOneFrameStep);
  }
  if (served()) return true;
  AppLog().LogW("RenderThread: no fully loaded frame within " + std::to_string(polls) + " polls");
  return false;
}

bool TRenderLoop::Stop() {
  mPause.store(1);
  // The loop must report the pause anew, even if it was paused before. Wake brings that pass now,
  // where a resting loop might otherwise take up to 500 ms.
  mWasStopped.store(0);
  Wake();
  // With no loop running there is nothing to wait for. Before Start the pause stays set, and the
  // loop finds it on its first pass.
  if (!started_.load() || finished_.load()) return true;
  std::chrono::nanoseconds limit;
  {
    TLockGuard lock(settingsLock_);
    limit = limits_.stopWait;
  }
  const bool done = WaitWithLimit(
      [this] { return mWasStopped.load() == 1 || mPause.load() == 0 || finished_.load(); }, kStopStep, limit,
      clock_);
  if (!done) AppLog().LogW("RenderThread: the loop did not pause within " + milliseconds(limit) + " ms");
  return done;
}

// No wake-up is needed: a drawing loop sees the pause on its next pass. isStopped answers false
// until the loop has reported the pause again.
void TRenderLoop::JustStop() {
  mPause.store(1);
  mWasStopped.store(0);
}

bool TRenderLoop::StopAll() {
  // Set before Stop so that, once the loop has reported the pause, no managers' frame runs or
  // begins until CanPlayFrames.
  mStopFrames.store(1);
  return Stop();
}

void TRenderLoop::CanPlayFrames() {
  mStopFrames.store(0);
  Wake();
}

void TRenderLoop::Play() {
  // Until the start-up is complete there is no loop to wait for: the loop
  // begins unpaused.
  if (mWasCreate.load() == 1) {
    waitRenderOneFrame();
    // Pausing first keeps the loop from drawing while the timing values below are replaced.
    Stop();
  }
  // A one-frame request still pending (a pause pressed just before) would
  // pause the loop again once served: the play is the later press.
  int asked = kOneFrameAsked;
  // The request may be asked for or already being served, so both states are tried. It is dropped
  // before mPause is cleared; a loop about to pause for it then finds its own exchange failing and
  // clears the pause.
  if (!mRenderOneFrameAndStop.compare_exchange_strong(asked, kOneFrameNone)) {
    int serving = kOneFrameServing;
    mRenderOneFrameAndStop.compare_exchange_strong(serving, kOneFrameNone);
  }
  mPause.store(0);
  mWasStopped.store(0);
  mLastTime.store(0);
  // The loop's RestartTiming, run as it leaves a pause, resets the frame timing but not the two
  // published rates, so they are reset here.
  mFps.store(60);
  mRealFps.store(60);
  mVelocity.store(1.0 / 60);
  mFpsCalc.store(0);
  mFpsCalcNext.store(30);
  Wake();
}

bool TRenderLoop::waitRenderOneFrame() {
  if (mPause.load() != 0 || !started_.load() || finished_.load()) return true;
  std::chrono::nanoseconds limit;
  {
    TLockGuard lock(settingsLock_);
    limit = limits_.wholeFrameWait;
  }
  // The end flag must be cleared before the request is raised. In the other order the loop could
  // mark a frame as begun and this store would wipe the mark, leaving the wait to run to its
  // limit.
  mEndRenderFrame.store(kWholeFrameWaiting);
  mBeginRenderFrame.store(1);
  const bool done = WaitWithLimit(
      [this] { return mEndRenderFrame.load() == kWholeFrameDone || mPause.load() != 0 || finished_.load(); }, kWholeFrameStep,
      limit, clock_);
  if (!done) {
    AppLog().LogW("RenderThread: no whole frame within " + milliseconds(limit) + " ms");
  }
  return done;
}

// Both flags are needed: a one-frame request clears mPause while mWasStopped still holds 1 from
// the earlier pause.
bool TRenderLoop::isStopped() const { return mWasStopped.load() == 1 && mPause.load() == 1; }

void TRenderLoop::Resize(int aWidth, int aHeight) {
  // Asked before viewLock_ is taken, so the show is not called under that lock.
  const double aspect = show_->GetAspect();
  TLockGuard lock(viewLock_);
  const long long dw = std::llabs(static_cast<long long>(aWidth) - view_.windowWidth);
  const long long dh = std::llabs(static_cast<long long>(aHeight) - view_.windowHeight);
  // From 800x600, a change to 801x599 keeps the layout and 802x600 makes a new one. The comparison
  // is with the last size laid out, so slow growth adds up: 801 is ignored, then 802 is two pixels
  // away and counts. The subtraction is done in long long so that extreme sizes cannot overflow.
  if (dw <= 1 && dh <= 1 && aspect == viewAspect_) return;
  view_ = LetterBox(aWidth, aHeight, aspect);
  viewAspect_ = aspect;
  mWasResize.store(1);
}

TRenderViewport TRenderLoop::Viewport() const {
  TLockGuard lock(viewLock_);
  return view_;
}

bool TRenderLoop::saveFrame(raster::Bitmap32* Bitmap32) {
  if (Bitmap32 == nullptr) return false;
  {
    TLockGuard lock(grabLock_);
    // Dropping the old picture keeps an earlier grab from being returned as this one.
    mVideoImage.Bitmap.reset();
  }
  // Set before the frame is requested, so the frame that serves the request already finds the grab
  // flag.
  mSaveFrame.store(1);
  mItSaveFrame.fetch_add(1);
  if (!renderOneFrameAndWait()) return false;
  TRenderShowLock showLock(*show_);
  TLockGuard lock(grabLock_);
  if (!mVideoImage.Bitmap) return false;
  *Bitmap32 = *mVideoImage.Bitmap;
  raster::Color32* pixels = Bitmap32->bits();
  const std::size_t count = std::size_t(Bitmap32->width()) * std::size_t(Bitmap32->height());
  // Sets the top byte and leaves the colour alone: 0x00336699 becomes 0xFF336699.
  for (std::size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
  return true;
}

bool TRenderLoop::Close() {
  // closing_ is not reset by the start-up, whereas mRender may be set back to 1 there, so a Close
  // during start-up still holds.
  closing_.store(true);
  mRender.store(0);
  Wake();
  if (!started_.load()) return true;
  if (std::this_thread::get_id() == thread_.get_id()) return false;  // the thread cannot wait for itself
  std::chrono::nanoseconds limit;
  {
    TLockGuard lock(settingsLock_);
    limit = limits_.closeWait;
  }
  const bool done = WaitWithLimit([this] { return mWasReleased.load() == 1; }, kCloseStep, limit, clock_);
  if (!done) {
    AppLog().LogW("RenderThread: the thread did not release its context within " + milliseconds(limit) + " ms");
    return false;
  }
  // The thread sets the flag as its last step: the join is short.
  if (thread_.joinable()) thread_.join();
  return true;
}

bool TRenderLoop::waitUntilCreated() {
  if (!started_.load()) return false;
  std::chrono::nanoseconds limit;
  {
    TLockGuard lock(settingsLock_);
    limit = limits_.createWait;
  }
  const bool done =
      WaitWithLimit([this] { return mWasCreate.load() == 1 || finished_.load(); }, kCreateStep, limit, clock_);
  if (!done) AppLog().LogW("RenderThread: the start-up did not end within " + milliseconds(limit) + " ms");
  // Both are tested because an exception late in StartUp can leave mWasCreate at 1 although the
  // start-up counts as failed.
  return mWasCreate.load() == 1 && !startUpFailed_.load();
}

bool TRenderLoop::isExtensionSupported(const std::string& extension) const {
  TLockGuard lock(settingsLock_);
  return gl::hasGlExtension(extensions_, extension);
}

std::string TRenderLoop::GpuParameters() const {
  TLockGuard lock(settingsLock_);
  return mGpuParameters;
}

// ---------------------------------------------------------------------------
// Video export, UI side

void TRenderLoop::saveVideo(int screenWidth, int screenHeight, int width, int height, float numFramesPerSec) {
  StopVideoRender();
  VideoJob job;
  job.screenWidth = std::clamp(screenWidth, 1, kVideoWindowSize);
  job.screenHeight = std::clamp(screenHeight, 1, kVideoWindowSize);
  // The screen size is clamped first, so the upper bound here is at least 1, as std::clamp
  // requires. A screen width of 3000 becomes 2048, and a width of 2500 is then cut to 2048 as
  // well.
  job.width = std::clamp(width, 1, job.screenWidth);
  job.height = std::clamp(height, 1, job.screenHeight);
  job.length = std::max(show_->AllTime(), 0.0);
  const double rate = std::isfinite(numFramesPerSec) && numFramesPerSec > 0 ? double(numFramesPerSec) : 0.0;
  // A show of 12.5 s at 25 frames per second gives 312.5, which rounds to the even 312. A rate
  // that is zero, negative or not finite gives no frames.
  job.frameCount = std::max(roundHalfEven(job.length * rate), 0);
  {
    TLockGuard lock(videoLock_);
    // The new number sets this job apart from earlier ones, so a late EndVideo for an older export
    // does not end this one.
    job.generation = ++videoGeneration_;
    videoJob_ = job;
    mNumFramesInVideo.store(job.frameCount);
    mItVideoFrame.store(0);
    mSaveVideoEnd.store(0);
  }
  show_->resize(0, 0, job.screenWidth, job.screenHeight, kVideoWindowSize, kVideoWindowSize);
  // Stored after the job and the show's size are in place, because from then on the render thread
  // draws export frames. With no frames to deliver, no export begins.
  mSaveVideo.store(job.frameCount > 0 ? 1 : 0);
  Wake();
}

void TRenderLoop::StopVideoRender() {
  {
    TLockGuard lock(videoLock_);
    ++videoGeneration_;
    // The exchange makes the clean-up run once, and only if an export was running. The generation
    // moves on in either case.
    if (mSaveVideo.exchange(0) == 1) {
      mSaveVideoEnd.store(1);
      // The panel's viewport is told to the show again with the next frame.
      mWasResize.store(1);
    }
  }
  // An export frame may be waiting for its pictures, and this lets it notice the stop early.
  Wake();
}

}  // namespace zt::engine
