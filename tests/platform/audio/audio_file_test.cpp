// Real decodes of files the ffmpeg command writes: exact lengths, seeks that
// land on the sample, damaged files, and the SDL device (its disk driver
// writes what it plays to a file).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/device/sdl_output.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "support/fifo_files.h"
#include "support/fresh_process.h"
#include "support/sound_files.h"

namespace zt::audio {
namespace {

std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::vector<float> readAll(PcmSource& source, std::size_t chunk = 1000) {
  std::vector<float> all;
  std::vector<float> buffer(chunk * kChannels);
  for (;;) {
    const std::size_t n = source.read(buffer.data(), chunk);
    all.insert(all.end(), buffer.begin(), buffer.begin() + n * kChannels);
    if (n < chunk) return all;
  }
}

double rms(const float* samples, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return count ? std::sqrt(sum / count) : 0;
}

struct Case {
  const char* name;
  std::int64_t frames;
  int sampleRate;
};

TEST(DecodedFiles, HaveTheExactLengthAndSeekOntoTheSample) {
  const Case cases[] = {
      {"sine.wav", 66150, 44100}, {"sine.flac", 55555, 44100}, {"sine.mp3", 66150, 44100},
      {"odd.mp3", 55555, 44100},  {"sine.ogg", 50000, 44100},  {"sine48k.mp3", 48000, 48000},
  };
  std::vector<zt::test::SineFile> files;
  for (const Case& c : cases) files.push_back({tempPath(c.name), c.frames, c.sampleRate});
  ASSERT_TRUE(zt::test::encodeSines(files));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<PcmSource> source;
    const auto status = openAudioFile(tempPath(c.name), source);
    ASSERT_TRUE(status.ok()) << status.message;
    const std::int64_t expected =
        c.sampleRate == kSampleRate ? c.frames : std::llround(double(c.frames) * kSampleRate / c.sampleRate);
    EXPECT_EQ(source->lengthFrames(), expected);

    // Reading gives exactly the stated length, and sound, not silence.
    const std::vector<float> all = readAll(*source);
    ASSERT_EQ(static_cast<std::int64_t>(all.size() / kChannels), source->lengthFrames());
    EXPECT_GT(rms(all.data(), all.size()), 0.05);

    // A seek, forward and back, gives the very frames of the sequential read
    // (near them where the rate was converted).
    for (const std::int64_t target : {std::int64_t(30001), std::int64_t(1234), std::int64_t(0), expected - 100}) {
      ASSERT_TRUE(source->seek(target).ok());
      std::vector<float> piece(64 * kChannels);
      ASSERT_EQ(source->read(piece.data(), 64), 64u) << target;
      for (std::size_t i = 0; i < piece.size(); ++i)
        ASSERT_NEAR(piece[i], all[target * kChannels + i], c.sampleRate == kSampleRate ? 1e-6 : 0.02)
            << "at frame " << target;
    }
    // Past the end: nothing more.
    ASSERT_TRUE(source->seek(expected + 500).ok());
    float tail[2];
    EXPECT_EQ(source->read(tail, 1), 0u);
  }
}

constexpr char kFreshProcess[] = "ZT_AUDIO_FILE_TEST_FRESH_PROCESS";

TEST(DecodedFiles, FfmpegAndSdlAreLoadedWithTheirFirstUseNotWithTheProgram) {
  // They and the libraries they bring take long to load: a program that
  // reads no sound and opens no device does not pay for them. Checked in a
  // process of its own, which nothing before has made use them.
  if (zt::testing::inFreshProcess(kFreshProcess)) {
    const std::string path = tempPath("fresh.wav");
    ASSERT_TRUE(zt::test::encodeSines({{path, 4410, 44100}}));
    const struct {
      const char* library;
      std::function<void()> firstUse;
    } cases[] = {
        {"/libavcodec.so",
         [&path] {
           std::unique_ptr<PcmSource> source;
           const auto status = openAudioFile(path, source);
           ASSERT_TRUE(status.ok()) << status.message;
           EXPECT_EQ(source->lengthFrames(), 4410);
         }},
        {"/libSDL2",
         [] {
           std::shared_ptr<Mixer> mixer;
           (void)acquireSdlOutput(mixer);  // with or without a device
         }},
    };
    for (const auto& c : cases) EXPECT_FALSE(zt::testing::libraryMapped(c.library)) << c.library;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.library);
      c.firstUse();
      EXPECT_TRUE(zt::testing::libraryMapped(c.library));
    }
    return;
  }
  EXPECT_TRUE(zt::testing::passesInAFreshProcess(kFreshProcess));
}

