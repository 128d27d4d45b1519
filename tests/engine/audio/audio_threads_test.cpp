// The player and the playlist with their real threads: a mixing thread in
// place of the device's callback, the sync thread running the end handlers,
// the playlist's own start timer thread, and the test's thread acting as the
// UI thread (seeks, plays, fade ticks, volume). Run under ThreadSanitizer by
// scripts/tsan.sh; the sound is synthetic, no decoder is linked.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/audio_fixtures.h"
#include "engine/audio/bass_playlist.h"
#include "platform/ui/manual_timers.h"

namespace zt::engine {
namespace {

// Mixes in device-sized buffers until stopped.
class MixingThread {
 public:
  explicit MixingThread(zt::audio::NullOutput& output)
      : thread_([this, &output] {
          while (!stop_) output.render(512);
        }) {}
  ~MixingThread() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(AudioThreads, APlaylistRunsToItsEndWhileTheUiThreadSeeksAndTicks) {
  zt::test::SyntheticAudio audio;
  audio.addFile("x.wav", 400);
  audio.addFile("y.wav", 300);
  zt::ui::ManualTimers ui;
  zt::ui::SteadyTickClock clock;  // read on the sync thread too
  auto list = std::make_unique<TBassPlaylist>(audio, ui, clock);  // its own start timer thread
  constexpr int kTracks = 7;
  for (int i = 0; i < kTracks; ++i) {
    auto t = std::make_unique<TBassTrack>();
    ASSERT_TRUE(t->SetFileName(i % 2 ? "x.wav" : "y.wav"));
    t->CutBegin = 20;
    t->CutEnd = 120 + 10 * i;
    t->FaderIn = 30;
    t->FaderOut = 30;
    t->BeforeSilent = i % 3 == 1 ? 15 : 0;
    list->Add(std::move(t));
  }
  // The start of each track in the list's time line.
  std::vector<std::int64_t> starts;
  for (std::int64_t i = 0, total = 0; i < kTracks; ++i) {
    starts.push_back(total + (i % 3 == 1 ? 15 : 0));
    total = starts.back() + 100 + 10 * i;
  }
  std::atomic<int> fixes{0};
  list->SetOnFixTime([&](TBassPlayer* player) {
    (void)player->Position();
    // The owner's time: the start of the track the list changes to.
    return starts[std::size_t(3 * ++fixes) % kTracks];
  });
  MixingThread mixing(audio.output);
  // The UI thread's part, while tracks end and start on the other threads.
  for (int round = 0; round < 40; ++round) {
    list->SeekToTime((round * 97) % 900);
    list->Play();
    for (int tick = 0; tick < 5; ++tick) {
      ui.advance(kFadeTickMs);
      (void)list->BassPlayer().Position();
      list->BassPlayer().SetMute(tick % 2 == 0);
      (void)list->IsPlaying();
    }
    if (round % 4 == 3) list->Pause();
    if (round % 7 == 6) list->Close();
  }
  // Now to the end: the changes to tracks 3 and 6 ask the owner.
  fixes = 0;
  list->BassPlayer().SetMute(false);
  list->SeekToTime(0);
  list->Play();
  ASSERT_TRUE(waitFor([&] { return list->IndexTrack() == kTracks - 1 && list->BassPlayer().Mode() == bsmClose; }));
  EXPECT_EQ(fixes.load(), 2);
  list.reset();  // while the mixing thread still runs
  EXPECT_TRUE(audio.waitForHandlers());
}

TEST(AudioThreads, PlayersComeAndGoWhileOthersPlay) {
  zt::test::SyntheticAudio audio;
  audio.addFile("x.wav", 50);
  zt::ui::ManualTimers ui;
  MixingThread mixing(audio.output);
  TBassPlayer steady(audio, ui);
  ASSERT_TRUE(steady.Init());
  std::atomic<int> restarts{0};
  steady.SetOnEndPlaying([&](TBassPlayer* p) {
    if (++restarts < 20) {
      p->Open();
      p->Play();
    }
  });
  steady.SetFileName("x.wav");
  ASSERT_NE(steady.Open(), 0u);
  ASSERT_TRUE(steady.Play());
  for (int i = 0; i < 30; ++i) {
    TBassPlayer passing(audio, ui);
    ASSERT_TRUE(passing.Init());
    passing.SetFileName("x.wav");
    passing.SetOnEndPlaying([](TBassPlayer* p) { p->SetVolume(50); });
    if (passing.Open() != 0) passing.Play();
    ui.advance(kFadeTickMs);
    steady.SetVolume(i % 100);
    // `passing` goes while its end may be on its way through the sync thread.
  }
  ASSERT_TRUE(waitFor([&] { return restarts.load() >= 20; }));
  EXPECT_TRUE(audio.deviceOpen());
}

}  // namespace
}  // namespace zt::engine
