#include "platform/ui/manual_timers.h"

#include <algorithm>

namespace zt::ui {

ManualTimer::ManualTimer(ManualTimers& owner) : owner_(&owner), order_(owner.nextOrder_++) {
  owner_->timers_.push_back(this);
}

ManualTimer::~ManualTimer() {
  auto& timers = owner_->timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void ManualTimer::setInterval(int milliseconds) {
  interval_ = std::max(milliseconds, 0);
  if (active_) start();
}

void ManualTimer::start() {
  active_ = true;
  dueAt_ = owner_->now_ + std::max(interval_, 1);
}

void ManualTimer::timeout(std::int64_t at) {
  if (singleShot_) active_ = false;
  else dueAt_ = at + std::max(interval_, 1);
  ++timeouts_;
  // The handler may destroy this timer: nothing of it is used afterwards.
  if (handler_) {
    const std::function<void()> handler = handler_;
    handler();
  }
}

void ManualTimer::fire() {
  if (active_) timeout(owner_->now_);
}

std::unique_ptr<Timer> ManualTimers::createTimer() { return createManualTimer(); }

std::unique_ptr<ManualTimer> ManualTimers::createManualTimer() { return std::make_unique<ManualTimer>(*this); }

void ManualTimers::advance(std::int64_t milliseconds) {
  const std::int64_t target = now_ + std::max<std::int64_t>(milliseconds, 0);
  for (;;) {
    ManualTimer* next = nullptr;
    for (ManualTimer* t : timers_) {
      if (!t->active_ || t->dueAt_ > target) continue;
      if (!next || t->dueAt_ < next->dueAt_ || (t->dueAt_ == next->dueAt_ && t->order_ < next->order_)) next = t;
    }
    if (!next) break;
    now_ = std::max(now_, next->dueAt_);
    next->timeout(next->dueAt_);
  }
  now_ = target;
}

int ManualTimers::activeCount() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const ManualTimer* t) { return t->active_; }));
}

}  // namespace zt::ui
