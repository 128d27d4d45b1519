/*
 * Plays a queue of scripted steps into a sink from a worker thread. The push methods append steps
 * at any time, open starts the worker on whatever is queued, and close stops and joins it. The
 * mutex guards the queue and is released while the worker calls the sink. Steps not yet taken when
 * the device closes stay queued for the next opening.
 */
#include "platform/audio/scripted_capture.h"

#include <algorithm>
#include <chrono>

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

ScriptedCapture::~ScriptedCapture() { close(); }

void ScriptedCapture::failOpening(std::string why) {
  std::lock_guard<std::mutex> lock(mutex_);
  openFailure_ = std::move(why);
}

void ScriptedCapture::push(const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.push_back({Step::Data, bytes, {}});
  changed_.notify_all();
}

void ScriptedCapture::push(std::vector<std::uint8_t>&& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.push_back({Step::Data, std::move(bytes), {}});
  changed_.notify_all();
}

void ScriptedCapture::pushClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.push_back({Step::Close, {}, {}});
  changed_.notify_all();
}

void ScriptedCapture::pushFailure(std::string why) {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.push_back({Step::Failure, {}, std::move(why)});
  changed_.notify_all();
}

bool ScriptedCapture::drained() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_.empty() && !busy_;
}

Status ScriptedCapture::open(int device, const CaptureFormat& format, std::size_t bufferBytes, CaptureSink* sink) {
  // Comes before the lock: it takes the mutex itself and joins a worker that needs the mutex to
  // finish.
  close();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!openFailure_.empty()) return Status::failure(ErrorKind::Failed, openFailure_);
  if (device >= devices_) return Status::failure(ErrorKind::FileNotFound, "no capture device " + std::to_string(device));
  format_ = format;
  sink_ = sink;
  quit_ = false;
  device_ = device;
  // At least one block, since a size of 0 would keep the delivery loop from advancing: 0 asked for
  // with a block of 4 bytes gives 4.
  bufferBytes_ = std::max<std::size_t>(bufferBytes, static_cast<std::size_t>(format.blockAlign()));
  open_ = true;
  sink_->captureOpened();
  thread_ = std::thread([this] { run(); });
  return Status::success();
}

void ScriptedCapture::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  open_ = false;
}

void ScriptedCapture::run() {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  std::int64_t framesSent = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return quit_ || !steps_.empty(); });
    if (quit_) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Set under the same lock as the pop, so drained() cannot answer true between the pop and the
    // delivery.
    busy_ = true;
    if (step.kind != Step::Data) {
      lock.unlock();
      if (step.kind == Step::Close) sink_->captureClosed();
      else sink_->captureFailed(step.why);
      lock.lock();
      busy_ = false;
      // A device that went away delivers nothing more.
      changed_.wait(lock, [&] { return quit_; });
      return;
    }
    const std::size_t buffer = bufferBytes_;
    for (std::size_t at = 0; at < step.bytes.size() && !quit_;) {
      const std::size_t n = std::min(buffer, step.bytes.size() - at);
      framesSent += static_cast<std::int64_t>(n) / format_.blockAlign();
      if (paced_) {
        // A buffer is due when its last frame would have been recorded: the first 480 frames at
        // 48000 Hz are due 10000 microseconds after the start. Bytes pushed late go out without a
        // wait until the count catches up.
        const auto due = begin + std::chrono::microseconds(framesSent * 1000000 / format_.sampleRate);
        if (changed_.wait_until(lock, due, [&] { return quit_; })) break;
      }
      lock.unlock();
      sink_->captureData(step.bytes.data() + at, n);
      ++delivered_;
      lock.lock();
      at += n;
    }
    busy_ = false;
  }
}

}  // namespace zt::audio
