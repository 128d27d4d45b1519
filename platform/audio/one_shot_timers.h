#pragma once
// One-shot timers on a thread of their own, for delayed starts that are
// armed from any thread (the UI thread, or a sound handler on the sync
// thread). A callback runs on the timer thread; cancel() never waits for a
// callback that already runs, so a caller may hold a lock that the callback
// wants: whoever arms a timer and may cancel it must check, inside the
// callback, that it still wants it (a generation counter).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zt::audio {

class OneShotTimers {
 public:
  virtual ~OneShotTimers() = default;
  // Calls `callback` once, `delayMs` from now (at once for 0 or less); the
  // id is never 0.
  virtual std::uint64_t arm(std::int64_t delayMs, std::function<void()> callback) = 0;
  // Forgets a timer that has not fired yet; false when it fired or is unknown.
  virtual bool cancel(std::uint64_t id) = 0;
};

// The program's timers: std::chrono::steady_clock on one thread, joined when
// the object goes (pending timers are dropped).
class ThreadOneShotTimers final : public OneShotTimers {
 public:
  ThreadOneShotTimers();
  ~ThreadOneShotTimers() override;
  std::uint64_t arm(std::int64_t delayMs, std::function<void()> callback) override;
  bool cancel(std::uint64_t id) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    std::uint64_t id;
    std::function<void()> callback;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, Entry> due_;
  std::uint64_t nextId_ = 1;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zt::audio
