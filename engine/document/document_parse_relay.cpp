#include "engine/document/document_parse_relay.h"

#include <system_error>

#include "engine/base/usable_cpus.h"
#include "foundation/project_file.h"

namespace zt::engine {

TDocumentParseRelay::~TDocumentParseRelay() { Wait(); }

void TDocumentParseRelay::parse(TProjectFile& File) noexcept {
  try {
    File.ParseText([this](TElementDocXML& Child) {
      {
        std::lock_guard lock(mutex_);
        done_.push_back(&Child);
      }
      ready_.notify_one();
    });
  } catch (...) {
    // The document keeps what was read; the caller finds it there.
  }
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  ready_.notify_one();
}

void TDocumentParseRelay::Start(TProjectFile& File) {
  if (UsableCpuCount() >= 2) {
    try {
      helper_ = std::thread([this, &File] { parse(File); });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: parsed here.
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
  if (helper_.joinable()) helper_.join();
}

}  // namespace zt::engine
