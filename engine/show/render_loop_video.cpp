// The render thread's export frames: the show drawn into an off-screen frame
// buffer at evenly spaced show times, each frame's picture handed on.

#include <stdexcept>
#include <string>

#include "engine/show/render_loop.h"
#include "engine/pictures/texture_container_group.h"
#include "foundation/app_log.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {

// Draws one export frame per call, the one numbered by mItVideoFrame, and that counter carries the
// export from call to call. The job is copied with its generation number under videoLock_;
// comparing the number again during and after the drawing shows whether the export was ended or
// replaced meanwhile. A stale frame is dropped before its pixels are read. EndVideo closes the
// export by raising the generation.
void TRenderLoop::RenderVideo() {
  VideoJob job;
  {
    TLockGuard lock(videoLock_);
    job = videoJob_;
  }
  const auto current = [&] {
    TLockGuard lock(videoLock_);
    return videoGeneration_ == job.generation;
  };
  const int n = mItVideoFrame.load();
  if (n >= job.frameCount) {
    EndVideo(job.generation);
    return;
  }
  if (!graphics_->bindExportTarget(job.screenWidth, job.screenHeight)) {
    AppLog().LogE(std::runtime_error("RenderThread: no frame buffer of " + std::to_string(job.screenWidth) + " x " +
                                     std::to_string(job.screenHeight) + " for the export"));
    EndVideo(job.generation);
    return;
  }
  const int slot = mGpuNum.load();
  // Frame 0 falls at time 0 and the last frame one step before the end: 40 frames over 10 s give
  // steps of 0.25 s, so frame 39 is drawn at 9.75 s.
  const double t = n * (job.length / job.frameCount);
  if (TMyTimer* clock = Clock()) clock->SetTime(t);
  mLastTime.store(t);

  TVector3 clear;
  std::chrono::nanoseconds limit;
  {
    TLockGuard lock(settingsLock_);
    clear = mClearColor;
    limit = limits_.videoPictureWait;
  }

  const std::chrono::nanoseconds start = clock_.now();
  bool loaded = false;
  // The same show time is drawn again until its pictures are resident. ManagersFrame gives the
  // managers their turn between tries; without it the uploads being waited for would not advance.
  for (;;) {
    graphics_->beginFrame(TFrameSetUp{clear, 0, 0, job.screenWidth, job.screenHeight});
    loaded = show_->render(slot, t, slot);
    if (loaded || Closing() || !current()) break;
    if (clock_.now() - start >= limit) {
      AppLog().LogW("RenderThread: export frame " + std::to_string(n) + " drawn without all of its pictures");
      break;
    }
    ManagersFrame();
    clock_.sleep(kVideoStep);
  }
  mWasAllLoaded.store(loaded);
  if (Closing() || !current()) {
    graphics_->unbindExportTarget();
    return;
  }

  TImage pixels;
  pixels.mWidth = std::uint32_t(job.width);
  pixels.mHeight = std::uint32_t(job.height);
  pixels.mColorNum = 4;
  pixels.mBytes.assign(pixels.levelBytes(pixels.mWidth, pixels.mHeight), 0);
  // The export's part is the top of the viewport, as the picture shows it.
  graphics_->readPixels(0, job.screenHeight - job.height, job.width, job.height, pixels.mBytes.data());
  graphics_->unbindExportTarget();
  pixels.saveAsBitmap(0, 0, pixels.mWidth, pixels.mHeight);
  if (pixels.Bitmap) *Frame = std::move(*pixels.Bitmap);
  framesDrawn_.fetch_add(1);

  TOnVideoFrameEvent handler;
  {
    TLockGuard lock(settingsLock_);
    handler = OnVideoFrameEvent;
  }
  // Handed over on this thread: an encoder takes the frames as they come.
  if (handler) {
    Guarded("in the export frame handler", [&] { handler(*Frame); });
  }

  {
    TLockGuard lock(videoLock_);
    // The check and the store share one lock, so a late frame of an old export cannot overwrite
    // the counter of a new one.
    if (videoGeneration_ == job.generation) mItVideoFrame.store(n + 1);
  }
  if (FVideoMode && (n + 1) % kVideoTextureReleaseFrames == 0) {
    if (const std::shared_ptr<TTextureContainerGroup> textures = TEXTURES[0]) textures->releaseAllThisThread();
  }
  if (n + 1 >= job.frameCount) EndVideo(job.generation);
}

void TRenderLoop::EndVideo(std::uint64_t generation) {
  TLockGuard lock(videoLock_);
  // A new export started meanwhile is left alone.
  if (videoGeneration_ != generation) return;
  // From here a second call with the same number returns early.
  ++videoGeneration_;
  if (mSaveVideo.exchange(0) == 1) {
    mSaveVideoEnd.store(1);
    mWasResize.store(1);
  }
}

}  // namespace zt::engine
