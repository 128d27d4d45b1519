#pragma once
// The protocol every change of the show's slides follows while the preview
// exists: the main render thread is stopped, the show locked, the textures of
// the selected slide and the next one handed back; the change is made; then
// (also when the change throws) the textures of the slide current after the
// change and of the next one are requested again, the lock is released, one
// frame is drawn and the pump re-reads the show.

#include <atomic>
#include <functional>

namespace zt::engine {
class TSlideContainer;
}

namespace zt::app {

class IRenderThread;

// The main preview's textures of slide index and of the one after it (where
// they exist): requested again (take) or handed back. The caller holds the
// show's lock.
void SlideAndNextTextures(engine::TSlideContainer& show, int index, bool take);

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
