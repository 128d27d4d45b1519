/*
 * Adapts the slide container to the interface a render thread draws through. RenderShowOf wraps a
 * container in an object that forwards the calls and adds no locking of its own, so callers still
 * bracket Count and wasLoad with beginLock and endLock.
 */
#include "engine/show/render_show.h"

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/gpu/texture.h"

namespace zt::engine {

namespace {

class TSlideContainerRenderShow final : public TRenderShow {
 public:
  explicit TSlideContainerRenderShow(TSlideContainer& show) : show_(show) {}

  void beginLock() override { show_.beginLock(); }
  void endLock() override { show_.endLock(); }
  int Count() override { return show_.Count(); }
  bool wasLoad(double aTime, int num, int aGpuNum) override { return show_.wasLoad(aTime, num, aGpuNum); }
  double GetAspect() override { return show_.GetAspect(); }
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) override {
    show_.resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
  }
  bool render(int aGpuNum, double aTime, int aEdit) override { return show_.render(aGpuNum, aTime, aEdit); }
  void Release() override { show_.Release(); }
  // The settings are atomics read afresh at each call, so a change on the container shows at the
  // next one. mTimeExactly counts as on for the value 1 alone.
  bool TimeExactly() override { return show_.mTimeExactly.load() == 1; }
  bool Antialiasing() override { return show_.mAntialiasing.load(); }
  double AllTime() override { return show_.mAllTime.load(); }

 private:
  TSlideContainer& show_;
};

}  // namespace

std::unique_ptr<TRenderShow> RenderShowOf(TSlideContainer& show) {
  return std::make_unique<TSlideContainerRenderShow>(show);
}

}  // namespace zt::engine
