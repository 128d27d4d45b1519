#include "engine/document/document_parse_relay.h"

#include <deque>
#include <functional>
#include <system_error>

#include "engine/base/usable_cpus.h"
#include "foundation/project_file.h"

namespace zt::engine {
namespace {

// The thread documents are parsed on, kept from one opening to the next:
// the memory a parse allocates comes from that thread's own pool, which a
// thread started afresh for every opening would have to build up again.
class TParseThread {
 public:
  // nullptr when no thread can be had.
  static TParseThread* instance() {
    static TParseThread thread;
    return thread.thread_.joinable() ? &thread : nullptr;
  }

  // Runs the job on the thread, after the ones posted before it.
  void Post(std::function<void()> Job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(Job));
    }
    wake_.notify_one();
  }

  ~TParseThread() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  TParseThread() {
    try {
      thread_ = std::thread([this] { loop(); });
    } catch (const std::system_error&) {
      // Parsed on the caller's thread.
    }
  }

  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace

TDocumentParseRelay::~TDocumentParseRelay() { Wait(); }

void TDocumentParseRelay::parse(TProjectFile& File) noexcept {
  try {
    File.ParseText([this](TElementDocXML& Child) {
      std::lock_guard lock(mutex_);
      done_.push_back(&Child);
      ready_.notify_one();
    });
  } catch (...) {
    // The document keeps what was read; the caller finds it there.
  }
  // The relay may be gone as soon as the lock is let go.
  std::lock_guard lock(mutex_);
  ended_ = true;
  ready_.notify_all();
}

void TDocumentParseRelay::Start(TProjectFile& File) {
  started_ = true;
  TParseThread* thread = UsableCpuCount() >= 2 ? TParseThread::instance() : nullptr;
  if (thread != nullptr) {
    try {
      thread->Post([this, &File] { parse(File); });
      return;
    } catch (const std::bad_alloc&) {
      // Parsed here.
    }
  }
  parse(File);
}

TElementDocXML* TDocumentParseRelay::Next() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return taken_ < done_.size() || ended_; });
  return taken_ < done_.size() ? done_[taken_++] : nullptr;
}

void TDocumentParseRelay::Wait() noexcept {
  if (!started_) return;
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return ended_; });
}

}  // namespace zt::engine
