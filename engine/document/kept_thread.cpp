/*
 * Runs posted jobs one at a time, in posting order, on a thread held by a function-local static,
 * which is joined at program exit; poster and worker share the queue under one mutex.
 */
#include "engine/document/kept_thread.h"

#include <system_error>

namespace zt::engine {

TKeptThread* TKeptThread::ForParsing() {
  static TKeptThread thread;
  return thread.running() ? &thread : nullptr;
}

TKeptThread* TKeptThread::ForMeshes() {
  static TKeptThread thread;
  return thread.running() ? &thread : nullptr;
}

TKeptThread::TKeptThread() {
  try {
    thread_ = std::thread([this] { loop(); });
  } catch (const std::system_error&) {
    // No thread: callers do the work themselves.
  }
}

TKeptThread::~TKeptThread() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TKeptThread::Post(std::function<void()> Job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(Job));
  }
  wake_.notify_one();
}

void TKeptThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    // Woken with an empty queue means the end was asked for; jobs still queued then run first.
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Released so that Post, even from within the job, need not wait for it.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace zt::engine
