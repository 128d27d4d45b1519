/*
 * Releases one GPU slot's textures and geometry, and puts the process's show back to a single new
 * slide. ClearSlideContainer does both for slot 0, release first and reset second. Exceptions
 * derived from std::exception are logged and become a false result.
 */
#include "engine/layers/show_reset.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/render_thread.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"

namespace zt::engine {

bool ReleaseGpuSlotResources(TRenderThread* RenderThread, int aGpuNum) {
  if (!IsGpuSlot(aGpuNum)) return false;
  const auto slot = std::size_t(aGpuNum);
  const std::string prefix = aGpuNum == 0 ? "ClearSlideContainer" : "ReleaseGpuSlot " + std::to_string(aGpuNum);
  bool released = true;
  try {
    if (RenderThread != nullptr) RenderThread->mStopFrames.store(0);
    AppLog().LogI(prefix + " - TEXTURES.releaseAll");
    // A slot without a texture manager counts as released. If this call throws, the geometry is
    // not released either.
    if (TEXTURES[slot]) released = TEXTURES[slot]->releaseAll();
    AppLog().LogI(prefix + " - GEOMETRIES.Release");
    // Release stands before the && so that it runs even when the textures reported failure.
    if (TGeometryContainer* geometries = GeometryContainers[slot].load()) released = geometries->Release() && released;
  } catch (const std::exception& e) {
    AppLog().LogE(e);
    return false;
  }
  return released;
}

bool ReleaseMainPreviewResources(TRenderThread* RenderThread) { return ReleaseGpuSlotResources(RenderThread, 0); }

bool ResetSlideContainer() {
  TSlideContainer* show = SlideShow.load();
  if (show == nullptr) return false;
  // Held to the end of the function, so other holders of the lock don't see the show between Clear
  // and the adding of the new slide.
  TShowLock lock(*show);
  try {
    AppLog().LogI("ClearSlideContainer - SlideShow.Clear");
    show->Clear();
    show->SetAspect(kDefaultAspectType);
    // Slot 0 is told it can bind again before the new slide's textures are held there.
    if (TEXTURES[0]) TEXTURES[0]->canBind();
    if (TGeometryContainer* geometries = GeometryContainers[0].load()) geometries->CanBind();
    show->holdTextures(TSlideContainer::kPreviewGpu, show->Add(std::make_unique<TSlide>()));
    return true;
  } catch (const std::exception& e) {
    AppLog().LogE(e);
    return false;
  }
}

bool ClearSlideContainer(TRenderThread* RenderThread) {
  (void)ReleaseMainPreviewResources(RenderThread);
  // Runs whatever the release reported, so true means only that the show was reset.
  return ResetSlideContainer();
}

}  // namespace zt::engine
