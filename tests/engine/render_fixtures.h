#pragma once
// Pieces shared by the render thread's tests and benchmark: the process-wide
// engine state a render thread works with (both slots' geometry containers,
// texture managers and clocks, the loader thread and a show), slides of
// plain colours and photos, a wait clock that tests drive by hand, and the
// application's orderly stop of a render thread.

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/bounded_wait.h"
#include "fake_wait_clock.h"
#include "engine/gpu/geometry_container.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/pictures/load_thread.h"
#include "engine/base/playback_clock.h"
#include "engine/show/render_thread.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/pictures/texture_container_group.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/eventually.h"
#include "support/picture_files.h"

namespace zt::engine::testing {

using ::zt::testing::eventually;

// Makes EGL pbuffer contexts of one size and notes the samples asked for.
class EglContexts {
 public:
  EglContexts(int width, int height) : width_(width), height_(height) {}
  TContextFactory factory() {
    return [this](int samples) -> std::unique_ptr<gl::ContextProvider> {
      {
        std::lock_guard lock(lock_);
        asked_.push_back(samples);
      }
      return std::make_unique<gl::EglPbufferContext>(
          gl::EglPbufferOptions{.width = width_, .height = height_, .samples = samples});
    };
  }
  std::vector<int> asked() const {
    std::lock_guard lock(lock_);
    return asked_;
  }

 private:
  int width_, height_;
  mutable std::mutex lock_;
  std::vector<int> asked_;
};

// The engine's process-wide state for one test: both slots' geometry
// containers, texture managers and (paused, at 0) clocks, a loader thread,
// and a show of one empty slide. Destroy every render thread first.
class EngineWorld {
 public:
  EngineWorld() {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      containers_[slot] = std::make_unique<TGeometryContainer>();
      GeometryContainers[slot] = containers_[slot].get();
      clocks_[slot] = std::make_unique<TMyTimer>();
      clocks_[slot]->Stop();
      GpuTimers[slot] = clocks_[slot].get();
    }
    CreateTextureManagers();
    // Pictures can be registered before a render thread reads the driver's
    // largest texture side.
    for (const auto& manager : TEXTURES) manager->Init(false, 4096);
    loader_ = std::make_unique<TLoadThread>();
    show = std::make_unique<TSlideContainer>();
  }
  ~EngineWorld() {
    show.reset();
    loader_->Close();
    loader_.reset();
    FreeTextureManagers();
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      GpuTimers[slot] = nullptr;
      GeometryContainers[slot] = nullptr;
    }
  }
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

  TMyTimer& clock(int slot) { return *clocks_[std::size_t(slot)]; }
  TSlide& slide(int index) { return *show->Get(index); }

  // Appends an empty slide of the given length with no transition out of it.
  TSlide& addSlide(double length) {
    auto slide = std::make_unique<TSlide>();
    slide->mTimeLength = length;
    slide->mAnimationLength = 0;
    TSlide& raw = *slide;
    show->Add(std::move(slide));
    return raw;
  }

  std::unique_ptr<TSlideContainer> show;

 private:
  std::unique_ptr<TGeometryContainer> containers_[kGpuSlotCount];
  std::unique_ptr<TMyTimer> clocks_[kGpuSlotCount];
  std::unique_ptr<TLoadThread> loader_;
};

// A background layer of one colour (0..1 per channel) over the whole screen.
inline void addBackground(TSlide& slide, const TVector3& colour) {
  auto background = std::make_unique<TLayerBackground>();
  background->setColor(colour);
  background->createGeometry(true);
  slide.Add(std::move(background));
}

// A photo layer showing the picture file at the middle of the screen, scaled
// by `scale` and moved by (x, y) world units.
inline TLayerImage* addPhoto(TSlide& slide, const std::string& path, double scale = 1, double x = 0,
                             double y = 0) {
  auto photo = std::make_unique<TLayerImage>();
  if (!photo->loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE)) return nullptr;
  photo->createGeometry(true);
  TKeyFrameValueArray& v = photo->mKeyFrames.GetItems(0)->KeyFrameValue;
  v[KeyFrameValueScaleX] = scale;
  v[KeyFrameValueScaleY] = scale;
  v[KeyFrameValueTranslateX] = x;
  v[KeyFrameValueTranslateY] = y;
  photo->update(0, 0, 5);
  TLayerImage* raw = photo.get();
  slide.Add(std::move(photo));
  return raw;
}

// The application's orderly stop: the managers hand back every GPU resource
// through the running loop, then the thread is closed.
inline bool closeOrderly(TRenderThread& thread) {
  const std::size_t slot = std::size_t(thread.getGpuNum());
  thread.CanPlayFrames();
  bool released = true;
  if (!thread.Finished()) {
    if (TEXTURES[slot]) released = TEXTURES[slot]->releaseAll() && released;
    if (GeometryContainers[slot].load() != nullptr) released = GeometryContainers[slot].load()->Release() && released;
  }
  return thread.Close() && released;
}

}  // namespace zt::engine::testing
