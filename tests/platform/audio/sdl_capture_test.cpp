// Capture through SDL with its disk driver, whose microphone is a raw PCM
// file the test writes: what the recorder gets is that file's sound, then
// silence; and SDL without any capture device, or with a missing file,
// fails with the reason.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/capture_source.h"
#include "platform/audio/device/sdl_capture.h"
#include "platform/audio/ffmpeg/audio_recorder.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "support/eventually.h"

namespace zt::audio {
namespace {

using namespace std::chrono_literals;
using zt::platform::Status;

std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

// Sets SDL's driver (and the disk driver's input) for one test.
struct SdlDriver {
  explicit SdlDriver(const char* driver, const std::string& input = {}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    if (!input.empty()) setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");
  }
  ~SdlDriver() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILEIN");
  }
};

TEST(SdlCaptureDisk, RecordsTheFileThenSilence) {
  // A second and a half: a loaded machine may start reading late and drop
  // up to half of it.
  constexpr int kFrames = 66150;
  std::vector<std::int16_t> input(kFrames * 2);
  for (int i = 0; i < kFrames; ++i) {
    input[std::size_t(i) * 2] = std::int16_t(std::lround(10000 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0)));
    input[std::size_t(i) * 2 + 1] = std::int16_t((i * 37) % 2000 - 1000);
  }
  const std::string raw = tempPath("microphone.raw");
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size() * 2));
  SdlDriver driver("disk", raw);

  SdlCapture capture;
  ASSERT_GE(capture.deviceCount(), 1);
  const std::string path = tempPath("disk-capture.wav");
  Status outcome;
  AudioRecorder recorder(capture, {{}, [&](const Status& s) { outcome = s; }, {}});
  RecordingSettings settings;
  settings.format = SoundFileFormat::Wav;
  settings.channels = 2;
  settings.sampleRate = 44100;
  const Status started = recorder.start(path, settings);
  ASSERT_TRUE(started.ok()) << started.message;
  ASSERT_TRUE(zt::testing::eventually([&] { return recorder.recordedFrames() >= kFrames + 4096; }));
  recorder.stop();
  EXPECT_TRUE(outcome.ok()) << outcome.message;

  std::unique_ptr<PcmSource> source;
  ASSERT_TRUE(openAudioFile(path, source).ok());
  std::vector<float> decoded(static_cast<std::size_t>(source->lengthFrames()) * kChannels);
  decoded.resize(source->read(decoded.data(), static_cast<std::size_t>(source->lengthFrames())) * kChannels);
  // Buffers the disk driver filled before the recorder's first read were
  // dropped, as a microphone's are: the file's sound starts at a whole
  // buffer, goes on to its end, and silence follows.
  const std::size_t buffer = kCaptureDefaultBufferBytes / 2;  // samples in a buffer
  std::size_t skip = 0;
  while (skip < input.size() / 2 && decoded.size() >= input.size() - skip &&
         decoded[0] != float(input[skip]) / 32768.0f)
    skip += buffer;
  ASSERT_LT(skip, input.size() / 2) << "the file's sound is not in the recording";
  ASSERT_GE(decoded.size(), input.size() - skip + 4096);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i + skip < input.size(); ++i)
    if (decoded[i] != float(input[i + skip]) / 32768.0f) ++wrong;
  for (std::size_t i = input.size() - skip; i < decoded.size(); ++i)
    if (decoded[i] != 0.0f) ++wrong;
  EXPECT_EQ(wrong, 0u);
}

TEST(SdlCaptureDisk, FailsClearlyWithoutADeviceOrItsFile) {
  {
    SdlDriver driver("no-such-driver");
    SdlCapture capture;
    EXPECT_EQ(capture.deviceCount(), 0);
    AudioRecorder recorder(capture);
    const Status status = recorder.start(tempPath("never.wav"), RecordingSettings{});
    EXPECT_NE(status.message.find("No wave audio recording devices found."), std::string::npos) << status.message;
  }
  {
    SdlDriver driver("disk", tempPath("no-such-input.raw"));
    SdlCapture capture;
    AudioRecorder recorder(capture);
    const Status status = recorder.start(tempPath("never.wav"), RecordingSettings{});
    EXPECT_NE(status.message.find("cannot open the microphone"), std::string::npos) << status.message;
    RecordingSettings fifth;
    fifth.device = 5;
    const Status missing = recorder.start(tempPath("never.wav"), fifth);
    EXPECT_NE(missing.message.find("no capture device 5"), std::string::npos) << missing.message;
  }
}

}  // namespace
}  // namespace zt::audio
