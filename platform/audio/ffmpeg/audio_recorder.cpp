/*
 * Records from a capture device into a sound file on a worker thread. start opens the source, then
 * the writer, then launches run, which moves packets from one to the other until the device stops,
 * stop is called or the file fails. run closes the source, finishes the file and reports the
 * outcome through the finished callback. The worker stays joinable after ending by itself, until
 * stop or the next start joins it.
 */
#include "platform/audio/ffmpeg/audio_recorder.h"

#include <string>
#include <vector>

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

AudioRecorder::AudioRecorder(CaptureBackend& backend, RecorderCallbacks callbacks,
                             std::chrono::milliseconds captureWait, std::chrono::milliseconds flushInterval)
    : backend_(backend), callbacks_(std::move(callbacks)), captureWait_(captureWait), flushInterval_(flushInterval) {}

AudioRecorder::~AudioRecorder() { stop(); }

void AudioRecorder::noteLog(int level, const std::string& line) {
  if (level <= kCaptureLogError) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    // Trailing newlines are cut: for "abc\n" the last other character is at 2, so 3 characters
    // stay. A line of newlines alone gives npos + 1, which is 0, and so an empty text.
    lastError_ = line.substr(0, line.find_last_not_of('\n') + 1);
  }
  if (callbacks_.log) callbacks_.log(level, line);
}

std::string AudioRecorder::lastError() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return lastError_;
}

Status AudioRecorder::start(const std::string& path, const RecordingSettings& settings, std::atomic<int>* pause) {
  stop();
  deviceFailed_ = false;
  {
    std::lock_guard<std::mutex> lock(errorMutex_);
    lastError_.clear();
  }
  settings_ = settings;
  source_ = std::make_unique<CaptureSource>(
      backend_, [this](int level, const std::string& line) { noteLog(level, line); }, captureWait_);
  const std::string options = "i=" + std::to_string(settings.device) + ";r=" + std::to_string(settings.sampleRate) +
                              ";c=" + std::to_string(settings.channels) + ";f=16";
  // The device is opened before the file, so a microphone failure never touches the path. Sound
  // arriving before the worker's first ReadPacket is dropped by the source, so the time spent
  // opening the file is not recorded.
  if (source_->ReadHeader(options, pause) != 0) {
    source_.reset();
    deviceFailed_ = true;
    return Status::failure(ErrorKind::FileNotFound, "cannot record from the microphone: " + lastError());
  }
  SoundFileSettings file;
  file.format = settings.format;
  file.sampleRate = settings.sampleRate;
  file.channels = settings.channels;
  file.bitRate = settings.bitRate;
  file.input = PcmSampleType::Int16;
  file.live = true;
  Status status = writer_.open(path, file);
  if (!status.ok()) {
    source_->ReadClose();
    source_.reset();
    return status;
  }
  stopRequested_ = false;
  recorded_ = 0;
  flushed_ = 0;
  running_ = true;
  worker_ = std::thread([this] { run(); });
  return Status::success();
}

// Joins the worker, so it must not be called from a callback that runs on it.
void AudioRecorder::stop() {
  if (!worker_.joinable()) return;
  // Set before the interrupt, so that run takes the resulting kCapturePipe as a requested end and
  // not as a device failure.
  stopRequested_ = true;
  source_->interrupt();
  worker_.join();
  source_.reset();
}

void AudioRecorder::run() {
  using Clock = std::chrono::steady_clock;
  const int block = source_->stream().blockAlign;
  const auto report = [this] {
    // Microseconds of sound written: 22050 frames at 44100 a second give 500000.
    if (callbacks_.progress) callbacks_.progress(recorded_.load() * 1000000 / settings_.sampleRate);
  };
  const auto write = [&](const std::vector<std::uint8_t>& packet) {
    // A 4096-byte packet of 16-bit stereo holds 1024 frames; they count as recorded only once the
    // writer accepts them.
    const std::size_t frames = packet.size() / static_cast<std::size_t>(block);
    Status written = writer_.write(packet.data(), frames);
    if (written.ok()) recorded_ += static_cast<std::int64_t>(frames);
    return written;
  };
  const auto flush = [&] {
    Status flushed = writer_.flush();
    if (flushed.ok()) flushed_ = recorded_.load();
    return flushed;
  };

  Status status;   // of the file
  Status capture;  // of the device
  std::vector<std::uint8_t> packet;
  auto lastFlush = Clock::now();
  for (;;) {
    const int n = source_->ReadPacket(packet);
    if (n > 0) {
      status = write(packet);
      if (!status.ok()) break;
      report();
    } else if (n == kCapturePipe) {
      if (!stopRequested_) {
        const std::string why = lastError();
        capture = Status::failure(ErrorKind::ReadFailed,
                                  "the microphone stopped delivering sound" + (why.empty() ? "" : ": " + why));
      }
      break;
    }
    // Reached after a kCaptureAgain as well, so sound already written is still flushed on time
    // while the device is silent or paused.
    if (Clock::now() - lastFlush >= flushInterval_) {
      status = flush();
      if (!status.ok()) break;
      lastFlush = Clock::now();
    }
  }
  // What the device queued before it stopped belongs to the recording.
  bool more = false;
  // Must come before ReadClose, which clears the queue. It is skipped once the file has failed.
  while (status.ok() && source_->takeQueued(packet)) {
    status = write(packet);
    more = true;
  }
  if (more && status.ok()) report();
  source_->ReadClose();
  // The file is finished even after a failed write if the writer is still open, but the first
  // error is the one kept.
  if (writer_.isOpen()) {
    Status finished = writer_.finish();
    if (status.ok()) status = std::move(finished);
    if (status.ok()) flushed_ = recorded_.load();
  }
  // A file error takes precedence; the device's failure is reported only when the file itself
  // ended well.
  if (status.ok()) status = std::move(capture);
  // Cleared before the callback, so finished already sees the recorder as not running.
  running_ = false;
  if (callbacks_.finished) callbacks_.finished(status);
}

}  // namespace zt::audio
