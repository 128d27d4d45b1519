// The render thread on recording frame graphics and a context that does
// nothing: the loop's threading without a driver, so that the thread
// sanitizer sees only the program's own threads (scripts/tsan.sh runs this
// program), and the end of a thread that does not stop in time.

#include "engine/show/render_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/playback_clock.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/editing_handles.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "fake_texture_backend.h"
#include "log_capture.h"
#include "recording_frame_graphics.h"
#include "fake_wait_clock.h"
#include "scene_fixtures.h"
#include "support/eventually.h"
#include "support/null_context.h"

namespace zt::engine {
namespace {

using ::zt::testing::eventually;
using testing::FakeWaitClock;
using testing::LogCapture;
using testing::pixelView;
using testing::RecordingFrameGraphics;
using testing::RecordingLayer;

constexpr int kWidth = 640, kHeight = 360;

TContextFactory nullContexts() {
  return [](int) { return std::make_unique<zt::testing::NullContext>(gl::DrawableSize{kWidth, kHeight}); };
}

// The slide editor's show as its render thread sees it: one layer with key
// frames at the start and the end of a 5-second slide, under the editing
// handles, in a view where world units are window pixels. Each frame eases
// the layer and runs the handles, as the slide's own frame does; while
// `flipping`, every other frame lies between the key frames, so the
// selection the handles read comes and goes.
class EditorShow final : public TRenderShow {
 public:
  EditorShow() {
    layer.set(KeyFrameValueTranslateX, 200);
    layer.set(KeyFrameValueTranslateY, 150);
    auto last = std::make_unique<TKeyFrame>();
    last->Assign(*layer.mKeyFrames.GetItems(0), false);
    last->time = 1;
    layer.mKeyFrames.Add(std::move(last));
    layer.settle();
    handles.resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    handles.setLayer(&layer);
  }

  void beginLock() override { lock_.lock(); }
  void endLock() override { lock_.unlock(); }
  int Count() override { return 1; }
  bool wasLoad(double, int, int) override { return true; }
  double GetAspect() override { return double(kWidth) / kHeight; }
  void resize(int, int, int, int, int, int) override {}
  bool render(int, double, int) override {
    {
      std::unique_lock gate(gateLock_);
      if (holdFrames_) {
        held_ = true;
        gateOpened_.wait(gate, [this] { return !holdFrames_; });
      }
    }
    std::lock_guard lock(lock_);
    const bool between = flipping.load() && frames_.fetch_add(1) % 2 == 1;
    layer.update(between ? 2.5 : 0.0, 0, 5);
    handles.applyView(view_);
    return true;
  }
  void Release() override { released.store(true); }
  bool TimeExactly() override { return true; }
  bool Antialiasing() override { return false; }
  double AllTime() override { return 5; }

  // The next frame waits inside render until openGate.
  void holdFrames() {
    std::lock_guard gate(gateLock_);
    holdFrames_ = true;
  }
  bool frameHeld() {
    std::lock_guard gate(gateLock_);
    return held_;
  }
  void openGate() {
    {
      std::lock_guard gate(gateLock_);
      holdFrames_ = false;
    }
    gateOpened_.notify_all();
  }

  RecordingLayer layer;
  TLayerSelected handles;
  std::atomic<bool> flipping{false};
  std::atomic<bool> released{false};

 private:
  std::recursive_mutex lock_;
  std::atomic<int> frames_{0};
  const TViewState view_ = pixelView(kWidth, kHeight);
  std::mutex gateLock_;
  std::condition_variable gateOpened_;
  bool holdFrames_ = false;
  bool held_ = false;
};

// Both slots' texture managers on an in-memory backend and their clocks.
class RenderThreadTest : public ::testing::Test {
 protected:
  RenderThreadTest() {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>(&textureBackend_);
      clocks_[slot] = std::make_unique<TMyTimer>();
      clocks_[slot]->Stop();
      GpuTimers[slot] = clocks_[slot].get();
    }
  }
  ~RenderThreadTest() override {
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) GpuTimers[slot] = nullptr;
    FreeTextureManagers();
  }

