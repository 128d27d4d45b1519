#pragma once
// The state and the work of a render thread (see render_thread.h for what it
// does): the thread's loop and the control calls of the UI thread. A
// TRenderThread owns it together with the running thread, so that a thread
// that does not end in time keeps what it uses after its TRenderThread is
// gone. Nothing but TRenderThread uses this class.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/annotated_mutex.h"
#include "engine/base/bounded_wait.h"
#include "engine/gpu/image.h"
#include "engine/base/playback_clock.h"
#include "engine/show/frame_graphics.h"
#include "engine/show/render_show.h"
#include "engine/show/render_viewport.h"
#include "engine/gpu/vectors.h"
#include "platform/gl/context_provider.h"
#include "platform/gl/frame_limiter.h"

namespace zt::raster {
class Bitmap32;
}

namespace zt::engine {

class TSlideContainer;

// Makes the context provider of a render thread, on that thread, before its
// create() is called there. `samples` > 0 asks for a multisampled drawable of
// at least that many samples per pixel, 0 for none. Null, or a provider whose
// create() fails, means there is no such context.
using TContextFactory = std::function<std::unique_ptr<gl::ContextProvider>(int samples)>;

// A factory that hands over one provider made beforehand (the Qt window
// backend is made on the UI thread), whatever number of samples is asked: the
// window's format was fixed when it was made. Later calls answer null.
TContextFactory HandOverContext(std::unique_ptr<gl::ContextProvider> provider);

using TOnVideoFrameEvent = std::function<void(const raster::Bitmap32& Frame)>;
using TNotifyEvent = std::function<void()>;
// Hands `call` over to the UI thread. It should queue the call rather than
// wait for it to run: the UI thread may itself be waiting for this thread.
using TSynchronizer = std::function<void(const std::function<void()>& call)>;

// The time limits of the waits. Each wait polls in its own fixed step.
struct TRenderThreadLimits {
  std::chrono::nanoseconds stopWait = std::chrono::seconds(5);            // Stop, 10 ms steps
  std::chrono::nanoseconds closeWait = std::chrono::seconds(10);          // Close, 100 ms steps
  std::chrono::nanoseconds startSlideWait = std::chrono::seconds(20);     // each start-up slide, 50 ms
  std::chrono::nanoseconds wholeFrameWait = std::chrono::seconds(10);     // waitRenderOneFrame, 50 ms
  std::chrono::nanoseconds createWait = std::chrono::seconds(30);         // waitUntilCreated, 50 ms
  std::chrono::nanoseconds videoPictureWait = std::chrono::seconds(30);   // one export frame, 10 ms
  int oneFramePolls = 400;                                                // renderOneFrameAndWait, 10 ms
};

// The poll steps of the waits and the loop's fixed numbers.
struct TRenderThreadConstants {
  static constexpr std::chrono::nanoseconds kStopStep = std::chrono::milliseconds(10);
  static constexpr std::chrono::nanoseconds kOneFrameStep = std::chrono::milliseconds(10);
  static constexpr std::chrono::nanoseconds kWholeFrameStep = std::chrono::milliseconds(50);
  static constexpr std::chrono::nanoseconds kCloseStep = std::chrono::milliseconds(100);
  static constexpr std::chrono::nanoseconds kStartSlideStep = std::chrono::milliseconds(50);
  static constexpr std::chrono::nanoseconds kCreateStep = std::chrono::milliseconds(50);
  static constexpr std::chrono::nanoseconds kVideoStep = std::chrono::milliseconds(10);
  // How long the paused loop waits between two polls (a control call wakes
  // it at once); after kRestAfterPausedPolls polls in a row without a frame
  // it waits kPausedRest, so a paused preview costs next to nothing.
  static constexpr std::chrono::nanoseconds kPausedPoll = std::chrono::milliseconds(50);
  static constexpr int kRestAfterPausedPolls = 20;
  static constexpr std::chrono::nanoseconds kPausedRest = std::chrono::milliseconds(500);
  // The export window: the show is told it draws into a window this large.
  static constexpr int kVideoWindowSize = 2048;
  // In video mode every this many export frames free the slot-0 textures.
  static constexpr int kVideoTextureReleaseFrames = 300;
  static constexpr double kDefaultFrameLimit = 60.0;
  // mRenderOneFrameAndStop: no request, asked for, being served by the loop.
  static constexpr int kOneFrameNone = 0;
  static constexpr int kOneFrameAsked = 1;
  static constexpr int kOneFrameServing = 2;
  // mEndRenderFrame of a whole-frame wait: waiting, a frame began after the
  // request, that frame ended with every picture resident.
  static constexpr int kWholeFrameWaiting = 0;
  static constexpr int kWholeFrameBegun = 1;
  static constexpr int kWholeFrameDone = 2;
};

class TRenderLoop : public TRenderThreadConstants, public std::enable_shared_from_this<TRenderLoop> {
 public:
  // The show (or, when `owned` is given, the adapter it owns) must outlive
  // the loop.
  TRenderLoop(std::unique_ptr<TRenderShow> owned, TRenderShow* show, bool AVideoMode, TContextFactory factory,
              TWaitClock clock, std::shared_ptr<const TTickSource> fpsTicks);
  TRenderLoop(const TRenderLoop&) = delete;
  TRenderLoop& operator=(const TRenderLoop&) = delete;
  // As the owner goes: closes a running thread within its limit and joins
  // it; a thread that did not end in time is detached with a log line (it
  // holds this loop until it ends).
  void EndThread();

