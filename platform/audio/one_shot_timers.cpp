/*
 * Keeps armed callbacks in a map ordered by deadline, from which one worker thread takes the
 * earliest, sleeping until it is due. Arming and cancelling change the map under the mutex the
 * worker holds while it looks.
 */
#include "platform/audio/one_shot_timers.h"

namespace zt::audio {

ThreadOneShotTimers::ThreadOneShotTimers() : thread_([this] { run(); }) {}

ThreadOneShotTimers::~ThreadOneShotTimers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    due_.clear();
  }
  wake_.notify_all();
  if (std::this_thread::get_id() == thread_.get_id()) thread_.detach();
  else thread_.join();
}

std::uint64_t ThreadOneShotTimers::arm(std::int64_t delayMs, std::function<void()> callback) {
  std::uint64_t id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = nextId_++;
    due_.emplace(Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0), Entry{id, std::move(callback)});
  }
  // The new entry may be due before the one the worker sleeps for.
  wake_.notify_all();
  return id;
}

bool ThreadOneShotTimers::cancel(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = due_.begin(); it != due_.end(); ++it) {
    if (it->second.id == id) {
      due_.erase(it);
      return true;
    }
  }
  return false;
}

void ThreadOneShotTimers::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    if (due_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto first = due_.begin();
    if (Clock::now() < first->first) {
      // A copy: a cancel while this waits frees the entry, and the wait
      // reads its deadline again when it wakes.
      const Clock::time_point deadline = first->first;
      wake_.wait_until(lock, deadline);
      continue;
    }
    // Taken out and erased before the lock is released, so a cancel during the call finds nothing
    // and returns false, and the callback itself can arm or cancel without a deadlock.
    std::function<void()> callback = std::move(first->second.callback);
    due_.erase(first);
    lock.unlock();
    if (callback) callback();
    lock.lock();
  }
}

}  // namespace zt::audio