  // A started editor-slot thread on recording graphics, drawing freely.
  std::unique_ptr<TRenderThread> startEditor(const std::shared_ptr<RecordingFrameGraphics>& graphics,
                                             TWaitClock clock = SteadyWaitClock()) {
    auto thread = std::make_unique<TRenderThread>(true, false, show_, nullContexts(), std::move(clock));
    thread->setGpuNum(TSlideContainer::kEditorGpu);
    thread->SetFrameGraphics(graphics);
    thread->SetFrameLimit(0);
    thread->Start();
    return thread;
  }

  LogCapture log_;
  testing::FakeTextureBackend textureBackend_;
  std::unique_ptr<TMyTimer> clocks_[kGpuSlotCount];
  EditorShow show_;
};

TEST_F(RenderThreadTest, RunsOnTheFrameGraphicsGivenWithTheWholeDrawableAsViewport) {
  auto graphics = std::make_shared<RecordingFrameGraphics>();
  auto thread = startEditor(graphics);
  ASSERT_TRUE(thread->waitUntilCreated());
  ASSERT_TRUE(thread->Stop());
  EXPECT_EQ(graphics->initStates(), 1);
  EXPECT_NE(thread->GpuParameters().find("Renderer = recording"), std::string::npos);
  ASSERT_GT(graphics->frames(), 0);
  // 640 x 360 is the show's aspect: no bars.
  const TFrameSetUp last = graphics->lastFrame();
  EXPECT_EQ(last.x, 0);
  EXPECT_EQ(last.y, 0);
  EXPECT_EQ(last.width, kWidth);
  EXPECT_EQ(last.height, kHeight);

  raster::Bitmap32 grab;
  ASSERT_TRUE(thread->saveFrame(&grab));
  ASSERT_EQ(grab.width(), kWidth);
  ASSERT_EQ(grab.height(), kHeight);
  constexpr std::uint32_t level = RecordingFrameGraphics::kReadLevel;
  EXPECT_EQ(grab.bits()[0], 0xFF000000u | level << 16 | level << 8 | level);
  EXPECT_TRUE(thread->Close());
}

// A context that counts the frames it was asked to present.
class PresentCountingContext final : public zt::testing::NullContext {
 public:
  explicit PresentCountingContext(std::shared_ptr<std::atomic<int>> presented)
      : NullContext(gl::DrawableSize{kWidth, kHeight}), presented_(std::move(presented)) {}
  gl::Status swapBuffers() override {
    presented_->fetch_add(1);
    return {};
  }

 private:
  std::shared_ptr<std::atomic<int>> presented_;
};

TEST_F(RenderThreadTest, FramesAreDrawnButNotPresentedWhileSwappingIsOff) {
  auto presented = std::make_shared<std::atomic<int>>(0);
  auto graphics = std::make_shared<RecordingFrameGraphics>();
  TRenderThread thread(true, false, show_,
                       [presented](int) { return std::make_unique<PresentCountingContext>(presented); });
  thread.setGpuNum(TSlideContainer::kEditorGpu);
  thread.SetFrameGraphics(graphics);
  thread.SetFrameLimit(0);
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());
  ASSERT_TRUE(thread.Stop());
  EXPECT_EQ(thread.mSwapBufferEnabled.load(), 1);

  thread.mSwapBufferEnabled.store(0);
  const int before = presented->load();
  const std::uint64_t drawn = thread.FramesDrawn();
  raster::Bitmap32 grab;
  ASSERT_TRUE(thread.saveFrame(&grab));
  ASSERT_TRUE(thread.renderOneFrameAndWait());
  EXPECT_GE(thread.FramesDrawn(), drawn + 2);
  EXPECT_EQ(grab.width(), kWidth);
  EXPECT_EQ(presented->load(), before);

  thread.mSwapBufferEnabled.store(1);
  ASSERT_TRUE(thread.renderOneFrameAndWait());
  EXPECT_GT(presented->load(), before);
  EXPECT_TRUE(thread.Close());
}

