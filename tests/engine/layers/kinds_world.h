#pragma once
// The process-wide engine state the concrete layer kinds and the layer
// helpers work with, without a GL context: texture managers on recording
// texture backends and a wait clock the test drives, a painter of generated
// pictures (a counting fake, or the real one), and a show of one empty
// slide with an 800 x 600 viewport, installed as the process's show.

#include <array>
#include <memory>

#include "engine/base/gpu_slots.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "fake_picture_hook.h"
#include "fake_texture_backend.h"
#include "fake_wait_clock.h"

namespace zt::engine::testing {

class KindsWorld {
 public:
  static constexpr int kScreenWidth = 800, kScreenHeight = 600;

  // realPictures: the real painter of descriptions in place of the fake.
  explicit KindsWorld(bool realPictures = false) {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      managers[slot] = std::make_shared<TTextureContainerGroup>(&gpu[slot], clock.clock());
      managers[slot]->Init(false, 4096);
      if (realPictures) {
        InstallGeneratedPictures(*managers[slot]);
      } else {
        managers[slot]->SetGeneratedPictureHook(hook);
      }
      TEXTURES[slot] = managers[slot];
    }
    show.resize(0, 0, kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight);
    SlideShow = &show;
  }
  ~KindsWorld() {
    SlideShow = nullptr;
    for (auto& manager : TEXTURES) manager.reset();
  }
  KindsWorld(const KindsWorld&) = delete;
  KindsWorld& operator=(const KindsWorld&) = delete;

  // The render thread's load and the loader's paint in turn until the
  // picture is resident on the slot.
  bool loadFully(const TID& id, int slot) {
    TTextureContainerGroup& manager = *managers[std::size_t(slot)];
    for (int calls = 0; calls < 12; ++calls) {
      if (manager.wasLoad(id)) return true;
      manager.load(id, slot);
      manager.readImageThread();
      manager.Frame();
    }
    return manager.wasLoad(id);
  }

  TSlide& slide() { return *show.Get(0); }

  FakeWaitClock clock;
  std::array<FakeTextureBackend, kGpuSlotCount> gpu;
  std::shared_ptr<FakePictureHook> hook = std::make_shared<FakePictureHook>();
  std::array<std::shared_ptr<TTextureContainerGroup>, kGpuSlotCount> managers;
  TSlideContainer show;
};

}  // namespace zt::engine::testing
