// The preview controller on a recording render thread and a clock driven by
// hand: the player bar's texts and positions, play, pause, stop, seeking,
// full screen, the change protocol and the layout of the player panel.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/browser/actions_browser.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app/main/main_form.h"
#include "app/start/frame_start.h"
#include "app/preview/show_change.h"
#include "app_fakes.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/timeline.h"
#include "engine/base/show_lock_state.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

using testing::FakeWorld;

// Runs the real MainForm and its TActionsOpenGL on a FakeWorld, whose clock moves when a test
// advances it. PreviewTest::open builds the window, fills the show and has the pump read it; a
// test then changes the clock, the show or a control and calls tick, a direct call of UpdateTimer
// that needs no running timer. The results are read from the labels, the track bar, the timeline,
// the clock and the fake thread's frame count. IdlePreviewTest first lets the pump go idle, then
// checks what wakes it. Two table tests check the time and position formulas without a window.
TEST(PlayerTimeText, MinutesAlwaysTwoDigitsHoursAboveAnHour) {
  // 59.9996 s rounds to 60000 ms, and the carry has to reach the minutes: "01:00.000", not
  // "00:60.000". A negative time shows as zero.
  const struct {
    double seconds;
    bool hours;
    bool ms;
    const char* text;
  } cases[] = {
      {65.25, false, true, "01:05.250"},   {3665.25, true, true, "1:01:05.250"}, {65, true, false, "0:01:05"},
      {0, false, true, "00:00.000"},       {-3, false, true, "00:00.000"},      {59.9996, false, true, "01:00.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerTimeText(c.seconds, c.hours, c.ms), c.text) << c.seconds;
}

TEST(TrackBarFormula, PositionAndTimeOfTheBar) {
  // The bar has 100000 steps for the whole show, so 2.5 s of 10 is 25000. The fraction is cut off,
  // not rounded: 9.99999 s gives 99999, and the bar's end is reached at the show's end. Later
  // times stay at the end; a zero length or NaN gives 0.
  const struct {
    double t, all;
    std::int64_t position;
  } cases[] = {
      {0, 10, 0}, {2.5, 10, 25000}, {9.99999, 10, 99999}, {10, 10, 100000}, {12, 10, 100000},
      {3, 0, 0},  // the placeholder show has no length
      {std::nan(""), 10, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackBarPosition(c.t, c.all), c.position) << c.t << " of " << c.all;
  EXPECT_DOUBLE_EQ(TrackBarTime(75000, 10), 7.5);
  // With a range of 100 to 200, position 150 is half way: (150 - 100) / (200 - 100) * 10 s = 5 s.
  // The empty range below gives 0 instead of dividing by zero.
  EXPECT_DOUBLE_EQ(TrackBarTime(150, 10, 100, 200), 5);
  EXPECT_DOUBLE_EQ(TrackBarTime(5, 10, 0, 0), 0);
}

// A started main window whose show holds `lengths.size()` slides.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { zt::testing::offscreenApplication(); }

  // May be called again within a test for a fresh window and show. An empty list makes the
  // placeholder show: one slide of no length, with FirstSlideEmpty set.
  void open(std::vector<double> lengths) {
    // The old form was built on the old world's context, so it has to go before that world is
    // replaced.
    form.reset();
    world = std::make_unique<FakeWorld>(std::vector<std::string>{});
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    preview = form->ActionsOpenGL.get();
    engine::TSlideContainer& show = *preview->Show();
    {
      // The lock covers just the rebuilding of the slides and is released before the storyboard
      // and the pump run.
      std::lock_guard lock(show);
      show.Clear();
      for (const double length : lengths) {
        auto slide = std::make_unique<engine::TSlide>();
        slide->mTimeLength = length;
        // Without an animation part the show's length is the plain sum of mTimeLength, which the
        // expected times below count on.
        slide->mAnimationLength = 0;
        slide->Add(std::make_unique<engine::TLayerBackground>());
        show.Add(std::move(slide));
      }
      if (lengths.empty()) show.Add(std::make_unique<engine::TSlide>());
    }
    form->ActionsStoryBoard->FirstSlideEmpty = lengths.empty();
    form->ActionsStoryBoard->UpdateAttachSlides();
    // Asks the tick below to read the slides again, so mAllTime and the length labels are up to
    // date when open returns.
    preview->mUpdateSlides = 1;
    preview->UpdateTimer();
  }
  void tick() { preview->UpdateTimer(); }
  std::string label(QLabel* l) { return l->text().toStdString(); }
  // Looked up at each call, because open replaces the world and with it the thread.
  testing::FakeRenderThread& thread() { return *world->threads->last; }

  // Declared before the form so that it is destroyed after it.
  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  // Points into form and is not owned; it changes with every open.
  TActionsOpenGL* preview = nullptr;
};

TEST_F(PreviewTest, LabelsShowTheLengthAndTheClock) {
  open({60, 5.25});
  EXPECT_EQ(label(form->LabelTime2), "01:05.250");
  EXPECT_EQ(label(form->LabelMusicTime2), "Длительность презентации: 0:01:05");
  // Setting the clock does not write the label; the tick does.
  preview->Clock()->SetTime(61.5);
  tick();
  EXPECT_EQ(label(form->LabelTime1), "01:01.500");

  open({3600, 65.25});
  EXPECT_EQ(label(form->LabelTime2), "1:01:05.250");
  preview->Clock()->SetTime(3665.25);
  tick();
  EXPECT_EQ(label(form->LabelTime1), "1:01:05.250");
}

TEST_F(PreviewTest, TheTimerShowsTheEditButtonsOnlyWhileThePicturePreviewIsHidden) {
  open({5, 5});
  // The rule for the edit buttons runs on every fifth tick, so five in a row include one wherever
  // the count stands.
  const auto fiveTicks = [this] {
    for (int i = 0; i < 5; ++i) tick();
  };
  form->ActionsBrowser->RevealImagePreview();
  fiveTicks();
  EXPECT_TRUE(form->PanelButtonEdit->isHidden()) << "the picture preview stays uncovered";
  EXPECT_TRUE(form->PanelStyleEdit->isHidden());
  form->ActionsBrowser->HideImagePreview();
  fiveTicks();
  EXPECT_FALSE(form->PanelButtonEdit->isHidden()) << "paused over the player";
  EXPECT_FALSE(form->PanelStyleEdit->isHidden());
  form->ActionsBrowser->RevealImagePreview();
  fiveTicks();
  EXPECT_TRUE(form->PanelButtonEdit->isHidden());
  EXPECT_TRUE(form->PanelStyleEdit->isHidden());
}

TEST_F(PreviewTest, AShowMadeShorterLeavesNoPausedPositionPastItsEnd) {
  open({6, 7});
  preview->Clock()->SetTime(12);
  tick();
  EXPECT_EQ(label(form->LabelTime1), "00:12.000");
  {
    engine::TSlideContainer& show = *preview->Show();
    std::lock_guard lock(show);
    // Two slides of 4 s make 8 s, which leaves the paused position of 12 s past the end.
    for (int i = 0; i < show.Count(); ++i) show.Get(i)->mTimeLength = 4;
  }
  preview->mUpdateSlides = 1;
  tick();
  EXPECT_EQ(label(form->LabelTime2), "00:08.000");
  EXPECT_EQ(label(form->LabelTime1), "00:08.000");
  // The clock itself is pulled back, not just the text and the bar.
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 8);
  EXPECT_EQ(form->TrackBar->core().GetPosition(), form->TrackBar->core().GetMax());

  // A position inside the shorter show stays where it is.
  preview->Clock()->SetTime(3);
  preview->mUpdateSlides = 1;
  tick();
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 3);
}

