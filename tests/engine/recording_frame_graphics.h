#pragma once
// Frame graphics that draw nothing and note what the render loop asked of
// them, so that the loop runs without a context (and without a driver's
// threads beside it, as under the thread sanitizer).

#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/show/frame_graphics.h"

namespace zt::engine::testing {

class RecordingFrameGraphics final : public TFrameGraphics {
 public:
  // The grey level every pixel read back has.
  static constexpr std::uint8_t kReadLevel = 0x5A;

  TGpuFacts readFacts(int screenWidth, int screenHeight) override {
    TGpuFacts facts;
    facts.renderer = "recording";
    facts.screenWidth = screenWidth;
    facts.screenHeight = screenHeight;
    return facts;
  }
  bool loadExtensions(const gl::ContextProvider&) override { return true; }
  void initState() override { note(initStates_); }
  void beginFrame(const TFrameSetUp& frame) override {
    std::lock_guard lock(lock_);
    lastFrame_ = frame;
    ++frames_;
  }
  void readPixels(int, int, int width, int height, std::uint8_t* bgra) override {
    std::memset(bgra, kReadLevel, std::size_t(width) * std::size_t(height) * 4);
  }
  void flush() override {}
  void recoverState() override { note(recoveries_); }
  bool bindExportTarget(int, int) override { return true; }
  void unbindExportTarget() override {}
  void freeExportTarget() override {}

  int frames() const {
    std::lock_guard lock(lock_);
    return frames_;
  }
  TFrameSetUp lastFrame() const {
    std::lock_guard lock(lock_);
    return lastFrame_;
  }
  int initStates() const {
    std::lock_guard lock(lock_);
    return initStates_;
  }

 private:
  void note(int& counter) {
    std::lock_guard lock(lock_);
    ++counter;
  }

  mutable std::mutex lock_;
  TFrameSetUp lastFrame_{};
  int frames_ = 0;
  int initStates_ = 0;
  int recoveries_ = 0;
};

}  // namespace zt::engine::testing
