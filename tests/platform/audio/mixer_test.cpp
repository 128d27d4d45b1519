// The mixer on the null output with synthetic sound: volumes, positions,
// and the end and position syncs on the sync thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/audio_format.h"
#include "platform/audio/memory_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/null_output.h"

namespace zt::audio {
namespace {

constexpr auto kLimit = std::chrono::seconds(10);

std::unique_ptr<MemorySource> constant(std::int64_t frames, float value) {
  return std::make_unique<MemorySource>(std::vector<float>(static_cast<std::size_t>(frames) * kChannels, value));
}

TEST(Mixer, SumsPlayingChannelsWithTheirVolumesAndClips) {
  NullOutput output;
  Mixer& mixer = *output.mixer();
  const auto a = mixer.add(constant(100, 0.5f));
  const auto b = mixer.add(constant(100, 0.25f));
  const auto c = mixer.add(constant(100, 0.9f));  // never played
  ASSERT_NE(a, 0u);
  EXPECT_TRUE(mixer.setVolume(b, 0.5f));
  mixer.play(a);
  mixer.play(b);
  std::vector<float> out(10 * kChannels);
  output.render(10, out.data());
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.625f);
  EXPECT_EQ(mixer.position(a), 10);
  EXPECT_EQ(mixer.position(c), 0);

  // Volumes are held to 0..1 and the sum to -1..1.
  EXPECT_TRUE(mixer.setVolume(b, 7.0f));
  EXPECT_FLOAT_EQ(mixer.volume(b), 1.0f);
  mixer.play(c);
  output.render(10, out.data());
  for (float v : out) EXPECT_FLOAT_EQ(v, 1.0f);
  mixer.pause(a);
  mixer.pause(c);
  EXPECT_TRUE(mixer.setVolume(b, -1.0f));
  output.render(10, out.data());
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(Mixer, SeeksAreHeldToTheSourceAndReadFromThere) {
  NullOutput output;
  Mixer& mixer = *output.mixer();
  std::vector<float> ramp(1000 * kChannels);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i / kChannels) / 1000.0f;
  const auto h = mixer.add(std::make_unique<MemorySource>(ramp));
  EXPECT_TRUE(mixer.setPosition(h, 400).ok());
  mixer.play(h);
  std::vector<float> out(2 * kChannels);
  output.render(2, out.data());
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_FLOAT_EQ(out[2], 0.401f);
  EXPECT_TRUE(mixer.setPosition(h, 5000).ok());
  EXPECT_EQ(mixer.position(h), 1000);
  EXPECT_TRUE(mixer.setPosition(h, -3).ok());
  EXPECT_EQ(mixer.position(h), 0);
  EXPECT_FALSE(mixer.setPosition(12345, 0).ok());
}

TEST(Mixer, SyncsRunOnTheSyncThreadWhereAHandlerMayReplaceItsChannel) {
  NullOutput output;
  Mixer& mixer = *output.mixer();
  const auto first = mixer.add(constant(1000, 0.1f));
  std::atomic<int> positionHits{0};
  std::atomic<bool> onSyncThread{false};
  std::atomic<Mixer::Handle> second{0};
  mixer.setSync(first, SyncKind::Position, 500, nullptr, [&] {
    ++positionHits;
    onSyncThread = mixer.syncThread().onSyncThread();
  });
  mixer.setSync(first, SyncKind::End, 0, nullptr, [&] {
    // Inside a handler: close the channel and start another.
    mixer.remove(first);
    const auto next = mixer.add(constant(10, 0.2f));
    mixer.play(next);
    second = next;
  });
  mixer.play(first);
  output.render(499);
  ASSERT_TRUE(mixer.syncThread().waitIdle(kLimit));
  EXPECT_EQ(positionHits, 0);
  output.render(1);  // reaches 500
  ASSERT_TRUE(mixer.syncThread().waitIdle(kLimit));
  EXPECT_EQ(positionHits, 1);
  EXPECT_TRUE(onSyncThread);
  output.render(600);  // passes the end
  ASSERT_TRUE(mixer.syncThread().waitIdle(kLimit));
  EXPECT_EQ(positionHits, 1);
  EXPECT_FALSE(mixer.exists(first));
  ASSERT_NE(second.load(), 0u);
  EXPECT_TRUE(mixer.isPlaying(second));
  std::vector<float> out(4 * kChannels);
  output.render(4, out.data());
  EXPECT_FLOAT_EQ(out[0], 0.2f);
}

TEST(Mixer, RemovingAChannelForgetsItsQueuedSyncs) {
  NullOutput output;
  Mixer& mixer = *output.mixer();
  // Hold the sync thread in a handler so the next event stays queued.
  std::atomic<bool> release{false};
  std::atomic<bool> blocked{false};
  const auto gate = mixer.add(constant(1, 0.0f));
  mixer.setSync(gate, SyncKind::End, 0, nullptr, [&] {
    blocked = true;
    while (!release) std::this_thread::yield();
  });
  std::atomic<int> calls{0};
  const auto h = mixer.add(constant(1, 0.0f));
  mixer.setSync(h, SyncKind::End, 0, nullptr, [&] { ++calls; });
  mixer.play(gate);
  output.render(5);
  while (!blocked) std::this_thread::yield();
  mixer.play(h);
  output.render(5);
  EXPECT_TRUE(mixer.remove(h));
  release = true;
  ASSERT_TRUE(mixer.syncThread().waitIdle(kLimit));
  EXPECT_EQ(calls, 0);
}

TEST(NullOutput, FailsLikeAMissingDeviceWhenUnavailable) {
  NullOutput output;
  std::shared_ptr<Mixer> mixer;
  EXPECT_TRUE(output.acquire(mixer).ok());
  EXPECT_EQ(mixer, output.mixer());
  output.setAvailable(false);
  const auto status = output.acquire(mixer);
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(status.message.empty());
  EXPECT_EQ(mixer, nullptr);
}

TEST(AudioFormat, ConvertsBetweenFramesAndMillisecondsRoundingHalvesToEven) {
  EXPECT_EQ(framesToMs(44100), 1000);
  EXPECT_EQ(framesToMs(66150), 1500);
  EXPECT_EQ(msToFrames(1500), 66150);
  EXPECT_EQ(framesToMs(22), 0);   // 0.4988 ms
  EXPECT_EQ(framesToMs(23), 1);   // 0.5215 ms
  EXPECT_EQ(msToFrames(10), 441);
  EXPECT_EQ(msToFrames(1) , 44);  // 44.1
}

}  // namespace
}  // namespace zt::audio
