// The player on synthetic sound and a manual clock: ranges, fades on the
// 55 ms tick, volume and mute, the end syncs, and sharing the output.

#include <gtest/gtest.h>

#include <atomic>

#include "audio/audio_fixtures.h"
#include "engine/audio/bass_player.h"
#include "platform/ui/manual_timers.h"

namespace zt::engine {
namespace {

// gtest builds a new fixture for each test, so files, output and clock start afresh. The players
// are locals of the test bodies and are gone before the audio and the timers they refer to.
class PlayerTest : public testing::Test {
 protected:
  PlayerTest() {
    audio.addFile("song.wav", 60'000);
    audio.addFile("short.wav", 2'000);
  }
  // Opens `file` on an initialised player.
  void open(TBassPlayer& player, const std::string& file) {
    // A failing ASSERT leaves just this helper; the calling test goes on with its next line.
    ASSERT_TRUE(player.Init());
    player.SetFileName(file);
    ASSERT_NE(player.Open(), 0u) << player.LastStatus().message;
  }
  // Walks the handles from 64 down to 1 and gives the volume of the first that exists, on the
  // mixer's scale of 0 to 1. A handle above 64 would not be found. With no channel the result is
  // -1, which no volume matches.
  float channelVolume() const {
    // The newest channel of the output is the one under test.
    for (zt::audio::Mixer::Handle h = 64; h > 0; --h)
      if (audio.output.mixer()->exists(h)) return audio.output.mixer()->volume(h);
    return -1;
  }

  zt::test::SyntheticAudio audio;
  zt::ui::ManualTimers timers;
};

TEST_F(PlayerTest, FadesAtTheWorkedExamplesPositions) {
  TBassPlayer player(audio, timers);
  player.SetFaderIn(2000);
  player.SetFaderOut(4000);
  player.SetMinPosition(10'000);
  player.SetMaxPosition(40'000);
  player.SetMaxVolume(80);
  open(player, "song.wav");
  EXPECT_EQ(player.FaderIn(), 2000);  // the fades fit the range
  EXPECT_EQ(player.FaderOut(), 4000);
  struct Probe {
    std::int64_t position;
    // In percent; the channel holds the same volume as a fraction, hence the division by 100
    // below.
    int volume;
  };
  // The fade in gives 80 * 500 / 2000 = 20 at 10'500 and is complete at 12'000. The fade out
  // starts at 36'000, with 4000 ms left, and at 39'000 gives 80 * 1000 / 4000 = 20. Both ends of
  // the range are silent.
  for (const Probe probe : {Probe{10'500, 20}, Probe{12'000, 80}, Probe{20'000, 80}, Probe{36'000, 80},
                            Probe{39'000, 20}, Probe{10'000, 0}, Probe{40'000, 0}}) {
    player.SetPosition(probe.position);
    timers.advance(kFadeTickMs);
    EXPECT_EQ(player.Volume(), probe.volume) << "at " << probe.position;
    EXPECT_FLOAT_EQ(channelVolume(), probe.volume / 100.0f) << "at " << probe.position;
  }
  // While locked the tick leaves the volume alone.
  player.SetPosition(10'500);
  // The last probe left the volume at 0, so a tick that still faded would show up as 20.
  player.Lock();
  timers.advance(kFadeTickMs);
  EXPECT_EQ(player.Volume(), 0);
  player.UnLock();
  timers.advance(kFadeTickMs);
  EXPECT_EQ(player.Volume(), 20);
}

TEST_F(PlayerTest, ThePlayersTickRunsFromItsFirstStreamOn) {
  TBassPlayer idle(audio, timers);
  TBassPlayer player(audio, timers);
  ASSERT_TRUE(player.Init());
  EXPECT_EQ(timers.activeCount(), 0) << "a player without a stream has nothing to fade";
  open(player, "song.wav");
  // Just the player with a stream has a timer; the idle one adds none.
  EXPECT_EQ(timers.activeCount(), 1);
  // Fade and range are set after Open here and still count at the next tick: 500 of 1000 ms gives
  // half of the full 100.
  player.SetFaderIn(1000);
  player.SetMinPosition(0);
  player.SetMaxPosition(10'000);
  player.SetPosition(500);
  timers.advance(kFadeTickMs);
  EXPECT_EQ(player.Volume(), 50);
}

TEST_F(PlayerTest, PlayRunsOneTickAtOnceAndTheMixFollowsTheFade) {
  TBassPlayer player(audio, timers);
  player.SetFaderIn(1000);
  player.SetFaderOut(1000);
  player.SetMinPosition(0);
  player.SetMaxPosition(10'000);
  open(player, "song.wav");
  ASSERT_TRUE(player.Play());
  EXPECT_EQ(player.Mode(), bsmPlay);
  // Without that first tick the volume would keep its earlier value until the timer first fired.
  EXPECT_EQ(player.Volume(), 0);  // at the range's start, before any tick
  // This moves the sound but not the timers' clock, so the volume catches up only with the advance
  // below.
  ASSERT_TRUE(audio.play(500));
  timers.advance(kFadeTickMs);
  EXPECT_EQ(player.Position(), 500);
  EXPECT_EQ(player.Volume(), 50);
  // Two samples for each of the 441 frames.
  std::vector<float> out(441 * 2);
  // Rendering plays on, so the position is checked before it.
  audio.output.render(441, out.data());
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f * 0.5f, 0.01f);  // a sine of 0.5 at half volume
}

TEST_F(PlayerTest, FadesThatDoNotFitShareTheRangeAndNoRangeMeansNoFading) {
  TBassPlayer player(audio, timers);
  player.SetFaderIn(2000);
  player.SetFaderOut(2000);
  player.SetMinPosition(1000);
  player.SetMaxPosition(4000);
  open(player, "song.wav");
  // The range is 4000 - 1000 = 3000 ms and the fades ask for 4000 together, so each gets 1500.
  EXPECT_EQ(player.FaderIn(), 1500);
  EXPECT_EQ(player.FaderOut(), 1500);

  // No range is set again after this, so the next Open finds none and the fades of 3000 come out
  // at 0 or less.
  player.Close();
  player.SetFaderIn(3000);
  player.SetFaderOut(3000);
  player.SetMaxVolume(70);
  ASSERT_NE(player.Open(), 0u);
  EXPECT_LE(player.FaderIn(), 0);
  EXPECT_LE(player.FaderOut(), 0);
  // Gives the tick something to change: without fades it sets the full maximum volume, 70, even at
  // 100 ms.
  player.SetVolume(10);
  player.SetPosition(100);
  timers.advance(kFadeTickMs);
  EXPECT_EQ(player.Volume(), 70);
}

TEST_F(PlayerTest, PositionIsHeldToTheStream) {
  TBassPlayer player(audio, timers);
  EXPECT_EQ(player.Position(), 0);  // no stream
  open(player, "short.wav");
  EXPECT_EQ(player.Length(), 2000);
  // Positions outside the stream are moved to its nearer end: -5 to 0, and 3000 to 2000.
  player.SetPosition(-5);
  EXPECT_EQ(player.Position(), 0);
  player.SetPosition(player.Length() + 1000);
  EXPECT_EQ(player.Position(), player.Length());
  player.SetPosition(1234);
  EXPECT_EQ(player.Position(), 1234);
}

TEST_F(PlayerTest, VolumeIsKeptAsWrittenAndPlayedWithinBounds) {
  TBassPlayer player(audio, timers);
  open(player, "short.wav");
  player.SetVolume(150);
  EXPECT_FLOAT_EQ(channelVolume(), 1.0f);
  // Volume() reads back what the channel plays, so the 150 written comes back as 100.
  EXPECT_EQ(player.Volume(), 100);  // the channel's
  player.SetVolume(-10);
  EXPECT_FLOAT_EQ(channelVolume(), 0.0f);

  player.SetVolume(40);
  player.SetMute(true);
  EXPECT_TRUE(player.Mute());
  EXPECT_FLOAT_EQ(channelVolume(), 0.0f);
  // Muting shows in Volume() too; the 40 is kept aside and comes back when the mute ends.
  EXPECT_EQ(player.Volume(), 0);
  player.SetMute(false);
  EXPECT_EQ(player.Volume(), 40);
  EXPECT_FLOAT_EQ(channelVolume(), 0.4f);

  // A volume written while muted is the one restored.
  player.SetMute(true);
  // Replaces the kept 40 without reaching the channel, which stays silent until the mute ends.
  player.SetVolume(65);
  EXPECT_FLOAT_EQ(channelVolume(), 0.0f);
  player.SetMute(false);
  EXPECT_EQ(player.Volume(), 65);
}

TEST_F(PlayerTest, TheEndOfTheRangeOrOfTheFileClosesThenCallsTheHandler) {
  struct Case {
    std::int64_t maxPosition;
    std::int64_t endsAt;
  };
  // The first range ends inside the 2000 ms file. The second ends past it, so the end of the file
  // comes first, and 0 sets no end of range at all.
  for (const Case c : {Case{1000, 1000}, Case{5000, 2000}, Case{0, 2000}}) {
    SCOPED_TRACE(c.maxPosition);
    TBassPlayer player(audio, timers);
    std::atomic<int> calls{0};
    std::atomic<bool> closedFirst{false};
    std::atomic<bool> onOtherThread{false};
    const auto caller = std::this_thread::get_id();
    // Runs on another thread, so its findings go into atomics and are checked on the test's
    // thread.
    player.SetOnEndPlaying([&](TBassPlayer* sender) {
      // The player is closed and its range end cleared before the call, which leaves the handler
      // free to open the next file.
      closedFirst = sender->Mode() == bsmClose && sender->MaxPosition() == 0;
      onOtherThread = std::this_thread::get_id() != caller;
      ++calls;
    });
    player.SetMaxPosition(c.maxPosition);
    open(player, "short.wav");
    ASSERT_TRUE(player.Play());
    // Stops 1 ms short of the end, and the 2 ms played next cross it. play() waits for the
    // handlers, so the count is settled when it is read.
    ASSERT_TRUE(audio.play(c.endsAt - 1));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(player.Mode(), bsmPlay);
    ASSERT_TRUE(audio.play(2));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(closedFirst);
    EXPECT_TRUE(onOtherThread);
    ASSERT_TRUE(audio.play(3000));
    EXPECT_EQ(calls, 1);  // one end only, even with both syncs set
  }
}

TEST_F(PlayerTest, AHandlerMayOpenAndPlayTheNextFile) {
  TBassPlayer player(audio, timers);
  std::atomic<int> ends{0};
  player.SetOnEndPlaying([&](TBassPlayer* sender) {
    // Counts the ends so that only the first one opens the next file.
    if (++ends == 1) {
      sender->SetFileName("song.wav");
      sender->Open();
      // Comes after Open, because a position needs a stream to apply to.
      sender->SetPosition(30'000);
      sender->Play();
    }
  });
  open(player, "short.wav");
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(audio.play(2000));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player.Mode(), bsmPlay);
  EXPECT_EQ(player.Length(), 60'000);
  ASSERT_TRUE(audio.play(1000));
  // 30'000 from the handler plus the 1000 played since; nothing of the short file's 2000 ms
  // counts.
  EXPECT_EQ(player.Position(), 31'000);
}

TEST_F(PlayerTest, OnePlayersInitNeverSilencesAnother) {
  // Held by pointer so that the test can end this player while the fixture lives on.
  auto first = std::make_unique<TBassPlayer>(audio, timers);
  open(*first, "song.wav");
  ASSERT_TRUE(first->Play());
  {
    TBassPlayer second(audio, timers);
    EXPECT_TRUE(second.Init());
    EXPECT_TRUE(second.Init());  // lets its own share go first
    EXPECT_TRUE(second.FreeBass());
    EXPECT_TRUE(second.Init());
  }
  EXPECT_TRUE(audio.deviceOpen());
  // The first player kept its share throughout, so the second one's comings and goings never
  // closed and reopened the device.
  EXPECT_EQ(audio.opens, 1);
  ASSERT_TRUE(audio.play(1000));
  EXPECT_EQ(first->Mode(), bsmPlay);
  EXPECT_EQ(first->Position(), 1000);
  first.reset();
  EXPECT_FALSE(audio.deviceOpen());  // the last user closed it
}

TEST_F(PlayerTest, WithoutADeviceEverythingAnswersQuietly) {
  audio.output.setAvailable(false);
  TBassPlayer player(audio, timers);
  // Before any Init the code is a fixed value of its own; a failed Init then leaves another that
  // is not 0.
  EXPECT_EQ(player.ErrorCode(), kErrorCodeBeforeInit);
  EXPECT_FALSE(player.Init());
  EXPECT_FALSE(player.LastStatus().ok());
  EXPECT_NE(player.ErrorCode(), 0);
  EXPECT_TRUE(player.IsBassLoaded());
  player.SetFileName("song.wav");
  EXPECT_EQ(player.Open(), 0u);
  EXPECT_EQ(player.Mode(), bsmClose);
  EXPECT_FALSE(player.Play());
  EXPECT_FALSE(player.Close());
  EXPECT_EQ(player.Position(), 0);
  // Nothing to compare here: the ticks just have to pass without a stream.
  timers.advance(10 * kFadeTickMs);
}

TEST_F(PlayerTest, AFileThatCannotBeOpenedLeavesThePlayerClosed) {
  TBassPlayer player(audio, timers);
  ASSERT_TRUE(player.Init());
  EXPECT_EQ(player.ErrorCode(), 0);
  player.SetFileName("missing.wav");
  // 0 stands for no stream; the reason is the backend's status, kept in LastStatus().
  EXPECT_EQ(player.Open(), 0u);
  EXPECT_EQ(player.Mode(), bsmClose);
  EXPECT_EQ(player.LastStatus().kind, zt::platform::ErrorKind::FileNotFound);
  EXPECT_FALSE(player.Play());
  // Stored paths with "\" reach the backend with "/".
  audio.addFile("music/a.wav", 1000);
  player.SetFileName("music\\a.wav");
  // The backend knows the file only by its name with "/", so finding it proves the conversion.
  EXPECT_NE(player.Open(), 0u);
}

TEST_F(PlayerTest, ClearParamsAndStopReturnToTheStartingValues) {
  TBassPlayer player(audio, timers);
  player.SetFaderIn(100);
  player.SetMaxVolume(30);
  open(player, "song.wav");
  player.SetPosition(5000);
  player.Play();
  // Stop goes back to the start but keeps the stream open, hence bsmPause; ClearParams below is
  // what closes it.
  player.Stop();
  EXPECT_EQ(player.Mode(), bsmPause);
  EXPECT_EQ(player.Position(), 0);
  // Fade, maximum and volume all differ from their starting values by now, so each check below
  // shows a real reset.
  player.SetVolume(20);
  player.ClearParams();
  EXPECT_EQ(player.Mode(), bsmClose);
  EXPECT_EQ(player.FileName(), "");
  EXPECT_EQ(player.FaderIn(), 0);
  EXPECT_EQ(player.MaxVolume(), 100);
  EXPECT_EQ(player.Volume(), 100);
}

}  // namespace
}  // namespace zt::engine