TEST_F(PreviewTest, ThePlaceholderShowHasNoLengthAndNothingToPlay) {
  open({});
  EXPECT_EQ(preview->mAllTime, 0);
  EXPECT_EQ(label(form->LabelTime2), "00:00.000");
  // The click itself checks the button, so a refused play has to uncheck it again.
  form->ButtonPlay->click();
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_FALSE(form->ButtonPlay->isChecked());
  tick();
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 0);
}

TEST_F(PreviewTest, PlayingMovesTheBarAndTheEndStopsPlay) {
  open({5, 5});
  // The second argument asks for a pause; false starts play.
  preview->PlayPause(true, false);
  ASSERT_TRUE(preview->IsPlaying());
  EXPECT_EQ(thread().isStopped(), false);
  world->ticks->advanceMs(2500);
  tick();
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 25000);
  EXPECT_TRUE(form->ButtonPlay->isChecked());

  // The end of the show: play stops and the bar goes back to the slide where
  // play began (slide 0 of the show before the first frame: its start).
  preview->SetFullscreenMode(true);
  ASSERT_TRUE(form->ButtonFullscreen->isChecked());
  // 2500 + 8000 ms is past the show's 10 s, so the next tick meets the end and also has to leave
  // full screen.
  world->ticks->advanceMs(8000);
  tick();
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_FALSE(form->ButtonFullscreen->isChecked());
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 0);
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 0);
}

