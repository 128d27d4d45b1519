#pragma once
// Threads kept from one opening of a document to the next, each for one
// use. The memory a thread allocates comes from a pool of its own; a thread
// started afresh for every opening would build that pool up again each
// time, with the system mapping in its pages anew.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zt::engine {

class TKeptThread {
 public:
  // The thread documents are parsed on, and the one picture meshes are
  // built on; each started on first use. nullptr when no thread can be had.
  static TKeptThread* ForParsing();
  static TKeptThread* ForMeshes();

  // Runs the job on the thread, after the ones posted before it. Raises
  // std::bad_alloc when the job cannot be queued.
  void Post(std::function<void()> Job);

  ~TKeptThread();
  TKeptThread(const TKeptThread&) = delete;
  TKeptThread& operator=(const TKeptThread&) = delete;

 private:
  TKeptThread();
  void loop();
  bool running() const { return thread_.joinable(); }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;  // under the mutex
  bool ending_ = false;                    // under the mutex
  std::thread thread_;
};

}  // namespace zt::engine