TEST(DamagedFile, GivesAnErrorNotACrash) {
  const std::string good = tempPath("good.mp3");
  ASSERT_TRUE(zt::test::encodeSines({{good, 44100}}));
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 2000u);
  struct Damage {
    const char* name;
    std::string content;
  };
  std::string garbage(4096, '\0');
  std::uint32_t x = 12345;
  for (char& ch : garbage) ch = char((x = x * 1103515245u + 12345u) >> 24);
  const Damage cases[] = {
      {"empty.mp3", ""},
      {"header-only.mp3", bytes.substr(0, 40)},
      {"garbage.mp3", garbage},
      {"garbage.wav", "RIFF\x10\0\0\0WAVEfmt " + garbage.substr(0, 64)},
  };
  for (const Damage& d : cases) {
    const std::string path = tempPath(d.name);
    std::ofstream(path, std::ios::binary) << d.content;
    std::unique_ptr<PcmSource> source;
    const auto status = openAudioFile(path, source);
    EXPECT_FALSE(status.ok()) << d.name;
    EXPECT_FALSE(status.message.empty()) << d.name;
    EXPECT_EQ(source, nullptr) << d.name;
  }
  // Cut in the middle: what is there plays, with a length that matches it.
  const std::string half = tempPath("half.mp3");
  std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::unique_ptr<PcmSource> source;
  ASSERT_TRUE(openAudioFile(half, source).ok());
  EXPECT_LT(source->lengthFrames(), 44100);
  EXPECT_GT(source->lengthFrames(), 10000);
  EXPECT_EQ(static_cast<std::int64_t>(readAll(*source).size() / kChannels), source->lengthFrames());

  std::unique_ptr<PcmSource> missing;
  EXPECT_EQ(openAudioFile(tempPath("none.mp3"), missing).kind, zt::platform::ErrorKind::FileNotFound);
}

// MP3 frames stand alone, so joined files make one stream: here silent
// stereo, then 0.2 s of a mono sine, then silent stereo again. Each frame is
// converted in the format it comes in: the mono part sounds on both channels
// for as long as it lasts.
TEST(ChangingStream, MonoFramesInAStereoMp3SoundOnBothChannels) {
  const std::string first = tempPath("silent1.mp3"), mono = tempPath("mono.mp3"), last = tempPath("silent2.mp3");
  const std::vector<std::string> plain = {"-write_xing", "0", "-id3v2_version", "0", "-map_metadata", "-1"};
  auto encode = [&](const std::string& input, const char* seconds, const char* channels, const std::string& out) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f",     "lavfi",   "-i",           input,      "-t",    seconds,
                                     "-ac",    channels};
    argv.insert(argv.end(), plain.begin(), plain.end());
    argv.push_back(out);
    return zt::test::runProgram(argv) == 0;
  };
  ASSERT_TRUE(encode("anullsrc=r=44100:cl=stereo", "0.3", "2", first));
  ASSERT_TRUE(encode("sine=frequency=440:sample_rate=44100", "0.2", "1", mono));
  ASSERT_TRUE(encode("anullsrc=r=44100:cl=stereo", "0.3", "2", last));
  const std::string joined = tempPath("joined.mp3");
  {
    std::ofstream out(joined, std::ios::binary);
    for (const std::string& part : {first, mono, last}) out << std::ifstream(part, std::ios::binary).rdbuf();
  }

  std::unique_ptr<PcmSource> source;
  const auto status = openAudioFile(joined, source);
  ASSERT_TRUE(status.ok()) << status.message;
  const std::vector<float> all = readAll(*source);
  ASSERT_EQ(static_cast<std::int64_t>(all.size() / kChannels), source->lengthFrames());
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < all.size(); i += kChannels) {
    ASSERT_TRUE(std::isfinite(all[i]) && std::isfinite(all[i + 1])) << i;
    ASSERT_LE(std::fabs(all[i]), 1.0f) << i;
    if (std::fabs(all[i]) > 0.02f && std::fabs(all[i + 1]) > 0.02f) {
      ++loud;
      EXPECT_NEAR(all[i], all[i + 1], 1e-3) << "the mono sound is the same on both channels, frame " << i / 2;
    }
  }
  // The sine is 1/8 high: 90 % of its 8 820 frames lie above 0.02.
  EXPECT_NEAR(double(loud), 0.9 * 8820, 1200);
}

