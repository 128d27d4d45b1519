#pragma once
// The picture loader thread: one thread serves the texture managers of both
// GPU slots, decoding or painting the picture each one has requested
// (TTextureContainerGroup::readImageThread, slot 0 first). When neither had a
// request it waits up to kIdleWait (kRestWait after a while of nothing), or
// until a render thread posts one.
//
// Beside it a small pool of worker threads (one per processor the process may
// run on, UsableCpuCount) decodes ahead the picture files the render threads have asked for
// while their staging slot was busy (TTextureContainerGroup::decodeAhead), at
// most twice as many pictures ahead per manager as there are workers; the
// loader thread stages them in the order of the requests.
//
// A manager is served by one loader at a time: a loader made while another
// one serves a manager leaves that manager out (with a warning) until the
// other one ends.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/bounded_wait.h"
#include "engine/pictures/texture_container_group.h"

namespace zt::engine {

// Wakes every waiting loader thread: a render thread has posted a request.
void WakeLoaderThreads();

class TLoadThread {
 public:
  // The longest wait between two passes without requests; once a thread
  // has found nothing to do for kRestAfterIdlePasses passes in a row, the
  // longest wait is kRestWait (a posted request still wakes it at once), so
  // an idle program's loaders cost next to nothing.
  static constexpr std::chrono::nanoseconds kIdleWait = std::chrono::milliseconds(50);
  static constexpr int kRestAfterIdlePasses = 20;
  static constexpr std::chrono::nanoseconds kRestWait = std::chrono::seconds(1);
  // How long Close waits for the loop to end, and its polling step.
  static constexpr std::chrono::nanoseconds kDefaultCloseWaitLimit = std::chrono::seconds(5);
  static constexpr std::chrono::nanoseconds kClosePollStep = std::chrono::milliseconds(2);

  // Serves the managers of the TEXTURES table as they are now. The threads
  // start at once unless CreateSuspended (then Start starts them).
  explicit TLoadThread(bool CreateSuspended = false, TWaitClock clock = SteadyWaitClock());
  // Serves the given managers, in this order (null entries are skipped).
  // workers 0 takes one per usable processor.
  TLoadThread(std::vector<std::shared_ptr<TTextureContainerGroup>> managers, bool CreateSuspended,
              TWaitClock clock = SteadyWaitClock(), std::size_t workers = 0);
  // Closes the thread when that was not done.
  ~TLoadThread();
  TLoadThread(const TLoadThread&) = delete;
  TLoadThread& operator=(const TLoadThread&) = delete;

  // Starts a suspended thread (once).
  void Start();
  // Ends the loop (mLoading := 0) and waits for the thread and its workers,
  // up to the wait limit on the clock; true when they ended and were joined. A wait that runs
  // out logs a warning and answers false; Close may be called again. A
  // thread still running when the object is destroyed is left to finish on
  // its own (it holds its managers).
  bool Close();
  void SetCloseWaitLimit(std::chrono::nanoseconds limit);
  void SetWaitClock(TWaitClock clock);

  void setGpuNum(std::int32_t aGpuNum) { mGpuNum.store(aGpuNum, std::memory_order_relaxed); }
  std::int32_t getGpuNum() const { return mGpuNum.load(std::memory_order_relaxed); }
  // 1 while the loop runs.
  std::int32_t loading() const;
  // Passes of the loop so far (each pass asks every manager once).
  std::uint64_t passes() const;
  // The decode workers beside the loader thread.
  std::size_t workerCount() const { return workerCount_; }
  // Whether this loader serves the manager (false for one another loader
  // had when this one was made).
  bool serves(const TTextureContainerGroup& manager) const;

 private:
  struct Shared;

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::vector<std::thread> workers_;
  std::size_t workerCount_ = 1;
  TWaitClock clock_;
  std::chrono::nanoseconds closeWaitLimit_ = kDefaultCloseWaitLimit;
  std::atomic<std::int32_t> mGpuNum{0};
  bool started_ = false;
};

}  // namespace zt::engine
