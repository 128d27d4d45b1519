#include "engine/pictures/load_thread.h"

#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>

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

// What the thread uses: it holds its own reference, so it may outlive the
// TLoadThread object after a Close that ran out of time.
struct TLoadThread::Shared {
  std::vector<std::shared_ptr<TTextureContainerGroup>> managers;
  std::atomic<std::int32_t> loading{1};
  std::atomic<bool> finished{false};
  std::atomic<std::uint64_t> passes{0};

  void run() {
    while (loading.load(std::memory_order_acquire) == 1) {
      const std::uint64_t seen = currentGeneration();
      bool pending = false;
      for (const auto& manager : managers) {
        try {
          if (manager && manager->readImageThread()) pending = true;
        } catch (const std::exception& e) {
          AppLog().LogE(e);
        }
      }
      passes.fetch_add(1, std::memory_order_acq_rel);
      if (pending) continue;
      LoaderSignal& signal = loaderSignal();
      std::unique_lock lock(signal.mutex);
      signal.changed.wait_for(lock, kIdleWait, [&] {
        return signal.generation != seen || loading.load(std::memory_order_acquire) != 1;
      });
    }
    finished.store(true, std::memory_order_release);
  }
};

TLoadThread::TLoadThread(bool CreateSuspended, TWaitClock clock)
    : TLoadThread(std::vector<std::shared_ptr<TTextureContainerGroup>>(TEXTURES.begin(), TEXTURES.end()),
                  CreateSuspended, std::move(clock)) {}

TLoadThread::TLoadThread(std::vector<std::shared_ptr<TTextureContainerGroup>> managers, bool CreateSuspended,
                         TWaitClock clock)
    : shared_(std::make_shared<Shared>()), clock_(std::move(clock)) {
  shared_->managers = std::move(managers);
  if (!CreateSuspended) Start();
}

TLoadThread::~TLoadThread() {
  if (!Close() && thread_.joinable()) thread_.detach();
}

void TLoadThread::Start() {
  if (started_) return;
  started_ = true;
  std::shared_ptr<Shared> shared = shared_;
  thread_ = std::thread([shared] { shared->run(); });
}

bool TLoadThread::Close() {
  shared_->loading.store(0, std::memory_order_release);
  WakeLoaderThreads();
  if (!thread_.joinable()) return true;
  const bool ended = WaitWithLimit([this] { return shared_->finished.load(std::memory_order_acquire); },
                                   kClosePollStep, closeWaitLimit_, clock_);
  if (!ended) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(closeWaitLimit_).count();
    AppLog().LogW("LoadThread: the picture loader did not stop within " + number(ms) + " ms");
    return false;
  }
  thread_.join();
  return true;
}

void TLoadThread::SetCloseWaitLimit(std::chrono::nanoseconds limit) { closeWaitLimit_ = limit; }

void TLoadThread::SetWaitClock(TWaitClock clock) { clock_ = std::move(clock); }

std::int32_t TLoadThread::loading() const { return shared_->loading.load(std::memory_order_acquire); }

std::uint64_t TLoadThread::passes() const { return shared_->passes.load(std::memory_order_acquire); }

}  // namespace zt::engine
