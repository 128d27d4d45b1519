#pragma once
// Fakes for the program's windows: a render thread that records what the
// preview asks of it, its factory (which readies the texture managers as the
// real thread does), a tick source driven by hand, and a
// context filled with them and a scripted message service.

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/preview/preview_render_thread.h"
#include "fake_file_dialogs.h"
#include "engine/base/gpu_slots.h"
#include "engine/base/playback_clock.h"
#include "engine/pictures/texture_container_group.h"
#include "foundation/scripted_message_service.h"
#include "platform/raster/bitmap32.h"

namespace zt::app::testing {

class FakeRenderThread final : public IRenderThread {
 public:
  explicit FakeRenderThread(std::vector<std::string>& journal) : journal_(journal) {}
  void Start() override { note("Start"); }
  void setClearColor(const engine::TVector3&) override {}
  void setScreenSize(int, int) override {}
  void Play() override {
    note("Play");
    stopped_ = false;
  }
  bool Stop() override {
    note("Stop");
    stopped_ = true;
    return true;
  }
  bool StopAll() override {
    note("StopAll");
    stopped_ = true;
    return true;
  }
  void JustStop() override {
    note("JustStop");
    stopped_ = true;
  }
  void CanPlayFrames() override { note("CanPlayFrames"); }
  void renderOneFrameAndStop() override {
    ++framesAsked;
    stopped_ = true;
  }
  bool renderOneFrameAndWait() override {
    note("renderOneFrameAndWait");
    return true;
  }
  bool isStopped() const override { return stopped_; }
  // The fixed picture: kGrabWidth x kGrabHeight of kGrabColour. Each grab
  // notes clock 0's time and whether frames were being presented.
  bool saveFrame(raster::Bitmap32* Bitmap32) override {
    note("saveFrame");
    engine::TMyTimer* clock = engine::GpuTimers[0].load();
    grabTimes.push_back(clock != nullptr ? clock->Get() : -1.0);
    grabPresenting.push_back(swapBufferEnabled_ != 0);
    if (onSaveFrame) onSaveFrame();
    stopped_ = true;
    if (Bitmap32 == nullptr) return false;
    Bitmap32->setSize(kGrabWidth, kGrabHeight, kGrabColour);
    return true;
  }
  void setSwapBufferEnabled(int value) override { swapBufferEnabled_ = value; }
  int swapBufferEnabled() const override { return swapBufferEnabled_; }
  bool releaseResources() override {
    note("releaseResources");
    return true;
  }
  void Resize(int width, int height) override {
    view_.width = view_.windowWidth = width;
    view_.height = view_.windowHeight = height;
  }
  bool Close() override {
    note("Close");
    return true;
  }
  engine::TRenderViewport Viewport() const override { return view_; }
  std::string GpuParameters() const override { return "fake"; }
  void setStopFrames(int) override {}

  static constexpr int kGrabWidth = 320;
  static constexpr int kGrabHeight = 180;
  static constexpr raster::Color32 kGrabColour = 0xFF2080C0u;

  int framesAsked = 0;
  std::vector<double> grabTimes;
  std::vector<bool> grabPresenting;
  std::function<void()> onSaveFrame;

 private:
  void note(const std::string& what) { journal_.push_back("RenderThread." + what); }
  std::vector<std::string>& journal_;
  bool stopped_ = true;
  int swapBufferEnabled_ = 1;
  engine::TRenderViewport view_;
};

inline constexpr int kFakeLargestTexture = 4096;

class FakeRenderThreads final : public RenderThreadFactory {
 public:
  explicit FakeRenderThreads(std::vector<std::string>& journal, bool noOpenGL = false)
      : journal_(journal), noOpenGL_(noOpenGL) {}
  QWidget* createPanel(QWidget* parent) override { return new QWidget(parent); }
  std::unique_ptr<IRenderThread> create(engine::TSlideContainer&, QWidget*, std::string& error) override {
    if (noOpenGL_) {
      error = "no context";
      return nullptr;
    }
    auto thread = std::make_unique<FakeRenderThread>(journal_);
    last = thread.get();
    // As a render thread does once it has its context: the texture managers
    // learn the largest texture, after which pictures register (measured,
    // never decoded nor uploaded here).
    for (const auto& textures : engine::TEXTURES) {
      if (textures) textures->Init(false, kFakeLargestTexture);
    }
    return thread;
  }
  FakeRenderThread* last = nullptr;

 private:
  std::vector<std::string>& journal_;
  bool noOpenGL_;
};

// Whole seconds of show time, moved by the test.
class ManualTicks final : public engine::TTickSource {
 public:
  std::int64_t now() const override { return ticks.load(); }
  std::int64_t ticksPerSecond() const override { return 1000; }
  void advanceMs(std::int64_t ms) { ticks += ms; }
  std::atomic<std::int64_t> ticks{1};
};

// A context of fakes; journal holds the render thread's calls and the
// controllers' comings and goings in one order.
struct FakeWorld {
  explicit FakeWorld(std::vector<std::string> arguments = {}, bool noOpenGL = false) {
    context.arguments = std::move(arguments);
    auto factory = std::make_unique<FakeRenderThreads>(journal, noOpenGL);
    threads = factory.get();
    context.renderThreads = std::move(factory);
    context.clockTicks = ticks;
    context.openUrl = [this](const std::string& url) {
      urls.push_back(url);
      return true;
    };
    context.randomSeedSource = [this] {
      ++seeds;
      return 12345u;
    };
    context.onLifeEvent = [this](const std::string& what) { journal.push_back(what); };
    context.onCall = [this](const std::string& what) { calls.push_back(what); };
    auto fileDialogs = std::make_unique<ScriptedFileDialogs>();
    dialogs = fileDialogs.get();
    context.fileDialogs = std::move(fileDialogs);
  }
  std::vector<std::string> journal;
  // What the controllers still to come were asked ("ActionsMusic.AddMusic").
  std::vector<std::string> calls;
  std::vector<std::string> urls;
  int seeds = 0;
  std::shared_ptr<ManualTicks> ticks = std::make_shared<ManualTicks>();
  ScriptedMessageService boxes;
  AppContext context;
  FakeRenderThreads* threads = nullptr;
  ScriptedFileDialogs* dialogs = nullptr;
};

}  // namespace zt::app::testing
