#pragma once
// The thread that runs the mixer's end and position handlers, so that no
// handler ever runs inside the audio callback. A handler may use the mixer
// freely (close its own channel, open and play another).
//
// Events carry the owner that registered them; quiesce(owner) lets an owner
// that is going away wait until none of its handlers runs any more.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zt::audio {

class SyncThread {
 public:
  using Handler = std::shared_ptr<const std::function<void()>>;

  SyncThread();
  // Drops what is still queued and joins the thread.
  ~SyncThread();
  SyncThread(const SyncThread&) = delete;
  SyncThread& operator=(const SyncThread&) = delete;

  // Queues one call of `handler`; cheap enough for the audio callback (no
  // allocation once the queue has grown to its working size).
  void post(std::uint64_t tag, const void* owner, Handler handler);
  // Forgets queued calls posted with `tag`.
  void drop(std::uint64_t tag);
  // Returns once no handler of `owner` is running or queued (at once on the
  // sync thread itself, where the caller is that handler). Gives up after a
  // few seconds; false then.
  bool quiesce(const void* owner);
  // Waits until the queue is empty and no handler runs; false after `limit`.
  bool waitIdle(std::chrono::milliseconds limit);
  bool onSyncThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Event {
    std::uint64_t tag;
    const void* owner;
    Handler handler;
  };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Event> queue_;
  const void* running_ = nullptr;  // owner of the handler that runs now
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zt::audio
