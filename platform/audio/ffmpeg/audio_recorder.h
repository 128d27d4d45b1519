#pragma once
// A recording from a capture device into a WAV, MP3 or FLAC file, encoded on
// a worker thread of its own as the sound comes.
//
//   AudioRecorder recorder(device, {onProgress, onFinished});
//   std::atomic<int> pause{0};
//   if (recorder.start(path, settings, &pause).ok()) ...
//   pause.exchange(1);  // from any thread: the sound is dropped meanwhile
//   recorder.stop();    // what was captured goes into the file, which is closed
//
// The file is written in place and stays playable at every moment: what was
// encoded reaches it (written, not synced) at least once per flush interval
// (a second unless told otherwise), so after a crash everything up to the
// last flush decodes. After stop(), a device that went away or a write that
// failed (a full disk) the file is closed and plays; the last two end the
// recording with a failure that says why.
//
// Both callbacks run on the worker: progress with the microseconds recorded
// so far after every piece of sound, finished once at the end with the
// outcome, after the file was closed. Whoever shows them queues them to its
// own thread. start() opens the device before the file, so when there is no
// device no file is made.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/capture_backend.h"
#include "platform/audio/capture_source.h"
#include "platform/audio/ffmpeg/sound_file_writer.h"
#include "platform/shell/status.h"

namespace zt::audio {

struct RecordingSettings {
  SoundFileFormat format = SoundFileFormat::Mp3;
  int sampleRate = 44100;
  int channels = 1;                // 1 or 2
  std::int64_t bitRate = 128000;   // MP3 only
  int device = kCaptureDefaultDevice;
};

struct RecorderCallbacks {
  std::function<void(std::int64_t micros)> progress;
  std::function<void(const zt::platform::Status& outcome)> finished;
  CaptureLog log;  // the capture's lines, from the worker or the device's thread
};

inline constexpr std::chrono::milliseconds kRecorderFlushInterval{1000};

class AudioRecorder {
 public:
  explicit AudioRecorder(CaptureBackend& backend, RecorderCallbacks callbacks = {},
                         std::chrono::milliseconds captureWait = kCaptureWait,
                         std::chrono::milliseconds flushInterval = kRecorderFlushInterval);
  // Stops a recording that runs.
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  // Opens the device, then the file, and starts the worker. `pause`, when
  // given, is the caller's flag: non-zero drops the sound; it must outlive
  // the recording. A recording that runs is stopped first.
  zt::platform::Status start(const std::string& path, const RecordingSettings& settings,
                             std::atomic<int>* pause = nullptr);
  // True when the last start() failed because the device did not open (no
  // file was made then); false when it started or the file failed.
  bool deviceFailed() const { return deviceFailed_; }
  // Ends the recording: what the device queued is encoded, the encoder
  // drained and the file closed; finished has run when it returns.
  void stop();

  // True from start() until the worker ended (stopped, or the recording
  // failed).
  bool recording() const { return running_.load(); }
  // True once the worker waits for sound (sound before it is dropped).
  bool capturing() const { return source_ && source_->started(); }
  std::int64_t recordedFrames() const { return recorded_.load(); }
  // Frames that had reached the file at the last flush.
  std::int64_t flushedFrames() const { return flushed_.load(); }

 private:
  void run();
  void noteLog(int level, const std::string& line);
  std::string lastError() const;

  CaptureBackend& backend_;
  RecorderCallbacks callbacks_;
  std::chrono::milliseconds captureWait_;
  std::chrono::milliseconds flushInterval_;
  std::unique_ptr<CaptureSource> source_;
  SoundFileWriter writer_;
  RecordingSettings settings_;
  mutable std::mutex errorMutex_;
  std::string lastError_;  // the capture's last error line, without its line feed
  bool deviceFailed_ = false;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};
  std::atomic<std::int64_t> recorded_{0};
  std::atomic<std::int64_t> flushed_{0};
  std::thread worker_;
};

}  // namespace zt::audio
