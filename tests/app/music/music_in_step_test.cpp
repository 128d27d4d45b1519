// The show's sound keeps in step with the picture: a three-slide show with
// a soundtrack, a slide's own sound and a transition sound plays on the null
// output while the show clock, the UI timers and the playlists' delayed
// starts move together; after a seek during play every playing list is
// where the show clock says, within one audio buffer.

#include <gtest/gtest.h>

#include <cmath>

#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/posbar.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/audio/bass_playlist.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "music_world.h"

namespace zt::app::testing {
namespace {

// One buffer of the sound device: 1024 frames at 44.1 kHz.
constexpr double kBufferMs = 1024.0 * 1000.0 / 44100.0;

class InStep : public MusicPageTest {
 protected:
  void SetUp() override {
    world_delayed = std::make_shared<zt::test::ManualOneShotTimers>();
    MusicPageTest::SetUp();
  }
  // Moves every clock on by ms, in steps of 5 ms.
  void run(std::int64_t ms) {
    for (std::int64_t done = 0; done < ms; done += 5) {
      world->ticks->advanceMs(5);
      timers->advance(5);
      world_delayed->advance(5);
      ASSERT_TRUE(audio->play(5));
    }
  }
  double showMs() { return form->ActionsOpenGL->Clock()->Get() * 1000.0; }
  // Where a list's player should be in its file now: the show time less the
  // track's start in the list, plus the track's cut begin.
  void expectInStep(engine::TBassPlaylist& list, const char* what, std::int64_t cutBegin) {
    const int index = list.IndexTrack();
    ASSERT_GE(index, 0) << what;
    ASSERT_TRUE(list.IsPlaying()) << what;
    const double expected = showMs() - static_cast<double>(list.TracksTimes()[static_cast<std::size_t>(index)]) +
                            static_cast<double>(cutBegin);
    EXPECT_NEAR(static_cast<double>(list.BassPlayer().Position()), expected, kBufferMs) << what;
  }
  std::shared_ptr<zt::test::ManualOneShotTimers> world_delayed;
};

TEST_F(InStep, EveryPlayingListAgreesWithTheShowClockAfterASeek) {
  world->context.delayedStarts = world_delayed;
  // The controller made its playlists with the context it had: make the
  // window again on the one with the manual delayed starts.
  form.reset();
  form = std::make_unique<MainForm>(world->context);
  form->show();
  form->FormActivate();
  form->TimerOnActivateTimer();
  music = form->ActionsMusic.get();

  for (int i = 0; i < 3; ++i) form->ActionsStoryBoard->InsertEmptySlide(i);
  engine::TSlideContainer& show = *form->ActionsOpenGL->Show();
  {
    engine::TShowLock lock(show);
    // Slides of 5 s with 1 s transitions: they begin at 0, 4 and 8 s and the
    // show lasts 13 s.
    for (int i = 0; i < 3; ++i) {
      show.Get(i)->mTimeLength = 5;
      show.Get(i)->mAnimationLength = 1;
    }
    engine::TSlideAudio& second = show.Get(1)->AudioParams;
    ASSERT_TRUE(second.SlideTrack.SetFileName(soundFile("voice.wav", 6000, 660)));
    second.SlideTrack.CutBegin = 500;
    second.SlideTrack.CutEnd = 6000;
    // Due when slide 1's transition begins (at 8 s), centred in it: 8.2 s.
    ASSERT_TRUE(second.TransitionTrack.SetFileName(soundFile("chime.wav", 600, 880)));
    second.TransitionTrack.CutEnd = 600;
    show.updateSlideTime();
  }
  ASSERT_NEAR(show.mAllTime.load(), 13.0, 1e-9);
  ASSERT_TRUE(form->ActionsStoryBoard->AddTracks({soundFile("song.wav", 20000, 330)}));
  controls::TMusicTrack& song = *tracks().GetTrack(0);
  song.CutBegin = 2000;

  // From the show's start (adding the slides left the clock on the last).
  form->ActionsOpenGL->Clock()->SetTime(0);
  form->ActionsOpenGL->PlayPause(true, false);
  run(1500);
  expectInStep(music->PlayerForMusic(), "soundtrack", 2000);

  // The bar: pause, seek to 7.5 s, resume.
  form->ActionsOpenGL->ChangeTrackBarBegin();
  EXPECT_FALSE(form->ActionsOpenGL->IsPlaying());
  controls::TPosbarCore& bar = form->TrackBar->core();
  bar.SetPosition(TrackBarPosition(7.5, 13.0, bar.GetMin(), bar.GetMax()));
  form->ActionsOpenGL->ChangeTrackBar();
  form->ActionsOpenGL->ChangeTrackBarEnd();
  ASSERT_TRUE(form->ActionsOpenGL->IsPlaying());
  run(1000);
  EXPECT_NEAR(showMs(), 8500.0, 1.0);
  expectInStep(music->PlayerForMusic(), "soundtrack", 2000);
  // Slide 1 (from 4 s) plays its sound from its cut begin.
  expectInStep(music->PlayerForSlides2(), "slide 1's sound", 500);
  // Where the lists put their tracks on the show's time line.
  EXPECT_EQ(music->PlayerForMusic().TracksTimes(), std::vector<std::int64_t>{0});
  EXPECT_EQ(music->PlayerForSlides2().TracksTimes(), std::vector<std::int64_t>{4000});
  EXPECT_EQ(music->PlayerForTransitions().TracksTimes(), std::vector<std::int64_t>{8200});
  // The transition sound started at 8.2 s.
  expectInStep(music->PlayerForTransitions(), "transition sound", 0);
  EXPECT_FALSE(music->PlayerForSlides1().IsPlaying());

  form->ActionsOpenGL->PlayPause(true, true);
  EXPECT_FALSE(music->PlayerForMusic().IsPlaying());
  EXPECT_FALSE(music->PlayerForTransitions().IsPlaying());
}

}  // namespace
}  // namespace zt::app::testing
