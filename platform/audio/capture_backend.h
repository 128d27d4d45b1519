#pragma once
// A sound capture device as the capture source sees it: opened with a PCM
// format and a buffer size, it delivers the bytes of each filled buffer to
// its sink from a thread of its own until it is closed.
//
// The sink's calls come from the device's thread, one at a time. After
// close() returns none is running and none comes any more. A device that goes
// away or fails while open calls captureClosed() or captureFailed() once and
// delivers nothing after it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shell/status.h"

namespace zt::audio {

// Interleaved PCM: unsigned 8-bit or signed 16-bit little-endian samples.
struct CaptureFormat {
  int sampleRate = 44100;
  int channels = 2;
  int bits = 16;
  int blockAlign() const { return channels * bits / 8 > 0 ? channels * bits / 8 : 1; }
};

class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  virtual void captureOpened() = 0;
  // One filled buffer of `bytes` bytes (a whole number of frames).
  virtual void captureData(const std::uint8_t* data, std::size_t bytes) = 0;
  virtual void captureClosed() = 0;
  virtual void captureFailed(const std::string& why) = 0;
};

class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  // How many capture devices there are; 0 when there is none at all.
  virtual int deviceCount() = 0;
  // Opens device `device` (-1 the default one) and starts delivering buffers
  // of `bufferBytes` bytes to `sink`.
  [[nodiscard]] virtual zt::platform::Status open(int device, const CaptureFormat& format, std::size_t bufferBytes,
                                                  CaptureSink* sink) = 0;
  // Stops the device; no call of the sink is running or comes after it.
  virtual void close() = 0;
  // True when the open device went away without telling its sink (a device
  // that only stops calling back); asked now and then while waiting.
  virtual bool lost() { return false; }
};

}  // namespace zt::audio
