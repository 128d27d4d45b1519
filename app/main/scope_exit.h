#pragma once
// Runs a step when the scope ends, also when it ends by an exception.

#include <utility>

namespace zt::app {

template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F step) : step_(std::move(step)) {}
  ~ScopeExit() {
    try {
      step_();
    } catch (...) {
    }
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F step_;
};

}  // namespace zt::app
