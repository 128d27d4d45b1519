#pragma once
// The protocol every change of the show's slides follows while the preview
// exists: the main render thread is stopped, the show locked, the main
// preview's texture references the show holds handed back by the slides
// that took them (TSlideContainer::releaseHeldTextures); the change is made;
// then (also when the change throws) the textures of the slide current after
// the change and of the next one, and of the slide being drawn and its next,
// are requested again (holdTextures), the lock is released, one frame is
// drawn and the pump re-reads the show.

#include <atomic>
#include <functional>

namespace zt::engine {
class TSlideContainer;
}

namespace zt::app {

class IRenderThread;

class TShowChange {
 public:
  // currentAfter gives the slide current after the change (the selected one
  // when empty); a negative index requests nothing.
  TShowChange(engine::TSlideContainer& show, IRenderThread* thread, std::atomic<int>& updateSlides,
              std::function<int()> currentAfter = {});
  ~TShowChange();
  TShowChange(const TShowChange&) = delete;
  TShowChange& operator=(const TShowChange&) = delete;

 private:
  engine::TSlideContainer& show_;
  IRenderThread* thread_;
  std::atomic<int>& updateSlides_;
  std::function<int()> currentAfter_;
};

}  // namespace zt::app