TEST_F(RenderThreadTest, EditingHandlesDrivenFromAnotherThreadWhileFramesPlay) {
  auto graphics = std::make_shared<RecordingFrameGraphics>();
  auto thread = startEditor(graphics);
  ASSERT_TRUE(thread->waitUntilCreated());
  show_.flipping.store(true);
  const std::uint64_t before = thread->FramesDrawn();

  // The UI thread's mouse calls while the render thread eases the layer and
  // moves the key frames' selection: a press on the layer's centre, moves,
  // hit tests, for a number of rounds and a number of frames. The pointer
  // ends 10 pixels right of the press.
  std::atomic<int> answers{0}, strange{0};
  std::thread ui([&] {
    constexpr int kRounds = 2000;
    bool pressed = false;
    constexpr std::uint64_t kFrames = 50;
    for (int i = 0; i < kRounds || !pressed || thread->FramesDrawn() < before + kFrames; ++i) {
      if (!pressed) pressed = show_.handles.handleButtonLeft(200, 150, true) == kHandleMove;
      double angle = 0;
      const int x = i % 2 == 0 ? 205 : 210;
      const int code = show_.handles.handleMove(x, 150, angle);
      const int hit = show_.handles.hitTest(200, 150, true);
      if ((code != kHandleNone && code != kHandleMove) || (hit != kHandleNone && hit != kHandleMove)) {
        strange.fetch_add(1);
      }
      answers.fetch_add(1);
      if (i % 64 == 0) std::this_thread::yield();
    }
    double angle = 0;
    show_.handles.handleMove(210, 150, angle);
  });
  ui.join();
  EXPECT_EQ(strange.load(), 0);
  EXPECT_GE(answers.load(), 2000);
  EXPECT_GT(thread->FramesDrawn(), before);

  // Frames on the first key frame only: the drag moves it by the pointer's
  // 10 pixels from the press.
  show_.flipping.store(false);
  ASSERT_TRUE(thread->renderOneFrameAndWait());
  ASSERT_TRUE(thread->renderOneFrameAndWait());
  EXPECT_DOUBLE_EQ(show_.layer.keyValue(KeyFrameValueTranslateX), 210);
  EXPECT_DOUBLE_EQ(show_.layer.keyValue(KeyFrameValueTranslateY), 150);
  double angle = 0;
  EXPECT_EQ(show_.handles.handleMove(210, 150, angle), kHandleMove);
  EXPECT_EQ(show_.handles.handleButtonLeft(210, 150, false), kHandleNone);
  EXPECT_TRUE(thread->Close());
}

TEST_F(RenderThreadTest, ReleaseHandshakeWaitsWhileStopAllHoldsTheManagersFrames) {
  auto graphics = std::make_shared<RecordingFrameGraphics>();
  auto thread = startEditor(graphics);
  ASSERT_TRUE(thread->waitUntilCreated());
  TTextureContainerGroup& textures = *TEXTURES[std::size_t(TSlideContainer::kEditorGpu)];

  ASSERT_TRUE(thread->StopAll());
  // The loop still passes (paused) but gives the managers no turn: the
  // release is never answered.
  textures.SetReleaseAllWaitLimit(std::chrono::milliseconds(100));
  EXPECT_FALSE(textures.releaseAll());
  textures.canBind();

  thread->CanPlayFrames();
  textures.SetReleaseAllWaitLimit(TTextureContainerGroup::kDefaultReleaseAllWaitLimit);
  EXPECT_TRUE(textures.releaseAll());
  textures.canBind();
  EXPECT_TRUE(thread->Close());
}

// The main preview's show whose first slide's pictures stay unloaded until
// the test lets them load: the start-up waits for them with the clock held.
class StartUpShow final : public TRenderShow {
 public:
  void beginLock() override { lock_.lock(); }
  void endLock() override { lock_.unlock(); }
  int Count() override { return 2; }
  bool wasLoad(double, int, int) override {
    asked_.store(true);
    return loaded_.load();
  }
  double GetAspect() override { return double(kWidth) / kHeight; }
  void resize(int, int, int, int, int, int) override {}
  bool render(int, double, int) override { return true; }
  void Release() override {}
  bool TimeExactly() override { return true; }
  bool Antialiasing() override { return false; }
  double AllTime() override { return 10; }

  // The start-up waits for the first slide.
  bool waiting() const { return asked_.load() && !loaded_.load(); }
  void load() { loaded_.store(true); }

 private:
  std::recursive_mutex lock_;
  std::atomic<bool> asked_{false};
  std::atomic<bool> loaded_{false};
};