TEST_F(PreviewTest, StopWhilePausedDoesNothingAndWhilePlayingReturnsToTheStart) {
  open({5, 5});
  preview->Clock()->SetTime(3);
  preview->Stop(false);
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 3);

  form->TimeLine->core().SelectFrame(1, true);  // the storyboard seeks to slide 1
  EXPECT_NEAR(preview->Clock()->Get(), 5, 0.001);
  preview->PlayPause(false, false);
  // No tick runs between starting and stopping here, so the slide that Stop returns to is set by
  // hand.
  preview->LastSlideIndex = 1;
  // Play has gone from 5 s to 7 s, so Stop has to move the clock back to the start of slide 1.
  world->ticks->advanceMs(2000);
  preview->Stop(false);
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_NEAR(preview->Clock()->Get(), 5, 0.001);
  EXPECT_EQ(form->TimeLine->core().GetFrameIndex(), 1);

  // A slide that is gone: back to the show's start.
  preview->PlayPause(false, false);
  preview->LastSlideIndex = 7;
  preview->Stop(false);
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 0);
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 0);
  EXPECT_EQ(form->TimeLine->core().GetFrameIndex(), 0);
}

TEST_F(PreviewTest, DraggingTheBarPausesSeeksAndResumes) {
  open({5, 5});
  preview->PlayPause(true, false);
  // Begin pauses and remembers that the show was playing; ChangeTrackBarEnd resumes for that
  // reason alone, as the paused drag below shows.
  preview->ChangeTrackBarBegin();
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_TRUE(preview->MovingTrackBar);
  // Setting the position from code raises no event, so ChangeTrackBar is called by hand. 75000 of
  // 100000 is 7.5 s, inside slide 1, which starts at 5 s.
  form->TrackBar->core().SetPosition(75000);
  preview->ChangeTrackBar();
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 7.5);
  EXPECT_EQ(form->TimeLine->core().GetFrameIndex(), 1);
  preview->ChangeTrackBarEnd();
  EXPECT_TRUE(preview->IsPlaying());
  EXPECT_FALSE(preview->MovingTrackBar);

  // While paused a drag only seeks.
  preview->PlayPause(true, true);
  preview->ChangeTrackBarBegin();
  form->TrackBar->core().SetPosition(20000);
  preview->ChangeTrackBar();
  preview->ChangeTrackBarEnd();
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 2);
}

TEST_F(PreviewTest, WritingTheBarFromCodeRaisesNoneOfItsEvents) {
  open({5, 5});
  preview->Clock()->SetTime(1);
  // As a seek this would be 9 s. The clock must stay at 1 s, or the pump's own writes to the bar
  // would come back as seeks.
  form->TrackBar->core().SetPosition(90000);
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 1);
}

TEST_F(PreviewTest, MovingTheWindowWhileStoppedKeepsTheClockAndRedraws) {
  open({5, 5});
  preview->Clock()->SetTime(4);
  form->TrackBar->core().SetPosition(40000);
  const int frames = thread().framesAsked;
  form->move(form->pos() + QPoint(30, 20));
  preview->DoExitSizeMove();
  EXPECT_DOUBLE_EQ(preview->Clock()->Get(), 4);
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 40000);
  EXPECT_GT(thread().framesAsked, frames);
}

