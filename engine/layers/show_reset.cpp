#include "engine/layers/show_reset.h"

#include <exception>
#include <memory>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/render_thread.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"

namespace zt::engine {

bool ReleaseMainPreviewResources(TRenderThread* RenderThread) {
  bool released = true;
  try {
    if (RenderThread != nullptr) RenderThread->mStopFrames.store(0);
    AppLog().LogI("ClearSlideContainer - TEXTURES.releaseAll");
    if (TEXTURES[0]) released = TEXTURES[0]->releaseAll();
    AppLog().LogI("ClearSlideContainer - GEOMETRIES.Release");
    if (TGeometryContainer* geometries = GeometryContainers[0].load()) released = geometries->Release() && released;
  } catch (const std::exception& e) {
    AppLog().LogE(e);
    return false;
  }
  return released;
}

bool ResetSlideContainer() {
  TSlideContainer* show = SlideShow.load();
  if (show == nullptr) return false;
  TShowLock lock(*show);
  try {
    AppLog().LogI("ClearSlideContainer - SlideShow.Clear");
    show->Clear();
    show->SetAspect(kDefaultAspectType);
    if (TEXTURES[0]) TEXTURES[0]->canBind();
    if (TGeometryContainer* geometries = GeometryContainers[0].load()) geometries->CanBind();
    const int index = show->Add(std::make_unique<TSlide>());
    if (TSlide* slide = show->Get(index)) slide->AddRef(0);
    return true;
  } catch (const std::exception& e) {
    AppLog().LogE(e);
    return false;
  }
}

bool ClearSlideContainer(TRenderThread* RenderThread) {
  (void)ReleaseMainPreviewResources(RenderThread);
  return ResetSlideContainer();
}

}  // namespace zt::engine
