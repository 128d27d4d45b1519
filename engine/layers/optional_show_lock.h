#pragma once
// Holds a show's lock for its lifetime when there is a show; nothing for
// null (a show that does not exist yet has no thread to keep out).

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::engine {

class TOptionalShowLock {
 public:
  explicit TOptionalShowLock(TSlideContainer* show) : show_(show) {
    if (show_ != nullptr) show_->beginLock();
  }
  ~TOptionalShowLock() {
    if (show_ != nullptr) show_->endLock();
  }
  TOptionalShowLock(const TOptionalShowLock&) = delete;
  TOptionalShowLock& operator=(const TOptionalShowLock&) = delete;

 private:
  TSlideContainer* show_;
};

}  // namespace zt::engine
