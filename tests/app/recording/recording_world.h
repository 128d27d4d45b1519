#pragma once
// The recording dialog on the test fakes: a scripted capture device the test
// feeds (the dialog gets a backend that forwards to it), scripted save
// dialogs and message boxes, files in the test's temporary folder, and waits
// that let the dialog's queued calls run.

#include <QApplication>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/recording/form_audio_record.h"
#include "app_fakes.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/audio/scripted_capture.h"
#include "support/eventually.h"
#include "support/offscreen_application.h"

namespace zt::app::testing {

// The dialog's device: every call goes to the test's scripted device.
class ForwardingCapture final : public audio::CaptureBackend {
 public:
  explicit ForwardingCapture(audio::ScriptedCapture& device) : device_(device) {}
  int deviceCount() override { return device_.deviceCount(); }
  platform::Status open(int device, const audio::CaptureFormat& format, std::size_t bufferBytes,
                        audio::CaptureSink* sink) override {
    return device_.open(device, format, bufferBytes, sink);
  }
  void close() override { device_.close(); }
  bool lost() override { return device_.lost(); }

 private:
  audio::ScriptedCapture& device_;
};

inline std::string recordingPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// 16-bit PCM of a 440 Hz sine: `frames` frames of `channels` channels.
inline std::vector<std::uint8_t> sinePcm(std::int64_t frames, int channels, int rate) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames * channels) * 2);
  for (std::int64_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(std::lround(9000 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate)));
    for (int c = 0; c < channels; ++c) {
      const std::size_t at = static_cast<std::size_t>(i * channels + c) * 2;
      bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
      bytes[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
  }
  return bytes;
}

// The file's length in seconds as the program's decoder reads it; -1 when
// it does not open.
inline double decodedSeconds(const std::string& path) {
  std::unique_ptr<audio::PcmSource> source;
  if (!audio::openAudioFile(path, source).ok()) return -1;
  return double(source->lengthFrames()) / audio::kSampleRate;
}

// Waits for the condition while the UI thread's queued calls run.
inline bool waitFor(const std::function<bool()>& condition) {
  return zt::testing::eventually([&] {
    QApplication::processEvents();
    return condition();
  });
}

struct RecordingWorld {
  explicit RecordingWorld(int devices = 1) : device(devices) {
    zt::testing::offscreenApplication();
    world.context.captureDevices = [this] {
      ++devicesMade;
      return std::make_unique<ForwardingCapture>(device);
    };
  }

  std::unique_ptr<TFormAudioRecord> makeForm() {
    auto form = std::make_unique<TFormAudioRecord>(world.context, nullptr);
    return form;
  }

  // Starts a recording on `path` through the start button and the save
  // dialog; true once the recording takes sound.
  bool startRecording(TFormAudioRecord& form, const std::string& path) {
    dialogs().saveAnswers.push_back(path);
    form.ButtonStartRecord->click();
    return form.EncoderWorks() && waitFor([&] { return form.Capturing(); });
  }

  // Feeds sound and waits until the device has delivered it.
  bool feed(const std::vector<std::uint8_t>& pcm) {
    device.push(pcm);
    return waitFor([&] { return device.drained(); });
  }

  ScriptedFileDialogs& dialogs() { return *world.dialogs; }
  const std::vector<MessageBoxRequest>& boxes() const { return world.boxes.shown(); }

  // Declared first: the fakes outlive nothing that uses the device.
  audio::ScriptedCapture device;
  FakeWorld world;
  int devicesMade = 0;
};

}  // namespace zt::app::testing
