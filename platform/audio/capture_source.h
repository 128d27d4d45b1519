#pragma once
// Live sound from a capture device as a stream of raw PCM packets, read by
// one thread (the recorder's) while the device's thread fills the queue.
//
//   CaptureSource source(backend, log);
//   if (source.readHeader("r=44100;c=1;f=16", &pauseFlag) == 0)
//     while ((n = source.readPacket(packet)) > 0 || n == kCaptureAgain) ...
//   source.readClose();
//
// Options are "key=value" pairs separated by ";", keys in any letter case:
// "i" the device (-1, the default, also for any text that is no number), "r"
// the sample rate (44100), "c" the channels (2), "f" the bits per sample
// (16), "bufsize" the bytes of a device buffer (4096; anything but a positive
// number of at most 1 MiB means 4096). Other keys, "pause_pointer" among
// them, are ignored: the pause flag is passed as a pointer and never read
// from text.
//
// Sound that arrives before the first readPacket() is dropped, and so is
// sound that arrives while the pause flag is non-zero (the flag is the
// caller's, changed by it with exchange at any time). readPacket() waits at
// most the wait limit (1000 ms unless told otherwise) and then answers
// kCaptureAgain; once the device stopped, failed or went away it answers
// kCapturePipe. Every message goes to the log sink with its level.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/capture_backend.h"

namespace zt::audio {

// Codes of the capture source, as FFmpeg's AVERROR values of errno codes.
inline constexpr int kCaptureIoError = -5;     // EIO: bad options or no device
inline constexpr int kCaptureNoMemory = -12;   // ENOMEM
inline constexpr int kCaptureAgain = -11;      // EAGAIN: no packet in the wait
inline constexpr int kCapturePipe = -32;       // EPIPE: the capture stopped

// Levels of the log lines, as FFmpeg's.
inline constexpr int kCaptureLogError = 16;
inline constexpr int kCaptureLogInfo = 32;
inline constexpr int kCaptureLogDebug = 48;

inline constexpr int kCaptureDefaultDevice = -1;
inline constexpr int kCaptureDefaultBufferBytes = 4096;
inline constexpr int kCaptureMaxBufferBytes = 1 << 20;
inline constexpr int kCaptureFrameSize = 4096;
inline constexpr std::chrono::milliseconds kCaptureWait{1000};

struct CaptureOptions {
  int device = kCaptureDefaultDevice;
  int sampleRate = 44100;
  int channels = 2;
  int bits = 16;
  int bufferBytes = kCaptureDefaultBufferBytes;
};

// The options in `text`; a pair without "=" is a key with an empty value.
CaptureOptions ParseWaveCaptureOptions(std::string_view text);

// The one audio stream of a capture source.
struct CaptureStream {
  int sampleRate = 0;
  int channels = 0;
  int bits = 0;
  bool unsignedSamples = false;  // 8-bit samples are unsigned, 16-bit signed
  int blockAlign = 0;
  std::int64_t bitRate = 0;
  int frameSize = kCaptureFrameSize;
  int timeBaseNum = 1;
  int timeBaseDen = 1000000;
};

using CaptureLog = std::function<void(int level, const std::string& line)>;

class CaptureSource : private CaptureSink {
 public:
  explicit CaptureSource(CaptureBackend& backend, CaptureLog log = {}, std::chrono::milliseconds wait = kCaptureWait);
  ~CaptureSource() override;
  CaptureSource(const CaptureSource&) = delete;
  CaptureSource& operator=(const CaptureSource&) = delete;

  // Checks the options and opens the device: 0, or kCaptureIoError.
  int ReadHeader(std::string_view options, std::atomic<int>* pause = nullptr);
  // The oldest packet into `packet`: its size, kCaptureAgain or kCapturePipe.
  int ReadPacket(std::vector<std::uint8_t>& packet);
  // Closes the device and drops what is queued; kCapturePipe for every read
  // after it. Returns 0.
  int ReadClose();

  // Closes the device but keeps what it queued for takeQueued(); any thread.
  void interrupt();
  // After a stop: the next packet still queued, if any.
  bool takeQueued(std::vector<std::uint8_t>& packet);

  void setNonBlocking(bool nonBlocking) { nonBlocking_ = nonBlocking; }
  const CaptureStream& stream() const { return stream_; }
  const CaptureOptions& options() const { return options_; }
  // Bytes of each device buffer: bufsize less its remainder by the block.
  std::size_t bufferBytes() const { return bufferBytes_; }
  bool started() const { return started_.load(); }
  bool stopped() const { return stopped_.load(); }

 private:
  void captureOpened() override;
  void captureData(const std::uint8_t* data, std::size_t bytes) override;
  void captureClosed() override;
  void captureFailed(const std::string& why) override;
  void log(int level, const std::string& line) const;
  void closeDevice();
  bool deviceLost();

  CaptureBackend& backend_;
  CaptureLog log_;
  std::chrono::milliseconds wait_;
  CaptureOptions options_;
  CaptureStream stream_;
  std::size_t bufferBytes_ = 0;
  std::atomic<int>* pause_ = nullptr;
  std::atomic<bool> started_{false};
  std::atomic<bool> stopped_{true};
  std::atomic<bool> nonBlocking_{false};
  std::mutex deviceMutex_;  // opening and closing the device
  bool deviceOpen_ = false;
  std::mutex mutex_;  // the queue
  std::condition_variable dataReady_;
  std::deque<std::vector<std::uint8_t>> queue_;
};

}  // namespace zt::audio
