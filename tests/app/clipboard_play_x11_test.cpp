// Pasting and duplicating slides while the preview plays, in this process
// with the program's own render thread on the X display: the show changes
// inside its lock while the render thread draws from it, and neither side
// may end up waiting for the other.

#include <QApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/engine_render_threads.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "app/storyboard/actions_story_board.h"
#include "app_fakes.h"
#include "controls/widgets/timeline.h"
#include "engine/base/playback_clock.h"
#include "foundation/app_log.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "support/picture_files.h"
#include "support/x11_application.h"

namespace zt::app {
namespace {

// Ends the test program with a message when the scope has not ended in
// time: a hang on the UI thread would otherwise only show as a time-out.
class HangWatch {
 public:
  explicit HangWatch(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "the UI thread hung while the show was being changed during play\n");
            std::abort();
          }
        }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// The log's lines while it lives (the previous writer back afterwards).
class RecordedLog {
 public:
  RecordedLog() {
    auto writer = std::make_unique<Writer>(*this);
    previous_ = AppLog().SetLineWriter(std::move(writer));
  }
  ~RecordedLog() { AppLog().SetLineWriter(std::move(previous_)); }
  bool holds(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  class Writer final : public TAppLog::LineWriter {
   public:
    explicit Writer(RecordedLog& log) : log_(log) {}
    void WriteLine(const std::string& line) override {
      std::lock_guard lock(log_.mutex_);
      log_.lines_.push_back(line);
    }

   private:
    RecordedLog& log_;
  };
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::unique_ptr<TAppLog::LineWriter> previous_;
};

// Serves the window's events until the condition holds (or a generous
// limit runs out); the condition's last answer.
bool servedUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST(ClipboardWhilePlayingX11, PastingAndDuplicatingDuringPlayEndAndThePreviewGoesOn) {
  if (zt::testing::x11Application() == nullptr) GTEST_SKIP() << "no X display";
  RecordedLog log;
  testing::FakeWorld world;
  world.context.renderThreads = makeEngineRenderThreadFactory();
  world.context.clockTicks = nullptr;  // the steady clock: play really advances
  installProjectDocuments(world.context);
  MainForm form(world.context);
  form.resize(900, 700);
  form.show();
  form.activateWindow();
  form.FormActivate();
  form.TimerOnActivateTimer();
  TActionsOpenGL& preview = *form.ActionsOpenGL;
  if (!preview.RenderThread) GTEST_SKIP() << preview.PreviewError();
  // The render thread starts at the panel's first exposure; its start-up
  // sets the clock back to the show's start and resumes it only if it found
  // it running, so a play pressed while it starts may be paused under the
  // rounds. Play once the preview has drawn its first frame, as a person
  // would.
  ASSERT_TRUE(servedUntil([&] { return log.holds("RenderThread Step 9"); }))
      << "the preview's render thread did not start";

  const std::vector<std::string> photos = {
      zt::testing::pictureFile("play_red.jpg", 320, 180, 0xFFE61E28u),
      zt::testing::pictureFile("play_blue.jpg", 320, 180, 0xFF2846E6u),
  };
  ASSERT_TRUE(form.ActionsStoryBoard->AddImages(photos));
  controls::TTimeLineCore& t = form.TimeLine->core();
  ASSERT_EQ(t.FrameList().Count(), 2);
  TActionsProject& project = *form.ActionsProject;
  t.SelectFrame(0, false);
  project.CopySlideToClipboard();
  ASSERT_EQ(project.ClipboardSlides().Count(), 1);

  preview.PlayPause(true, false);
  ASSERT_TRUE(preview.IsPlaying());
  const double started = preview.Clock()->Get();
  ASSERT_TRUE(servedUntil([&] { return preview.Clock()->Get() > started + 0.2; }));

  constexpr int kRounds = 6;
  {
    HangWatch watch(std::chrono::seconds(60));
    for (int round = 0; round < kRounds; ++round) {
      project.PasteClipboardSlide();
      QCoreApplication::processEvents();
      project.DoublicateSlide();
      QCoreApplication::processEvents();
    }
  }
  // Nothing on the way waited for a frame while it held the show's lock.
  EXPECT_FALSE(log.holds("while the show is locked by the caller"));
  EXPECT_EQ(t.FrameList().Count(), 2 + 2 * kRounds);
  EXPECT_EQ(preview.Show()->Count(), 2 + 2 * kRounds);

  // Still playing, the clock going on, and the render thread answers.
  EXPECT_TRUE(preview.IsPlaying());
  const double after = preview.Clock()->Get();
  EXPECT_TRUE(servedUntil([&] { return preview.Clock()->Get() > after + 0.2; }));
  preview.PlayPause(true, true);
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_TRUE(preview.RenderThread->renderOneFrameAndWait());
}

}  // namespace
}  // namespace zt::app
