#include "preview_renderer.h"

#include <chrono>
#include <memory>
#include <utility>

#include "engine/base/gpu_slots.h"
#include "engine/base/playback_clock.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/scene/slide_animation.h"
#include "engine/show/render_thread.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "foundation/picture_utils.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/raster/draw.h"

namespace zt::tools {

using namespace zt::engine;

namespace {
// The largest side of the pictures' textures: enough for frames of 800 x 450,
// and uploaded much sooner than the driver's largest.
constexpr int kPreviewTextureSide = 1024;
}  // namespace

struct PreviewRenderer::World {
  World() {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      containers[slot] = std::make_unique<TGeometryContainer>();
      GeometryContainers[slot] = containers[slot].get();
      clocks[slot] = std::make_unique<TMyTimer>();
      clocks[slot]->Stop();
      GpuTimers[slot] = clocks[slot].get();
    }
    CreateTextureManagers();
    // Pictures are registered before a render thread reads the driver's
    // largest texture side.
    for (const auto& manager : TEXTURES) {
      manager->Init(false, 4096);
      manager->SetMaxTextureSize(kPreviewTextureSide);
    }
    InstallGeneratedPictures();
    loader = std::make_unique<TLoadThread>();
  }
  ~World() {
    loader->Close();
    loader.reset();
    FreeTextureManagers();
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      GpuTimers[slot] = nullptr;
      GeometryContainers[slot] = nullptr;
    }
  }

  std::unique_ptr<TGeometryContainer> containers[kGpuSlotCount];
  std::unique_ptr<TMyTimer> clocks[kGpuSlotCount];
  std::unique_ptr<TLoadThread> loader;
};

PreviewRenderer::PreviewRenderer() : world_(std::make_unique<World>()) {}

PreviewRenderer::~PreviewRenderer() = default;

std::string PreviewRenderer::checkSurfacelessEgl() {
  gl::EglPbufferContext context(gl::EglPbufferOptions{.width = 16, .height = 16});
  const gl::Status status = context.create();
  if (status.ok()) {
    context.destroy();
    return {};
  }
  return "no surfaceless EGL context of desktop OpenGL (" + status.message +
         "): install Mesa's EGL driver and software rasteriser, the Debian packages libegl-mesa0 and "
         "libgl1-mesa-dri";
}

namespace {

// The application's orderly stop: the managers hand back every GPU resource
// through the running loop, then the thread is closed.
bool closeOrderly(TRenderThread& thread) {
  thread.CanPlayFrames();
  bool released = true;
  if (!thread.Finished()) {
    if (TEXTURES[0]) released = TEXTURES[0]->releaseAll() && released;
    if (GeometryContainers[0].load() != nullptr) released = GeometryContainers[0].load()->Release() && released;
  }
  return thread.Close() && released;
}

}  // namespace

bool PreviewRenderer::render(std::vector<std::unique_ptr<TSlide>> slides, std::vector<raster::Bitmap32>& frames,
                             std::string& error, int width, int height) {
  frames.clear();
  if (slides.empty()) return true;
  // Without multisampling (the show's default): the layers' soft edges
  // smooth the outlines, and the frames come sooner.
  TSlideContainer show;
  show.Clear();
  std::vector<double> times;
  for (auto& slide : slides) {
    slide->mAnimationLength = 0;
    slide->mAnimation = saEmpty;
    show.Add(std::move(slide));
  }
  show.updateSlideTime();
  for (int i = 0; i < show.Count(); ++i) {
    const TSlide& slide = *show.Get(i);
    times.push_back(slide.mBeginTime + slide.mTimeLength * kPreviewTimeFraction);
  }

  bool ok = true;
  {
    TRenderThread thread(true, false, show, [width, height](int samples) {
      return std::make_unique<gl::EglPbufferContext>(
          gl::EglPbufferOptions{.width = width, .height = height, .samples = samples});
    });
    // The frames are wanted as soon as their pictures are there.
    thread.SetFrameLimit(0);
    // Nobody waits on a build tool: on a machine busy with the rest of the
    // build a slide's pictures may take far longer than a viewer would wait.
    TRenderThreadLimits limits;
    limits.oneFramePolls = 12000;  // two minutes in 10 ms polls
    limits.closeWait = std::chrono::seconds(60);
    limits.createWait = std::chrono::seconds(120);
    thread.SetLimits(limits);
    thread.Resize(width, height);
    thread.Start();
    if (!thread.waitUntilCreated()) {
      error = "the render thread did not start on EGL";
      ok = false;
    }
    for (std::size_t i = 0; ok && i < times.size(); ++i) {
      GpuTimers[0].load()->SetTime(times[i]);
      raster::Bitmap32 frame;
      if (!thread.saveFrame(&frame) || frame.width() != width || frame.height() != height) {
        error = "no frame of slide " + std::to_string(i + 1) + " came from the render thread";
        ok = false;
        break;
      }
      frames.push_back(std::move(frame));
    }
    if (!closeOrderly(thread) && ok) {
      error = "the render thread did not stop";
      ok = false;
    }
  }
  show.Clear();
  // The pictures and meshes handed back, the managers take new ones again.
  for (const auto& manager : TEXTURES) manager->canBind();
  for (const auto& container : world_->containers) container->CanBind();
  return ok;
}

raster::Bitmap32 fittedCopy(const raster::Bitmap32& frame, int width, int height) {
  raster::Bitmap32 copy(frame);
  ResizeBitmap32(&copy, width, height, true);
  raster::resetAlpha(copy);
  return copy;
}

}  // namespace zt::tools
