#pragma once
// The slide's camera: an invisible layer whose key frames move and turn the
// whole scene drawn after it. Its render multiplies the model-view matrix by
// the camera transform and leaves it there; the slide pushes the matrix
// before each camera layer and pops it after all layers. The camera has no
// scale and no pictures, so it is always loaded and draws nothing itself.

#include <memory>

#include "engine/scene/layer_image.h"
#include "engine/scene/projection.h"

namespace zt::engine {

class TLayerCamera : public TLayerImage {
 public:
  // No blur, drawn first (level -1), name "camera", proportions kept.
  TLayerCamera();

  bool isCamera() const override { return true; }
  // The picture layer's copy, then el's viewport values.
  void Copy(const TLayer& el) override;
  std::unique_ptr<TLayer> Allocate() const override;
  // glMultMatrixd of CameraTransform(); no push, nothing drawn.
  void render(int aGpuNum) override;
  void renderShadow(int aGpuNum) override;
  void updateGeometry(int aGpuNum, const TAABB2& screenBox) override;
  void createGeometry(bool aFirstLoad) override;

  // The transform by the current eased values: translate (0, 0, z); translate
  // (TranslateX + fTranslateX, TranslateY, TranslateZ); rotate AngleOXY
  // degrees about z, then AngleOYZ about x, then AngleOXZ about y; translate
  // (0, 0, -z). So the scene turns about (0, 0, z), the middle of the screen
  // at layer depth. Column-major, as glMultMatrixd takes it.
  TMatrix4d CameraTransform() const;
};


}  // namespace zt::engine
