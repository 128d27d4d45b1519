/*
 * Runs posted handlers one after another on a worker thread, in the order they were posted. The
 * worker takes the front event, marks itself busy with that event's owner and calls the handler
 * with the mutex free, so a handler can post or drop events. The two waiting methods test that
 * mark and sleep on the idle condition, which is signalled after each handler.
 */
#include "platform/audio/sync_thread.h"

#include <algorithm>
#include <cstdio>

namespace zt::audio {

namespace {
constexpr auto kQuiesceLimit = std::chrono::seconds(5);
}

SyncThread::SyncThread() : thread_([this] { run(); }) {}

SyncThread::~SyncThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // The last owner of a mixer may let it go inside one of its handlers.
  if (onSyncThread()) thread_.detach();
  else thread_.join();
}

void SyncThread::post(std::uint64_t tag, const void* owner, Handler handler) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    queue_.push_back(Event{tag, owner, std::move(handler)});
  }
  wake_.notify_one();
}

void SyncThread::drop(std::uint64_t tag) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [tag](const Event& e) { return e.tag == tag; }),
               queue_.end());
  // The purge may have removed the last event waitIdle was waiting for.
  if (queue_.empty() && !busy_) idle_.notify_all();
}

bool SyncThread::quiesce(const void* owner) {
  if (onSyncThread()) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [owner](const Event& e) { return e.owner == owner; }),
               queue_.end());
  // Another owner's running handler does not hold this up. busy_ is tested too because running_ is
  // null between handlers, which a null owner would match.
  const bool done = idle_.wait_for(lock, kQuiesceLimit, [&] { return !(busy_ && running_ == owner); });
  if (!done) std::fprintf(stderr, "audio: a sound handler did not finish within %lld s\n",
                          static_cast<long long>(kQuiesceLimit.count()));
  return done;
}

bool SyncThread::waitIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, limit, [&] { return queue_.empty() && !busy_; });
}

void SyncThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) break;
    Event event = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    running_ = event.owner;
    lock.unlock();
    if (event.handler && *event.handler) (*event.handler)();
    // Let go while still marked busy, so a waiter that sees the thread idle knows this reference
    // is gone.
    event.handler.reset();
    lock.lock();
    busy_ = false;
    running_ = nullptr;
    idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace zt::audio