  // ---- Set-up by the creator, before Start.
  void Start();
  void setClearColor(const TVector3& color);
  // 0 or 1; other values count as 0.
  void setGpuNum(int aGpuNum);
  int getGpuNum() const { return mGpuNum.load(); }
  void SetLimits(const TRenderThreadLimits& limits);
  // The frame rate the loop keeps to where the drawable has no vertical
  // sync; 0 draws as fast as it can. Any time.
  void SetFrameLimit(double fps);
  void SetOnVideoFrameEvent(TOnVideoFrameEvent handler);
  void SetOnFinishEvent(TNotifyEvent handler);
  // How events reach the UI thread; without one they are raised on the
  // render thread.
  void SetSynchronizer(TSynchronizer synchronizer);
  // The frame graphics (OpenGL unless set); before Start.
  void SetFrameGraphics(std::shared_ptr<TFrameGraphics> graphics);
  // The desktop size, printed in the GPU description.
  std::atomic<int> mScreenWidth{0};
  std::atomic<int> mScreenHeight{0};

  // ---- Control from the UI thread.
  // Asks for frames until one has every picture resident, then a pause.
  void renderOneFrameAndStop();
  // The same, then waits (10 ms polls, at most the limit's number of them)
  // while the request is pending; true when it was served. The caller must
  // not hold the show's lock.
  bool renderOneFrameAndWait();
  // Pauses and waits until the loop has seen the pause or somebody
  // unpaused; false when the limit ran out.
  bool Stop();
  // Pauses without waiting.
  void JustStop();
  // Suspends the managers' per-frame work, then Stop.
  bool StopAll();
  // Lets the managers' per-frame work run again.
  void CanPlayFrames();
  // Waits for a whole frame, Stop, then resumes with the frame timing
  // started afresh; during the start-up it waits for nothing (the loop
  // begins unpaused). A one-frame request not yet served is dropped, so that
  // it cannot pause the loop again.
  void Play();
  // When not paused, waits for a frame that begins after the call and has
  // every picture resident, or for a pause; false when the limit ran out.
  bool waitRenderOneFrame();
  bool isStopped() const;
  // The panel's drawable size in pixels (physical pixels on a scaled
  // screen): letter-boxes the show's aspect into it. A change of at most one
  // pixel in each direction from the last window size keeps the layout,
  // unless the show's aspect changed since.
  void Resize(int aWidth, int aHeight);
  // Grabs the next fully loaded frame's viewport into *Bitmap32 with opaque
  // alpha; leaves the renderer paused. Nothing for null; false, the bitmap
  // untouched, when the frame did not come in time.
  bool saveFrame(raster::Bitmap32* Bitmap32);
  // Ends the loop and waits until the thread reports its context released;
  // false when the limit ran out. The thread is joined when it ended.
  bool Close();
  // Waits until the start-up is complete; false when the limit ran out, the
  // start-up failed or the thread was never started.
  bool waitUntilCreated();
  double getFPS() const { return mFps.load(); }
  // Whether the name is a word of the GL extension string of the thread's
  // context (read at start-up; false before).
  bool isExtensionSupported(const std::string& extension) const;
  // The GPU description built at start-up (empty before).
  std::string GpuParameters() const;
  // The viewport and window size as Resize left them.
  TRenderViewport Viewport() const;
  // Frames drawn since start-up (the loop's own count, export frames
  // included).
  std::uint64_t FramesDrawn() const { return framesDrawn_.load(); }
  // The number of samples per pixel the context was asked for (0: none).
  int ContextSamples() const { return contextSamples_.load(); }
  // The thread has ended (start-up failed or the loop closed).
  bool Finished() const { return finished_.load(); }

