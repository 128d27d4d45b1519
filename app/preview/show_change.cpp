/*
 * Works as a scope guard: the constructor stops drawing and locks the show, the destructor undoes
 * this, so the change must be made while the object lives.
 */
#include "app/preview/show_change.h"

#include "app/preview/preview_render_thread.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
TShowChange::TShowChange(engine::TSlideContainer& show, IRenderThread* thread, std::atomic<int>& updateSlides,
                         std::function<int()> currentAfter)
    : show_(show), thread_(thread), updateSlides_(updateSlides), currentAfter_(std::move(currentAfter)) {
  if (thread_ != nullptr) thread_->Stop();
  show_.beginLock();
  show_.releaseHeldTextures(engine::TSlideContainer::kPreviewGpu);
}

TShowChange::~TShowChange() {
  // A destructor must not let an exception out, since that would end the program.
  try {
    // Asked here, still under the lock, so the index belongs to the slides as they are after the
    // change.
    const int current = currentAfter_ ? currentAfter_() : show_.GetSelectedSlide();
    show_.holdTextures(engine::TSlideContainer::kPreviewGpu, current);
  } catch (...) {
    // The lock is released and the frame drawn all the same.
  }
  show_.endLock();
  if (thread_ != nullptr) thread_->renderOneFrameAndWait();
  updateSlides_ = 1;
}

}  // namespace zt::app
