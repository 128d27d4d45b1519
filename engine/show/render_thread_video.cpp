// The render thread's export frames: the show drawn into an off-screen frame
// buffer at evenly spaced show times, each frame's picture handed on.

#include <GL/gl.h>
#include <GL/glext.h>

#include <stdexcept>
#include <string>

#include "engine/gpu/gl_extensions.h"
#include "engine/scene/projection.h"
#include "engine/show/render_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "foundation/app_log.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {

// Draws export frames with direct OpenGL calls into a frame buffer object that is kept from frame
// to frame. RenderVideo gets a target of the job's size from EnsureVideoTarget, draws the show
// until its pictures are resident, reads the pixels back, passes them to the handler and moves
// mItVideoFrame on for the next call. FreeVideoTarget drops the target when the size changes or
// its creation fails. The generation number under videoLock_ ties a frame to its export, and the
// GL calls need the render thread's context current.
bool TRenderThread::EnsureVideoTarget(int width, int height) {
  if (videoTarget_ && videoTarget_->width == width && videoTarget_->height == height) return true;
  FreeVideoTarget();
  const gl::GlEntryPoints* ext = GLExtensions();
  if (ext == nullptr) return false;
  auto target = std::make_unique<VideoTarget>();
  target->width = width;
  target->height = height;
  GLuint names[2] = {0, 0};
  ext->glGenFramebuffersEXT(1, names);
  target->fbo = names[0];
  // This reuses names and overwrites the frame buffer's name in names[0], which is why that was
  // copied to target->fbo first.
  ext->glGenRenderbuffersEXT(2, names);
  target->colour = names[0];
  target->depth = names[1];
  ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->fbo);
  ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target->colour);
  ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
  ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                    target->colour);
  // Depth with stencil where the driver packs them, depth alone otherwise.
  ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target->depth);
  ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, width, height);
  bool packed = glGetError() == GL_NO_ERROR;
  if (!packed) ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
  ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                    target->depth);
  // Packed storage lets one renderbuffer serve both attachment points. After the fallback it holds
  // no stencil bits, so the stencil point stays empty.
  if (packed) {
    ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                      target->depth);
  }
  ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  const GLenum status = ext->glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // FreeVideoTarget works on videoTarget_, so the target is stored before its status is judged. On
  // failure that call can then delete the new GL names and leave videoTarget_ empty, and the next
  // request tries again.
  videoTarget_ = std::move(target);
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
    FreeVideoTarget();
    return false;
  }
  return true;
}

// Does nothing without a target, so it can be called before the first one is made or twice in a
// row.
void TRenderThread::FreeVideoTarget() {
  if (!videoTarget_) return;
  if (const gl::GlEntryPoints* ext = GLExtensions()) {
    GLuint buffers[2] = {videoTarget_->colour, videoTarget_->depth};
    ext->glDeleteRenderbuffersEXT(2, buffers);
    GLuint fbo = videoTarget_->fbo;
    ext->glDeleteFramebuffersEXT(1, &fbo);
  }
  videoTarget_.reset();
}

// Handles one frame and returns; the frames follow from repeated calls. The locks are held just
// for copying or comparing, not while the show draws or the handler runs.
void TRenderThread::RenderVideo() {
  VideoJob job;
  {
    std::lock_guard lock(videoLock_);
    job = videoJob_;
  }
  const auto current = [&] {
    std::lock_guard lock(videoLock_);
    return videoGeneration_ == job.generation;
  };
  const int n = mItVideoFrame.load();
  // A frame count of 0 ends here as well, before the division that computes the show time.
  if (n >= job.frameCount) {
    EndVideo(job.generation);
    return;
  }
  if (!EnsureVideoTarget(job.screenWidth, job.screenHeight)) {
    AppLog().LogE(std::runtime_error("RenderThread: no frame buffer of " + std::to_string(job.screenWidth) + " x " +
                                     std::to_string(job.screenHeight) + " for the export"));
    EndVideo(job.generation);
    return;
  }
  const gl::GlEntryPoints* ext = GLExtensions();
  const int slot = mGpuNum.load();
  const double t = n * (job.length / job.frameCount);
  if (TMyTimer* clock = Clock()) clock->SetTime(t);
  mLastTime.store(t);

  TVector3 clear;
  std::chrono::nanoseconds limit;
  {
    std::lock_guard lock(settingsLock_);
    clear = mClearColor;
    limit = limits_.videoPictureWait;
  }

  ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, videoTarget_->fbo);
  // Taken once before the loop, so the limit covers the tries together. The frame is drawn at
  // least once even with a limit of 0.
  const std::chrono::nanoseconds start = clock_.now();
  bool loaded = false;
  for (;;) {
    glClearColor(clear.x, clear.y, clear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, job.screenWidth, job.screenHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(SceneProjectionMatrix(double(job.screenWidth) / job.screenHeight).data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(SceneViewMatrix().data());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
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
  // The window's frame buffer is bound again before leaving, as later drawing would otherwise go
  // into the export target.
  if (Closing() || !current()) {
    ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return;
  }

  TImage pixels;
  pixels.mWidth = std::uint32_t(job.width);
  pixels.mHeight = std::uint32_t(job.height);
  pixels.mColorNum = 4;
  pixels.mBytes.assign(pixels.levelBytes(pixels.mWidth, pixels.mHeight), 0);
  // Rows are packed without padding, four bytes a pixel: 1920 x 1080 fills 8,294,400 bytes. GL
  // counts rows from the bottom, so a 1080-row part of a 1088-row viewport is read from row 8 up.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The export's part is the top of the viewport, as the picture shows it.
  glReadPixels(0, job.screenHeight - job.height, job.width, job.height, GL_BGRA, GL_UNSIGNED_BYTE,
               pixels.mBytes.data());
  ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  pixels.saveAsBitmap(0, 0, pixels.mWidth, pixels.mHeight);
  if (pixels.Bitmap) *Frame = std::move(*pixels.Bitmap);
  framesDrawn_.fetch_add(1);

  TOnVideoFrameEvent handler;
  {
    std::lock_guard lock(settingsLock_);
    handler = OnVideoFrameEvent;
  }
  // Handed over on this thread: an encoder takes the frames as they come.
  if (handler) {
    // A std::exception from the handler is logged and the frame still counts as done, so the
    // export goes on to the next one.
    try {
      handler(*Frame);
    } catch (const std::exception& e) {
      AppLog().LogE(e);
    }
  }

  {
    std::lock_guard lock(videoLock_);
    if (videoGeneration_ == job.generation) mItVideoFrame.store(n + 1);
  }
  // Counts finished frames, hence n + 1: an interval of 10 would release after frames 9 and 19,
  // not after frame 0. The local shared pointer keeps the group alive during the call.
  if (FVideoMode && (n + 1) % kVideoTextureReleaseFrames == 0) {
    if (const std::shared_ptr<TTextureContainerGroup> textures = TEXTURES[0]) textures->releaseAllThisThread();
  }
  if (n + 1 >= job.frameCount) EndVideo(job.generation);
}

void TRenderThread::EndVideo(std::uint64_t generation) {
  std::lock_guard lock(videoLock_);
  // A new export started meanwhile is left alone.
  if (videoGeneration_ != generation) return;
  // Raising the number makes current() false for a frame still holding the old job.
  ++videoGeneration_;
  // The exchange clears the flag and tells whether it was set, so the two end flags are raised
  // just when an export was marked as running.
  if (mSaveVideo.exchange(0) == 1) {
    mSaveVideoEnd.store(1);
    mWasResize.store(1);
  }
}

}  // namespace zt::engine
