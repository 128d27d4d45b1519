#include "app/preview/show_change.h"

#include "app/preview/preview_render_thread.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
void SlideAndNextTextures(engine::TSlideContainer& show, int index, bool take) {
  for (const int i : {index, index + 1}) {
    engine::TSlide* slide = show.Get(i);
    if (slide == nullptr) continue;
    if (take) {
      slide->AddRef(0);
    } else {
      slide->Release(0);
    }
  }
}

TShowChange::TShowChange(engine::TSlideContainer& show, IRenderThread* thread, std::atomic<int>& updateSlides,
                         std::function<int()> currentAfter)
    : show_(show), thread_(thread), updateSlides_(updateSlides), currentAfter_(std::move(currentAfter)) {
  if (thread_ != nullptr) thread_->Stop();
  show_.beginLock();
  SlideAndNextTextures(show_, show_.GetSelectedSlide(), false);
}

TShowChange::~TShowChange() {
  try {
    const int current = currentAfter_ ? currentAfter_() : show_.GetSelectedSlide();
    if (current >= 0) SlideAndNextTextures(show_, current, true);
  } catch (...) {
    // The lock is released and the frame drawn all the same.
  }
  show_.endLock();
  if (thread_ != nullptr) thread_->renderOneFrameAndWait();
  updateSlides_ = 1;
}

}  // namespace zt::app
