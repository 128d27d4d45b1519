#include "engine/document/document_parse_relay.h"

#include <new>
#include <stdexcept>

#include "engine/base/usable_cpus.h"
#include "engine/document/kept_thread.h"
#include "foundation/project_file.h"

namespace zt::engine {

TDocumentParseRelay::~TDocumentParseRelay() { Wait(); }

namespace {

// Thrown from the child handler to end a parse that was asked to stop: the
// reader then keeps what it built.
struct TParseStopped : std::runtime_error {
  TParseStopped() : std::runtime_error("the parse was stopped") {}
};

}  // namespace

void TDocumentParseRelay::Stop() noexcept {
  stopAsked_.store(true);
  std::lock_guard lock(mutex_);
  taken_cv_.notify_all();
}

void TDocumentParseRelay::parse(TProjectFile& File) noexcept {
  try {
    File.ParseText([this](TElementDocXML& Child) {
      std::vector<TElementDocXML*> read;
      {
        std::unique_lock lock(mutex_);
        done_.push_back(&Child);
        ready_.notify_one();
        // Once kMostAhead children wait, the parse goes on when half of
        // them were taken.
        if (throttled_ && done_.size() - taken_ >= kMostAhead)
          taken_cv_.wait(lock,
                         [this] { return done_.size() - taken_ <= kMostAhead / 2 || runFree_ || stopAsked_.load(); });
        read.swap(read_);
      }
      for (TElementDocXML* child : read) child->Clear();
      if (stopAsked_.load()) throw TParseStopped();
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
  TKeptThread* thread = UsableCpuCount() >= 2 ? TKeptThread::ForParsing() : nullptr;
  if (thread != nullptr) {
    try {
      throttled_ = true;
      thread->Post([this, &File] { parse(File); });
      thread_ = thread;
      return;
    } catch (const std::bad_alloc&) {
      // Parsed here, where nobody takes children while it runs.
      throttled_ = false;
    }
  }
  parse(File);
}

TElementDocXML* TDocumentParseRelay::Next() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return taken_ < done_.size() || ended_; });
  if (taken_ >= done_.size()) return nullptr;
  TElementDocXML* child = done_[taken_++];
  if (done_.size() - taken_ <= kMostAhead / 2) taken_cv_.notify_all();
  return child;
}

void TDocumentParseRelay::Done(TElementDocXML* Child) {
  if (Child == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    if (throttled_ && !ended_) {
      read_.push_back(Child);
      return;
    }
  }
  Child->Clear();
}

void TDocumentParseRelay::Wait() noexcept {
  if (!started_) return;
  std::unique_lock lock(mutex_);
  runFree_ = true;
  taken_cv_.notify_all();
  ready_.wait(lock, [this] { return ended_; });
}

void TDocumentParseRelay::Free(std::unique_ptr<TProjectFile> File) noexcept {
  if (!File) return;
  Wait();
  File->CloseFile();
  if (thread_ != nullptr) {
    TProjectFile* file = File.get();
    try {
      thread_->Post([file] { delete file; });
      (void)File.release();
      return;
    } catch (const std::bad_alloc&) {
      // Freed here.
    }
  }
  File.reset();
}

}  // namespace zt::engine
