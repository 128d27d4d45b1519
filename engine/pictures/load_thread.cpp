#include "engine/pictures/load_thread.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "engine/base/usable_cpus.h"
#include "foundation/app_log.h"

namespace zt::engine {

namespace {

// Posted requests raise the generation; idle loaders wait for it to change.
struct LoaderSignal {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t generation = 0;
};

LoaderSignal& loaderSignal() {
  static LoaderSignal signal;
  return signal;
}

std::uint64_t currentGeneration() {
  LoaderSignal& signal = loaderSignal();
  std::lock_guard lock(signal.mutex);
  return signal.generation;
}

std::string number(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void WakeLoaderThreads() {
  LoaderSignal& signal = loaderSignal();
  {
    std::lock_guard lock(signal.mutex);
    ++signal.generation;
  }
  signal.changed.notify_all();
}

// What the threads use: they hold their own reference, so it may outlive the
// TLoadThread object after a Close that ran out of time.
struct TLoadThread::Shared {
  std::vector<std::shared_ptr<TTextureContainerGroup>> managers;  // claimed by this loader
  std::size_t maxAhead = 1;
  std::atomic<std::int32_t> loading{1};
  std::atomic<int> running{0};  // threads started and not yet ended
  std::atomic<std::uint64_t> passes{0};
  std::atomic<bool> released{false};

  ~Shared() { releaseManagers(); }

  // Gives the managers back to be served by another loader.
  void releaseManagers() {
    if (released.exchange(true, std::memory_order_acq_rel)) return;
    for (const auto& manager : managers) manager->releaseLoader();
  }

  // Until Close: one round asks every manager with `turn`; a round in which
  // none had work waits for a posted request, up to kIdleWait, or kRestWait
  // after kRestAfterIdlePasses such rounds in a row.
  template <typename Turn>
  void serve(Turn turn, bool countPasses) {
    int idlePasses = 0;
    while (loading.load(std::memory_order_acquire) == 1) {
      const std::uint64_t seen = currentGeneration();
      bool pending = false;
      for (const auto& manager : managers) {
        try {
          if (turn(*manager)) pending = true;
        } catch (const std::exception& e) {
          AppLog().LogE(e);
        }
      }
      if (countPasses) passes.fetch_add(1, std::memory_order_acq_rel);
      if (pending) {
        idlePasses = 0;
        continue;
      }
      if (idlePasses < kRestAfterIdlePasses) ++idlePasses;
      LoaderSignal& signal = loaderSignal();
      std::unique_lock lock(signal.mutex);
      signal.changed.wait_for(lock, idlePasses < kRestAfterIdlePasses ? kIdleWait : kRestWait, [&] {
        return signal.generation != seen || loading.load(std::memory_order_acquire) != 1;
      });
    }
  }

  void ended() {
    if (running.fetch_sub(1, std::memory_order_acq_rel) == 1) releaseManagers();
  }

  void run() {
    serve([](TTextureContainerGroup& m) { return m.readImageThread(); }, true);
    ended();
  }

  void runWorker() {
    serve([this](TTextureContainerGroup& m) { return m.decodeAhead(maxAhead); }, false);
    ended();
  }
};

TLoadThread::TLoadThread(bool CreateSuspended, TWaitClock clock)
    : TLoadThread(std::vector<std::shared_ptr<TTextureContainerGroup>>(TEXTURES.begin(), TEXTURES.end()),
                  CreateSuspended, std::move(clock)) {}

TLoadThread::TLoadThread(std::vector<std::shared_ptr<TTextureContainerGroup>> managers, bool CreateSuspended,
                         TWaitClock clock, std::size_t workers)
    : shared_(std::make_shared<Shared>()), clock_(std::move(clock)) {
  for (auto& manager : managers) {
    if (!manager) continue;
    if (!manager->claimLoader()) {
      AppLog().LogW("LoadThread: a texture manager is served by another loader already; left out");
      continue;
    }
    shared_->managers.push_back(std::move(manager));
  }
  // One worker per processor the process may run on: the loader thread
  // itself decodes only a request nobody decodes ahead (the first of a run,
  // a lone picture), and otherwise stays free to stage, at once, the picture
  // a worker finished for the request at the head. Twice as many pictures
  // ahead as workers keep them busy while that request is still being
  // decoded.
  workerCount_ = workers != 0 ? workers : UsableCpuCount();
  shared_->maxAhead = 2 * workerCount_;
  if (!CreateSuspended) Start();
}

TLoadThread::~TLoadThread() {
  if (!Close()) {
    if (thread_.joinable()) thread_.detach();
    for (std::thread& worker : workers_) {
      if (worker.joinable()) worker.detach();
    }
  }
}

void TLoadThread::Start() {
  if (started_) return;
  started_ = true;
  std::shared_ptr<Shared> shared = shared_;
  shared->running.store(int(workerCount_) + 1, std::memory_order_release);
  thread_ = std::thread([shared] { shared->run(); });
  for (std::size_t i = 0; i < workerCount_; ++i) workers_.emplace_back([shared] { shared->runWorker(); });
}

bool TLoadThread::Close() {
  shared_->loading.store(0, std::memory_order_release);
  WakeLoaderThreads();
  if (!thread_.joinable()) {
    shared_->releaseManagers();
    return true;
  }
  const bool ended = WaitWithLimit([this] { return shared_->running.load(std::memory_order_acquire) == 0; },
                                   kClosePollStep, closeWaitLimit_, clock_);
  if (!ended) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(closeWaitLimit_).count();
    AppLog().LogW("LoadThread: the picture loader did not stop within " + number(ms) + " ms");
    return false;
  }
  thread_.join();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  return true;
}

bool TLoadThread::serves(const TTextureContainerGroup& manager) const {
  for (const auto& m : shared_->managers) {
    if (m.get() == &manager) return true;
  }
  return false;
}

void TLoadThread::SetCloseWaitLimit(std::chrono::nanoseconds limit) { closeWaitLimit_ = limit; }

void TLoadThread::SetWaitClock(TWaitClock clock) { clock_ = std::move(clock); }

std::int32_t TLoadThread::loading() const { return shared_->loading.load(std::memory_order_acquire); }

std::uint64_t TLoadThread::passes() const { return shared_->passes.load(std::memory_order_acquire); }

}  // namespace zt::engine