// A named pipe, a folder: refused at once, never waited on.
TEST(SpecialFiles, AreRefusedWithoutBlocking) {
  const std::string fifo = tempPath("pipe.mp3");
  ASSERT_TRUE(zt::test::makeFifo(fifo));
  zt::platform::Status status;
  std::unique_ptr<PcmSource> source;
  EXPECT_TRUE(zt::test::returnsWithoutBlocking(fifo, [&] { status = openAudioFile(fifo, source); }));
  EXPECT_EQ(status.kind, zt::platform::ErrorKind::NotAFile) << status.message;
  EXPECT_NE(status.message.find(fifo), std::string::npos) << status.message;
  EXPECT_EQ(source, nullptr);

  const std::string folder = tempPath("folder.wav");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(openAudioFile(folder, source).kind, zt::platform::ErrorKind::NotAFile);
  EXPECT_EQ(source, nullptr);
}

// SDL's environment is read when its sound system starts, so each case sets
// it while no device is open.
class SdlDevice : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
};

TEST_F(SdlDevice, WithoutADeviceSaysSo) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::shared_ptr<Mixer> mixer;
  const auto status = acquireSdlOutput(mixer);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message.find("no sound device"), std::string::npos);
  EXPECT_EQ(mixer, nullptr);
  EXPECT_FALSE(sdlOutputOpen());
}

TEST_F(SdlDevice, DiskDriverPlaysTheMixAndTheDeviceIsSharedByCount) {
  const std::string wav = tempPath("tone.wav");
  ASSERT_TRUE(zt::test::writeSineWav(wav, 22050, 0.5));
  const std::string out = tempPath("played.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as it goes

  std::shared_ptr<Mixer> first, second;
  ASSERT_TRUE(acquireSdlOutput(first).ok());
  ASSERT_TRUE(acquireSdlOutput(second).ok());
  EXPECT_EQ(first, second);
  first.reset();
  EXPECT_TRUE(sdlOutputOpen());  // the second user keeps it

  std::unique_ptr<PcmSource> source;
  ASSERT_TRUE(openAudioFile(wav, source).ok());
  const auto channel = second->add(std::move(source));
  std::mutex mutex;
  std::condition_variable cv;
  bool ended = false;
  second->setSync(channel, SyncKind::End, 0, nullptr, [&] {
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    cv.notify_all();
  });
  second->play(channel);
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return ended; }));
  }
  second.reset();
  EXPECT_FALSE(sdlOutputOpen());

  std::ifstream in(out, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  // The device played silence before the channel started and after it
  // ended; the sine's frames are there, at its level (of a sine of
  // amplitude 0.5, 94 % of the samples lie above 0.05, with an RMS of 0.365).
  const auto* samples = reinterpret_cast<const float*>(raw.data());
  const std::size_t count = raw.size() / sizeof(float);
  std::size_t loud = 0;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::fabs(samples[i]) <= 0.05f) continue;
    ++loud;
    sum += double(samples[i]) * samples[i];
  }
  EXPECT_NEAR(double(loud), 0.936 * 22050 * kChannels, 0.02 * 22050 * kChannels);
  EXPECT_NEAR(std::sqrt(sum / double(std::max<std::size_t>(loud, 1))), 0.365, 0.02);
}

}  // namespace
}  // namespace zt::audio
