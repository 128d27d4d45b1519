#include "platform/http/http_client.h"

namespace zt::platform {

void HttpCancellation::cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  if (wake_) wake_();
}

bool HttpCancellation::cancelled() const { return cancelled_.load(); }

void HttpCancellation::attach(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void HttpCancellation::detach() {
  std::lock_guard lock(mutex_);
  wake_ = nullptr;
}

}  // namespace zt::platform