  // ---- Video export (the export frames are drawn off-screen).
  // Starts an export: stops one that runs, draws the show in a viewport of
  // screenWidth x screenHeight (at most kVideoWindowSize per side) and hands
  // its width x height part to OnVideoFrameEvent for show length x rate
  // (rounded) frames, frame n at show time n x length / count.
  void saveVideo(int screenWidth, int screenHeight, int width, int height, float numFramesPerSec);
  void StopVideoRender();
  // An export runs.
  bool doSaveVideo() const { return mSaveVideo.load() == 1; }
  int VideoFramesDelivered() const { return mItVideoFrame.load(); }
  int VideoFrameCount() const { return mNumFramesInVideo.load(); }

  // ---- Control flags, readable by anyone (the UI writes them through the
  // calls above).
  std::atomic<int> mBeginCreate{0};
  std::atomic<int> mStopFrames{0};
  std::atomic<int> mSaveFrame{0};
  std::atomic<int> mItSaveFrame{0};
  std::atomic<int> mWasCreate{0};
  std::atomic<int> mRenderOneFrameAndStop{0};
  std::atomic<int> mBeginRenderFrame{0};
  std::atomic<int> mEndRenderFrame{0};
  std::atomic<int> mWasResize{0};
  std::atomic<int> mWasReleased{0};
  std::atomic<int> mRender{1};
  std::atomic<int> mPause{0};
  std::atomic<int> mWasStopped{0};
  std::atomic<int> mSaveVideo{0};
  std::atomic<bool> mWasAllLoaded{false};
  // 0: frames are drawn but not presented (the panel keeps its picture
  // while frames are grabbed at other times of the show); 1: presented.
  std::atomic<int> mSwapBufferEnabled{1};

 private:
  struct VideoJob {
    int screenWidth = 0, screenHeight = 0, width = 0, height = 0;
    int frameCount = 0;
    double length = 0;
    std::uint64_t generation = 0;
  };
  // Thread side (render_loop.cpp).
  void Execute();
  // Runs call; an exception it throws is logged (one of no known type with
  // `where`) and goes no further. False when it threw.
  static bool Guarded(const char* where, const std::function<void()>& call);
  bool StartUp();
  void Loop();
  void Shutdown();
  bool CreateRenderContext();
  void InitGlState();
  bool WaitForSlide(int num);
  void RenderFrame();
  void GuardedFrame();
  void NoteFrameError(const std::string& cls, const std::string& message);
  void ApplyFrameLimit();
  void ManagersFrame();
  void Release();
  void RestartTiming();
  void MeasureFrameRate();
  void WaitWhilePaused();
  void RaiseEvent(const std::function<void()>& call);
  TMyTimer* Clock() const;
  bool Closing() const { return closing_.load(); }
  void Wake();

