#pragma once
// Named pipes handed to readers as if they were files. A reader must refuse
// one at once; one that blocks in open() or read() instead is let go by
// opening and closing the pipe's other end (its read then ends), so that a
// faulty reader fails its test rather than hanging it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zt::test {

// Makes a named pipe at `path`; true on success.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs `read` on a thread of its own. True when it returned within `limit`;
// otherwise the pipe at `fifo` is opened and closed for writing until the
// reader returns (each open of it blocked is let go in turn), and the answer
// is false.
inline bool returnsWithoutBlocking(const std::string& fifo, const std::function<void()>& read,
                                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  std::thread reader([state, read] {
    read();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->changed.notify_all();
  });
  bool inTime;
  {
    std::unique_lock<std::mutex> lock(state->mutex);
    inTime = state->changed.wait_for(lock, limit, [&] { return state->done; });
  }
  for (int round = 0; !inTime && round < 1000; ++round) {
    // Succeeds only while a reader has the pipe open (or waits to).
    const int end = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (end >= 0) ::close(end);
    std::unique_lock<std::mutex> lock(state->mutex);
    if (state->changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return state->done; })) break;
  }
  std::unique_lock<std::mutex> lock(state->mutex);
  if (!state->done) {
    // Still blocked after all that: leave it, so the failure is reported.
    lock.unlock();
    reader.detach();
    return false;
  }
  lock.unlock();
  reader.join();
  return inTime;
}

}  // namespace zt::test
