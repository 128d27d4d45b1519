// The playlist on synthetic sound with manual clocks: its time line, seeks,
// silences waited out by the start timer, the cap, and the hand-over from
// one track to the next on the sync thread.

#include <gtest/gtest.h>

#include <atomic>

#include "audio/audio_fixtures.h"
#include "engine/audio/bass_playlist.h"
#include "platform/ui/manual_timers.h"

namespace zt::engine {
namespace {

std::unique_ptr<TBassTrack> track(const std::string& file, std::int64_t cutBegin, std::int64_t cutEnd,
                                  std::int64_t silence = 0) {
  auto t = std::make_unique<TBassTrack>();
  EXPECT_TRUE(t->SetFileName(file));
  t->CutBegin = cutBegin;
  t->CutEnd = cutEnd;
  t->BeforeSilent = silence;
  return t;
}

class PlaylistTest : public testing::Test {
 protected:
  PlaylistTest() {
    audio.addFile("a.wav", 10'000);
    audio.addFile("b.wav", 20'000);
    audio.addFile("c.wav", 6'000);
  }
  // The worked example: A (cut 0-10000), B (silence 2000, cut 5000-13000),
  // C (6000).
  std::unique_ptr<TBassPlaylist> example() {
    auto list = std::make_unique<TBassPlaylist>(audio, timers, timers, &starts);
    list->Add(track("a.wav", 0, 10'000));
    list->Add(track("b.wav", 5'000, 13'000, 2'000));
    list->Add(track("c.wav", 0, 6'000));
    return list;
  }

  // Plays the opened list: it still plays ms - 1 milliseconds on, and at ms
  // it has stopped and closed its player.
  void expectStopsAfter(TBassPlaylist& list, std::int64_t ms) {
    list.Play();
    ASSERT_TRUE(audio.play(ms - 1));
    EXPECT_TRUE(list.IsPlaying());
    ASSERT_TRUE(audio.play(1));
    EXPECT_FALSE(list.IsPlaying());
    EXPECT_EQ(list.BassPlayer().Mode(), bsmClose);
  }

  zt::test::SyntheticAudio audio;
  zt::ui::ManualTimers timers;
  zt::test::ManualOneShotTimers starts;
};

TEST_F(PlaylistTest, SeeksIntoTheWorkedExamplesTimeLine) {
  auto list = example();
  list->SeekToTime(11'000);
  EXPECT_EQ(list->TracksTimes(), (std::vector<std::int64_t>{0, 12'000, 20'000}));
  EXPECT_EQ(list->IndexTrack(), 1);
  EXPECT_EQ(list->BassPlayer().FileName(), "b.wav");
  EXPECT_EQ(list->BassPlayer().Position(), 5'000);
  EXPECT_EQ(list->SilentForPlay(), 1'000);
  EXPECT_EQ(list->BassPlayer().Mode(), bsmOpen);  // a seek does not play
  list->Play();
  EXPECT_EQ(starts.pendingDelays(), std::vector<std::int64_t>{1'000});
  EXPECT_FALSE(list->IsPlaying());
  starts.advance(999);
  EXPECT_FALSE(list->IsPlaying());
  starts.advance(1);
  EXPECT_TRUE(list->IsPlaying());
  EXPECT_EQ(list->Times().size(), 1u);

  list->SeekToTime(15'000);
  EXPECT_EQ(list->IndexTrack(), 1);
  EXPECT_EQ(list->BassPlayer().Position(), 8'000);
  EXPECT_EQ(list->SilentForPlay(), 0);
  list->Play();
  EXPECT_TRUE(list->IsPlaying());
  EXPECT_TRUE(starts.pendingDelays().empty());

  list->SeekToTime(30'000);
  EXPECT_EQ(list->IndexTrack(), -1);
  EXPECT_EQ(list->BassPlayer().Mode(), bsmClose);
  list->Play();  // nothing open: nothing happens
  EXPECT_FALSE(list->IsPlaying());
  list->SeekToTime(-1);
  EXPECT_EQ(list->IndexTrack(), -1);
}

TEST_F(PlaylistTest, TheCapEndsTheListOnTime) {
  auto list = example();
  list->SetMaxDurationPlayList(24'000);
  list->SeekToTime(21'000);
  EXPECT_EQ(list->IndexTrack(), 2);
  EXPECT_EQ(list->BassPlayer().MaxPosition(), 4'000);
  EXPECT_EQ(list->BassPlayer().Position(), 1'000);
  expectStopsAfter(*list, 3'000);  // the list's 24 000th millisecond
  EXPECT_EQ(list->IndexTrack(), 2);  // the last track: nothing more
}

// With the cap inside B: C, which starts past it, is never played, neither
// after a seek nor after B; a seek past the cap inside B opens nothing; B
// stops at the cap.
TEST_F(PlaylistTest, NothingPlaysPastTheCap) {
  auto list = example();
  list->SetMaxDurationPlayList(15'000);
  for (const std::int64_t time : {std::int64_t(21'000), std::int64_t(16'000), std::int64_t(15'000)}) {
    list->SeekToTime(time);
    EXPECT_EQ(list->IndexTrack(), -1) << time;
    EXPECT_EQ(list->BassPlayer().Mode(), bsmClose) << time;
    list->Play();
    EXPECT_FALSE(list->IsPlaying()) << time;
  }

  list->SeekToTime(13'000);
  EXPECT_EQ(list->IndexTrack(), 1);
  EXPECT_EQ(list->BassPlayer().Position(), 6'000);
  EXPECT_EQ(list->BassPlayer().MaxPosition(), 8'000);
  expectStopsAfter(*list, 2'000);  // at the cap
  EXPECT_NE(list->BassPlayer().FileName(), "c.wav");
  ASSERT_TRUE(audio.play(10'000));
  EXPECT_FALSE(list->IsPlaying());
  EXPECT_TRUE(starts.pendingDelays().empty());
}

TEST_F(PlaylistTest, TracksFollowEachOtherAfterTheirSilences) {
  auto list = example();
  list->SeekToTime(9'000);
  list->Play();
  ASSERT_TRUE(audio.play(1'000));  // the end of A opens B on the sync thread
  EXPECT_EQ(list->IndexTrack(), 1);
  EXPECT_EQ(list->SilentForPlay(), 2'000);
  EXPECT_EQ(list->BassPlayer().Position(), 5'000);
  EXPECT_FALSE(list->IsPlaying());
  EXPECT_EQ(starts.pendingDelays(), std::vector<std::int64_t>{2'000});
  starts.advance(2'000);
  EXPECT_TRUE(list->IsPlaying());
  ASSERT_TRUE(audio.play(8'000));  // the end of B's cut
  EXPECT_EQ(list->IndexTrack(), 2);
  EXPECT_TRUE(list->IsPlaying());  // no silence before C
  EXPECT_EQ(list->BassPlayer().FileName(), "c.wav");
  ASSERT_TRUE(audio.play(6'000));
  EXPECT_EQ(list->IndexTrack(), 2);
  EXPECT_EQ(list->BassPlayer().Mode(), bsmClose);
  EXPECT_EQ(list->Times().size(), 3u);  // B's delayed start, the changes to B and to C
}

TEST_F(PlaylistTest, ASilenceOfFourMillisecondsOrLessStartsAtOnce) {
  for (const std::int64_t silence : {std::int64_t(4), std::int64_t(5)}) {
    TBassPlaylist list(audio, timers, timers, &starts);
    list.Add(track("a.wav", 0, 1'000, silence));
    list.SeekToTime(0);
    EXPECT_EQ(list.SilentForPlay(), silence);
    list.Play();
    EXPECT_EQ(list.IsPlaying(), silence <= kLongestSilenceWithoutTimer) << silence;
    EXPECT_EQ(starts.pendingDelays().size(), silence <= kLongestSilenceWithoutTimer ? 0u : 1u) << silence;
    list.Close();
    EXPECT_TRUE(starts.pendingDelays().empty());
  }
}

TEST_F(PlaylistTest, EveryThirdChangeSeeksToTheOwnersTime) {
  TBassPlaylist list(audio, timers, timers, &starts);
  for (int i = 0; i < 7; ++i) list.Add(track("a.wav", 0, 1'000));
  std::vector<std::int64_t> asked;
  std::int64_t ownerTime = 0;
  list.SetOnFixTime([&](TBassPlayer* sender) {
    EXPECT_EQ(sender, &list.BassPlayer());
    asked.push_back(ownerTime);
    return ownerTime;
  });
  list.SeekToTime(1'500);
  list.Play();
  ASSERT_TRUE(audio.play(500));  // 1 -> 2 directly
  EXPECT_EQ(list.IndexTrack(), 2);
  EXPECT_EQ(list.BassPlayer().Position(), 0);
  ownerTime = 3'250;  // the owner is ahead
  ASSERT_TRUE(audio.play(1'000));  // 2 -> 3 through the owner's time
  EXPECT_EQ(asked, std::vector<std::int64_t>{3'250});
  EXPECT_EQ(list.IndexTrack(), 3);
  EXPECT_EQ(list.BassPlayer().Position(), 250);
  EXPECT_TRUE(list.IsPlaying());
  ASSERT_TRUE(audio.play(750));  // 3 -> 4 directly
  ASSERT_TRUE(audio.play(1'000));  // 4 -> 5 directly
  EXPECT_EQ(list.IndexTrack(), 5);
  EXPECT_EQ(asked.size(), 1u);
  ownerTime = 6'100;
  ASSERT_TRUE(audio.play(1'000));  // 5 -> 6 through the owner again
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(list.IndexTrack(), 6);
  EXPECT_EQ(list.BassPlayer().Position(), 100);
}

TEST_F(PlaylistTest, AnOwnersTimeThatArrivesAfterASeekIsDropped) {
  TBassPlaylist list(audio, timers, timers, &starts);
  for (int i = 0; i < 4; ++i) list.Add(track("a.wav", 0, 1'000));
  list.SetOnFixTime([&](TBassPlayer*) {
    list.SeekToTime(500);  // the user seeks while the owner is asked
    return std::int64_t(3'500);
  });
  list.SeekToTime(1'500);
  list.Play();
  ASSERT_TRUE(audio.play(500));
  ASSERT_TRUE(audio.play(1'000));  // 2 -> 3 asks the owner
  EXPECT_EQ(list.IndexTrack(), 0);
  EXPECT_EQ(list.BassPlayer().Position(), 500);
  EXPECT_FALSE(list.IsPlaying());
}

TEST_F(PlaylistTest, ACancelledStartThatFiresAnywayDoesNothing) {
  auto list = example();
  list->SeekToTime(11'000);
  list->Play();
  list->SeekToTime(15'000);  // cancels the pending start, opens B again
  EXPECT_TRUE(starts.pendingDelays().empty());
  ASSERT_TRUE(starts.fireCancelled());  // the timer thread had taken it already
  EXPECT_EQ(list->BassPlayer().Mode(), bsmOpen);
  list->Close();
  EXPECT_EQ(list->BassPlayer().Mode(), bsmClose);
  EXPECT_EQ(list->BassPlayer().FileName(), "");
}

TEST_F(PlaylistTest, KeepsAndFreesItsTracks) {
  TBassPlaylist list(audio, timers, timers, &starts);
  EXPECT_EQ(list.Add(nullptr), -1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.FoundFaders());
  auto faded = track("a.wav", 0, 1'000);
  faded->FaderOut = 300;
  const TBassTrack* fadedTrack = faded.get();
  EXPECT_EQ(list.Add(track("a.wav", 0, 1'000)), 0);
  EXPECT_EQ(list.Add(std::move(faded)), 1);
  EXPECT_TRUE(list.FoundFaders());
  list.Delete(5);
  TBassTrack stranger;
  list.Delete(&stranger);
  EXPECT_EQ(list.Count(), 2);
  list.Delete(fadedTrack);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.FoundFaders());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.SetMaxDurationPlayList(500);
  EXPECT_EQ(list.MaxDurationPlayList(), 500);
}

TEST_F(PlaylistTest, PauseStopsOnlyAPlayingList) {
  auto list = example();
  list->Pause();
  list->SeekToTime(1'000);
  list->Pause();
  EXPECT_EQ(list->BassPlayer().Mode(), bsmOpen);
  list->Play();
  list->Pause();
  EXPECT_EQ(list->BassPlayer().Mode(), bsmPause);
  EXPECT_FALSE(list->IsPlaying());
}

TEST_F(PlaylistTest, WithoutADeviceTheListStaysSilent) {
  audio.output.setAvailable(false);
  auto list = example();
  list->SeekToTime(1'000);
  EXPECT_EQ(list->IndexTrack(), -1);
  list->Play();
  EXPECT_FALSE(list->IsPlaying());
}

}  // namespace
}  // namespace zt::engine
