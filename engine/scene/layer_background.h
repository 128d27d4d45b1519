#pragma once
// The background of a slide: a picture layer stretched over the whole screen
// box, drawn before every other layer and casting no shadow. Its quad is
// built on its first refresh and again whenever the screen box changes, so
// it always covers the screen box exactly.

#include <memory>

#include "engine/scene/layer_image.h"

namespace zt::engine {

class TLayerBackground : public TLayerImage {
 public:
  // No blur, drawn first (level -1), name "background", free proportions,
  // screen box (-1, -1)..(1, 1) until the first refresh.
  TLayerBackground();

  // The picture layer's copy, then el's viewport values; the screen box
  // returns to (-1, -1)..(1, 1), so the copy rebuilds its quad.
  void Copy(const TLayer& el) override;
  std::unique_ptr<TLayer> Allocate() const override;
  void renderShadow(int aGpuNum) override;
  // Rebuilds the quad when the screen box differs from the one it was built
  // for, then refreshes the meshes of the slot.
  void updateGeometry(int aGpuNum, const TAABB2& screenBox) override;
  // Builds the quad over mScreenAabb; leaves the layer unbuilt (mWasCreate
  // false) and the screen box cleared, which updateGeometry completes.
  void createGeometry(bool aFirstLoad) override;

 protected:
  explicit TLayerBackground(TLayerKind aKind);
  // The quad over mScreenAabb in the colour (mColor, Alpha * mGlobalAlpha *
  // AlphaImage), placed by loading as picture and outline; then the layer is
  // left unbuilt and the screen box cleared. init has run before.
  void buildScreenQuad();
};

// The screen box a full-screen layer starts with and returns to after a copy.
TAABB2 UnitScreenBox();

}  // namespace zt::engine