// Play and Pause pressed while the preview starts up, as the player's
// button does (the thread's Play and the clock's Play; the clock's Pause and
// one frame to show where it stopped): the last press stands once the loop
// runs, and a press does not wait for the start-up.
TEST_F(RenderThreadTest, PlayAndPausePressedDuringTheStartUpStandOnceTheLoopRuns) {
  enum Press { kPlay, kPause };
  const struct {
    const char* what;
    bool runningBefore;
    std::vector<Press> presses;
    bool runningAfter;
  } cases[] = {
      {"running, nothing pressed", true, {}, true},
      {"paused, nothing pressed", false, {}, false},
      {"running, pause", true, {kPause}, false},
      {"paused, play", false, {kPlay}, true},
      {"running, pause then play", true, {kPause, kPlay}, true},
      {"paused, play then pause", false, {kPlay, kPause}, false},
      {"running, play then pause", true, {kPlay, kPause}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMyTimer& clock = *clocks_[0];
    clock.Stop();
    if (c.runningBefore) clock.Play();
    StartUpShow show;
    auto graphics = std::make_shared<RecordingFrameGraphics>();
    TRenderThread thread(true, false, show, nullContexts());
    thread.setGpuNum(0);
    thread.SetFrameGraphics(graphics);
    thread.SetFrameLimit(0);
    // Nothing may wait out a limit here: a press that waits for the
    // start-up waits as long as the slide stays unloaded.
    TRenderThreadLimits limits;
    limits.startSlideWait = std::chrono::hours(1);
    limits.wholeFrameWait = std::chrono::hours(1);
    limits.stopWait = std::chrono::hours(1);
    thread.SetLimits(limits);
    thread.Start();
    ASSERT_TRUE(eventually([&] { return show.waiting(); }));

    for (const Press press : c.presses) {
      if (press == kPlay) {
        std::atomic<bool> returned{false};
        std::thread ui([&] {
          thread.Play();
          clock.Play();
          returned.store(true);
        });
        const bool inTime = eventually([&] { return returned.load(); }, std::chrono::seconds(20));
        if (!inTime) show.load();  // lets a press that waits end
        ui.join();
        ASSERT_TRUE(inTime) << "Play waited for the start-up";
      } else {
        clock.Pause();
        thread.renderOneFrameAndStop();
      }
    }
    ASSERT_TRUE(show.waiting());
    show.load();
    ASSERT_TRUE(thread.waitUntilCreated());

    EXPECT_EQ(!clock.isPause(), c.runningAfter);
    if (c.runningAfter) {
      // The loop draws on and stays unpaused.
      const std::uint64_t drawn = thread.FramesDrawn();
      EXPECT_TRUE(eventually([&] { return thread.FramesDrawn() > drawn + 3; }));
      EXPECT_FALSE(thread.isStopped());
      EXPECT_FALSE(clock.isPause());
    } else if (!c.presses.empty()) {
      // The pause's one frame is drawn, then the loop rests.
      EXPECT_TRUE(eventually([&] { return thread.isStopped(); }));
    }
    EXPECT_TRUE(thread.Close());
  }
}

TEST_F(RenderThreadTest, AThreadThatDoesNotStopInTimeIsLeftWithWhatItUses) {
  FakeWaitClock clock;
  auto graphics = std::make_shared<RecordingFrameGraphics>();
  std::weak_ptr<RecordingFrameGraphics> watched = graphics;
  auto thread = startEditor(graphics, clock.clock());
  graphics.reset();
  // The fake clock's time runs only when somebody waits: the start-up gets
  // all the time it needs, the close one second.
  TRenderThreadLimits limits;
  limits.createWait = std::chrono::hours(24);
  limits.closeWait = std::chrono::seconds(1);
  thread->SetLimits(limits);
  ASSERT_TRUE(thread->waitUntilCreated());

  // A frame that does not end (a driver call that never comes back).
  show_.holdFrames();
  ASSERT_TRUE(eventually([&] { return show_.frameHeld(); }));

  // Going away does not wait for it; the thread keeps its state.
  thread.reset();
  EXPECT_EQ(log_.linesStartingWith("W: RenderThread: the thread did not stop in time").size(), 1u);
  EXPECT_FALSE(watched.expired());
  EXPECT_FALSE(show_.released.load());

  // Once the frame ends, the thread ends and frees what it held.
  show_.openGate();
  EXPECT_TRUE(eventually([&] { return watched.expired(); }));
  EXPECT_TRUE(show_.released.load());
}

}  // namespace
}  // namespace zt::engine