TEST_F(PreviewTest, FullScreenFromPauseStartsPlayAndLeavingRestoresTheWindow) {
  open({5, 5});
  // The working area, not the start page, as once a project is open.
  form->FrameStart->HideFrame();
  form->showNormal();
  form->setGeometry(100, 80, 900, 700);
  // Read back rather than taken as 900 x 700, since the layout's minimum size may have enlarged
  // the window.
  const QSize size = form->size();
  preview->SetFullscreenMode(true);
  EXPECT_TRUE(preview->IsPlaying());
  EXPECT_FALSE(form->TimeLine->isVisible());
  EXPECT_FALSE(form->PanelPlayerBottom->isVisible());
  preview->SetFullscreenMode(false);
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_TRUE(form->TimeLine->isVisible());
  EXPECT_EQ(form->size(), size);
  EXPECT_FALSE(form->isFullScreen());
}

TEST_F(PreviewTest, TheChangeProtocolEndsAlsoWhenTheChangeThrows) {
  open({5, 5});
  engine::TSlideContainer& show = *preview->Show();
  world->journal.clear();
  // Cleared so that the 1 found afterwards can come from nothing but the change.
  preview->mUpdateSlides = 0;
  EXPECT_THROW(
      {
        TShowChange change(show, preview->RenderThread.get(), preview->mUpdateSlides);
        throw std::runtime_error("change failed");
      },
      std::runtime_error);
  // The thread is stopped before the change, and the frame is asked for while the exception
  // unwinds, by the destructor of TShowChange.
  EXPECT_EQ(world->journal, (std::vector<std::string>{"RenderThread.Stop", "RenderThread.renderOneFrameAndWait"}));
  EXPECT_EQ(preview->mUpdateSlides.load(), 1);
  EXPECT_FALSE(engine::ShowLockHeldByThisThread()) << "the show's lock stayed held";
}

TEST_F(PreviewTest, StartRenderRestoresTheSnapshotAndTheSelection) {
  open({5, 6, 7});
  engine::TSlideContainer& show = *preview->Show();
  show.SetSelectedSlide(2);
  // Takes the snapshot that StartRender(true) puts back, and stops the pump's timer meanwhile.
  preview->PrepareEditor();
  EXPECT_FALSE(form->TimerOpenGL.isActive());
  // The editor's changes, then its Cancel.
  show.Get(0)->mTimeLength = 99;
  // Removing a layer shows that the snapshot holds the slides' content and not just their lengths.
  show.Get(2)->Delete(0);
  ASSERT_EQ(show.Get(2)->Count(), 0);
  preview->StartRender(true);
  ASSERT_EQ(show.Count(), 3);
  EXPECT_EQ(show.Get(0)->mTimeLength, 5);
  EXPECT_EQ(show.Get(1)->mTimeLength, 6);
  EXPECT_EQ(show.Get(2)->mTimeLength, 7);
  EXPECT_EQ(show.Get(2)->Count(), 1);
  EXPECT_EQ(show.GetSelectedSlide(), 2);
  EXPECT_TRUE(form->TimerOpenGL.isActive());
}

TEST_F(PreviewTest, ThePlayerPanelKeepsTheShowsAspectOnePixelShort) {
  open({5});
  form->showNormal();
  form->PanelRight->resize(800, 600);
  preview->FormOnResize();
  const QRect top = form->PanelPlayerTop->geometry();
  const QRect bottom = form->PanelPlayerBottom->geometry();
  const QRect player = form->PanelPlayer->geometry();
  // QRect::bottom() is the last row inside the rectangle, so the free area starts one row below
  // it.
  const int area = bottom.top() - (top.bottom() + 1);
  // 16:9 given as 284 by 160 into an 800 x area rectangle.
  const int expectedHeight = std::min(area, int(800 * 160 / 284));
  EXPECT_NEAR(player.height(), expectedHeight - 1, 1);
  EXPECT_GE(player.top(), top.bottom() + 1);
  EXPECT_LE(player.bottom(), bottom.top());
  EXPECT_NEAR(player.center().x(), 400, 1);
  EXPECT_EQ(thread().Viewport().width, player.width());
}

