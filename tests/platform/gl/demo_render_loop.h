#pragma once
// A tiny render loop for the panel tests, shaped like the program's render
// thread: a thread of its own creates the provider's context, then draws
// frames until it is asked to stop, paced by a FrameLimiter when the swap does
// not wait for the display. Each frame clears the drawable to one colour and
// covers its right half with another through the fixed-function pipeline, in
// a viewport of the drawable's size in physical pixels.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gl/context_provider.h"

namespace zt::gl::demo {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class DemoRenderLoop {
 public:
  // What the thread found out while it set itself up.
  struct StartReport {
    std::string error;  // empty when the context was created and bound
    std::string glVersion;
    bool rebound = false;          // doneCurrent then makeCurrent worked
    bool swapIntervalOneAccepted = false;
    bool swapIntervalZeroAccepted = false;
    bool verticalSyncAfterZero = true;
  };

  DemoRenderLoop(ContextProvider& provider, Rgb left, Rgb right);
  ~DemoRenderLoop();
  DemoRenderLoop(const DemoRenderLoop&) = delete;
  DemoRenderLoop& operator=(const DemoRenderLoop&) = delete;

  void start();
  // Asks the loop to end and waits up to `limit` for it to release its
  // context and finish. False when the limit ran out (the destructor joins).
  bool stop(std::chrono::milliseconds limit);

  bool started() const { return started_.load(); }
  bool finished() const { return finished_.load(); }
  // Valid once started() or finished() is true.
  StartReport report() const;
  int frames() const { return frames_.load(); }
  // The viewport of the last frame drawn.
  DrawableSize lastViewport() const;

 private:
  void run();

  ContextProvider& provider_;
  const Rgb left_;
  const Rgb right_;
  std::thread thread_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> frames_{0};
  std::atomic<std::uint64_t> viewport_{0};
  mutable std::mutex lock_;
  std::condition_variable finishedChanged_;
  StartReport report_;
};

}  // namespace zt::gl::demo
