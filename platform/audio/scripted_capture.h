#pragma once
// A capture device without hardware, for tests and benchmarks: it delivers
// the PCM it is given, in buffers of the size it was opened with, from a
// thread of its own, as fast as the sink takes it or paced in real time, and
// can go away or fail at a chosen point.
//
//   ScriptedCapture device;
//   device.push(pcm);                    // delivered once opened
//   device.pushClose();                  // then the device goes away
//   ... CaptureSource source(device); source.ReadHeader(...)

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/capture_backend.h"

namespace zt::audio {

class ScriptedCapture : public CaptureBackend {
 public:
  explicit ScriptedCapture(int devices = 1) : devices_(devices) {}
  ~ScriptedCapture() override;

  // Opening fails with `why` from now on.
  void failOpening(std::string why);
  // Each buffer waits for its time at the opened sample rate.
  void setPaced(bool paced) { paced_ = paced; }
  // Bytes to deliver, cut into buffers; a short last piece goes as it is.
  void push(const std::vector<std::uint8_t>& bytes);
  void push(std::vector<std::uint8_t>&& bytes);
  // The device goes away, or fails with `why`, after what was pushed.
  void pushClose();
  void pushFailure(std::string why);

  // Buffers handed to the sink so far, over every opening.
  std::int64_t buffersDelivered() const { return delivered_.load(); }
  // True when everything pushed was delivered.
  bool drained() const;
  bool isOpen() const { return open_.load(); }
  int openedDevice() const { return device_.load(); }
  std::size_t openedBufferBytes() const { return bufferBytes_.load(); }

  int deviceCount() override { return devices_; }
  [[nodiscard]] zt::platform::Status open(int device, const CaptureFormat& format, std::size_t bufferBytes,
                                          CaptureSink* sink) override;
  void close() override;

 private:
  struct Step {
    enum Kind { Data, Close, Failure } kind = Data;
    std::vector<std::uint8_t> bytes;
    std::string why;
  };
  void run();

  const int devices_;
  std::atomic<bool> paced_{false};
  std::atomic<std::int64_t> delivered_{0};
  std::atomic<bool> open_{false};
  std::atomic<int> device_{0};
  std::atomic<std::size_t> bufferBytes_{0};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Step> steps_;
  bool busy_ = false;  // a step is being delivered
  bool quit_ = false;
  std::string openFailure_;
  CaptureFormat format_;
  CaptureSink* sink_ = nullptr;
  std::thread thread_;
};

}  // namespace zt::audio
