#pragma once
// What a render thread needs of the show it draws: the show's lock, the slide
// count and whether a slide's pictures are resident, the aspect, the viewport
// hand-over, the frame itself, and a few show-wide settings. The show
// container answers it; tests answer it with small shows of their own.
//
// Threads: render, Release and wasLoad are called on the render thread with
// its context current; GetAspect and resize also on the UI thread (they touch
// only values the show writes atomically).

#include <memory>

namespace zt::engine {

class TSlideContainer;

class TRenderShow {
 public:
  virtual ~TRenderShow() = default;

  // The show's re-entrant lock.
  virtual void beginLock() = 0;
  virtual void endLock() = 0;

  // The number of slides (call it inside the lock).
  virtual int Count() = 0;
  // Whether slide `num` has every picture resident on the slot at the time
  // (inside the lock; `num` must be a slide of the show).
  virtual bool wasLoad(double aTime, int num, int aGpuNum) = 0;

  // Width over height of the picture.
  virtual double GetAspect() = 0;
  // The letter-boxed viewport inside the window, in pixels.
  virtual void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) = 0;

  // Draws one frame of the show on the slot at show time aTime (seconds) with
  // the frame's camera and viewport set; true when every needed picture was
  // resident. Takes the lock itself.
  virtual bool render(int aGpuNum, double aTime, int aEdit) = 0;
  // Frees the show's own GL resources of the ending render thread.
  virtual void Release() = 0;

  // Every render thread draws exactly at its clock's time (no smoothing).
  virtual bool TimeExactly() = 0;
  // The render threads ask for a multisampled context.
  virtual bool Antialiasing() = 0;
  // The length of the whole show in seconds.
  virtual double AllTime() = 0;
};

// The show container as the show of a render thread (it must outlive the
// answer).
std::unique_ptr<TRenderShow> RenderShowOf(TSlideContainer& show);

// Holds the show's lock for a scope.
class TRenderShowLock {
 public:
  explicit TRenderShowLock(TRenderShow& show) : show_(show) { show_.beginLock(); }
  ~TRenderShowLock() { show_.endLock(); }
  TRenderShowLock(const TRenderShowLock&) = delete;
  TRenderShowLock& operator=(const TRenderShowLock&) = delete;

 private:
  TRenderShow& show_;
};

}  // namespace zt::engine