// A paused preview whose show and clock stay as they are: a second of the
// context's clock ticked through the pump, one tick a millisecond.
class IdlePreviewTest : public PreviewTest {
 protected:
  void openIdle() {
    open(std::vector<double>(50, 5.0));
    tickFor(1000);
    ASSERT_TRUE(preview->PumpIdle());
  }
  // tick calls UpdateTimer whatever the timer's interval is, so the interval is a result to check
  // here and does not slow these ticks.
  void tickFor(int ms) {
    for (int i = 0; i < ms; ++i) {
      world->ticks->advanceMs(1);
      tick();
    }
  }
};

TEST_F(IdlePreviewTest, APausedUnchangedPreviewDrawsNoFrameAndPollsSlowly) {
  openIdle();
  const int frames = thread().framesAsked;
  tickFor(1000);
  EXPECT_EQ(thread().framesAsked, frames) << "an idle window draws nothing";
  // The timer has to keep running, slowly, or a later change would go unnoticed.
  EXPECT_TRUE(form->TimerOpenGL.isActive());
  EXPECT_GT(form->TimerOpenGL.interval(), 1) << "no busy timer while nothing changes";
}

// Each change the tick reads brings the frame, the tick's effects and the
// fast cadence back.
TEST_F(IdlePreviewTest, EveryChangeTheTickReadsStillTakesEffect) {
  // One change made to an idle preview: what names it in a failure, drawsAgain tells whether a new
  // frame is due, and check looks at the effect after six ticks.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool drawsAgain;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"a seek of the clock", [this] { preview->Clock()->SetTime(12.5); }, true,
       [this] { EXPECT_EQ(label(form->LabelTime1), "00:12.500"); }},
      {"a change of the show under its lock",
       [this] {
         engine::TSlideContainer& show = *preview->Show();
         std::lock_guard lock(show);
         show.Get(0)->mTimeLength = 7;
       },
       true, [] {}},
      {"slides re-read by the pump",
       [this] {
         {
           engine::TSlideContainer& show = *preview->Show();
           std::lock_guard lock(show);
           show.Get(1)->mTimeLength = 10;
         }
         preview->mUpdateSlides = 1;
       },
       true, [this] { EXPECT_EQ(label(form->LabelTime2), "04:15.000"); }},
      {"the selection moved by the program",
       [this] { form->TimeLine->core().SelectFrame(3, false); }, false,
       [this] { EXPECT_EQ(label(form->StatusPanel0), "Слайд: 4 из 50"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh show for each case, so earlier changes do not add up: 49 slides of 5 s and one of 10
    // s make 255 s, the "04:15.000" above.
    openIdle();
    // Read after openIdle, which brings a new thread with its own count.
    const int frames = thread().framesAsked;
    c.change();
    // The slow poll notices it at its next tick; the fast ticks after it
    // run the every-fifth-tick rules.
    tickFor(6);
    c.check();
    if (c.drawsAgain) {
      EXPECT_GT(thread().framesAsked, frames);
    } else {
      EXPECT_EQ(thread().framesAsked, frames);
    }
    EXPECT_EQ(form->TimerOpenGL.interval(), 1);
    const int after = thread().framesAsked;
    tickFor(1000);
    EXPECT_EQ(thread().framesAsked, after) << "one frame per change, then nothing";
    EXPECT_TRUE(preview->PumpIdle());
  }
}

TEST_F(IdlePreviewTest, PlayingAndAPersonsInputKeepThePumpFast) {
  openIdle();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers at once, and no tick follows before the checks: the press alone ends the
  // idle state.
  QApplication::sendEvent(form->TimeLine, &press);
  EXPECT_FALSE(preview->PumpIdle());
  EXPECT_EQ(form->TimerOpenGL.interval(), 1);

  tickFor(1000);
  ASSERT_TRUE(preview->PumpIdle());
  // From zero, the 500 ticks of 1 ms below end at exactly "00:00.500".
  preview->Clock()->SetTime(0);
  preview->PlayPause(true, false);
  ASSERT_TRUE(preview->IsPlaying());
  tickFor(500);
  EXPECT_FALSE(preview->PumpIdle());
  EXPECT_EQ(form->TimerOpenGL.interval(), 1);
  EXPECT_EQ(label(form->LabelTime1), "00:00.500");
}

}  // namespace
}  // namespace zt::app