  // Video (render_loop_video.cpp).
  void RenderVideo();
  // Ends the export of that generation (when it is still the current one).
  void EndVideo(std::uint64_t generation);

  std::unique_ptr<TRenderShow> ownedShow_;  // the adapter of a show container
  TRenderShow* show_;
  TContextFactory factory_;
  TWaitClock clock_;
  std::unique_ptr<gl::ContextProvider> provider_;
  std::shared_ptr<TFrameGraphics> graphics_;
  std::thread thread_;
  std::atomic<bool> started_{false};
  std::atomic<bool> closing_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> startUpFailed_{false};
  const bool FVideoMode;
  std::atomic<bool> FinishCalled{false};
  std::atomic<int> mGpuNum{0};
  std::atomic<int> contextSamples_{0};
  std::atomic<std::uint64_t> framesDrawn_{0};

  mutable TMutex settingsLock_;
  TRenderThreadLimits limits_ ZT_GUARDED_BY(settingsLock_);
  TVector3 mClearColor ZT_GUARDED_BY(settingsLock_){};
  TOnVideoFrameEvent OnVideoFrameEvent ZT_GUARDED_BY(settingsLock_);
  TNotifyEvent OnFinishEvent ZT_GUARDED_BY(settingsLock_);
  TSynchronizer synchronizer_ ZT_GUARDED_BY(settingsLock_);
  std::string mGpuParameters ZT_GUARDED_BY(settingsLock_);
  std::string extensions_ ZT_GUARDED_BY(settingsLock_);

  // The viewport set by Resize and read by each frame.
  mutable TMutex viewLock_;
  TRenderViewport view_ ZT_GUARDED_BY(viewLock_);
  double viewAspect_ ZT_GUARDED_BY(viewLock_) = 0;

  // The frame grab's pixels and picture.
  mutable TMutex grabLock_;
  TImage mVideoImage ZT_GUARDED_BY(grabLock_);

  // Frame timing; the loop writes it, Play resets it.
  std::atomic<double> mLastTime{0};
  std::atomic<double> mVelocity{1.0 / 60};
  std::atomic<double> mFps{60};
  std::atomic<double> mRealFps{60};
  std::atomic<int> mFpsCalc{0};
  std::atomic<int> mFpsCalcNext{30};
  TMyTimer mFpsTimer;
  std::atomic<double> frameLimit_{kDefaultFrameLimit};
  gl::FrameLimiter limiter_{kDefaultFrameLimit};
  // Render thread only.
  bool swapFailed_ = false;        // a failed swap was logged
  bool contextReady_ = false;      // the context is made and current
  bool exportFrame_ = false;       // the last frame was an export frame
  std::string lastFrameError_;     // the error of the last frame that failed, empty after a good one
  std::uint64_t seenWake_ = 0;     // wakeCount_ as the loop pass began
  int pausedPolls_ = 0;            // paused passes since the last frame

  // Wakes the paused loop and the export's picture waits.
  std::mutex wakeLock_;
  std::condition_variable wake_;
  std::uint64_t wakeCount_ = 0;  // under wakeLock_

  // Export state: the job is set by saveVideo under videoLock_; the frame
  // counter and the target belong to the render thread.
  mutable TMutex videoLock_;
  VideoJob videoJob_ ZT_GUARDED_BY(videoLock_);
  std::uint64_t videoGeneration_ ZT_GUARDED_BY(videoLock_) = 0;
  std::atomic<int> mItVideoFrame{0};
  std::atomic<int> mNumFramesInVideo{0};
  std::atomic<int> mSaveVideoEnd{0};
  std::unique_ptr<raster::Bitmap32> Frame;
};

}  // namespace zt::engine
