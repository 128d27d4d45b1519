#pragma once
// A painter of generated pictures for the tests: every description string
// measures as the set size and depth and paints one colour. It can be told to
// paint nothing, to throw, to paint at another size, or to hold every paint
// until it is let go (to keep the loader thread busy).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/pictures/generated_picture_hook.h"

namespace zt::engine::testing {

class FakePictureHook final : public TGeneratedPictureHook {
 public:
  int width = 16, height = 8, bits = 32;
  raster::Color32 color = 0xFF112233u;
  int paintWidth = -1, paintHeight = -1;  // the size painted, when not the measured one
  std::atomic<bool> paintNothing{false};
  std::string nothingFor;  // a description that paints nothing (set before any paint)
  std::atomic<bool> paintThrows{false};
  std::atomic<int> measures{0};
  std::atomic<int> paints{0};

  bool Measure(const std::string&, std::uint32_t, int& w, int& h, int& b) override {
    ++measures;
    w = width;
    h = height;
    b = bits;
    return width > 0;
  }

  std::unique_ptr<TPictureBitmap> Paint(const std::string& aDescription, std::uint32_t) override {
    {
      std::unique_lock lock(mutex_);
      ++waiting_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !holding_; });
      --waiting_;
    }
    ++paints;
    if (paintThrows) throw std::runtime_error("paint failed");
    if (paintNothing || aDescription == nothingFor) return nullptr;
    auto picture = std::make_unique<TPictureBitmap>();
    picture->Bitmap.setSize(paintWidth > 0 ? paintWidth : width, paintHeight > 0 ? paintHeight : height, color);
    picture->bits = bits;
    return picture;
  }

  // Paints wait until Release.
  void Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  // Waits until a paint is held (the loader is inside Paint); false when
  // none came within a generous guard.
  bool WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return waiting_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  int waiting_ = 0;
};

}  // namespace zt::engine::testing
