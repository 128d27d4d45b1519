/*
 * Turns key-frame values into one matrix and multiplies it onto the current GL matrix, so what is
 * drawn afterwards moves with it. The values are read at render time rather than applied per slot
 * beforehand. The geometry and shadow hooks therefore do nothing.
 */
#include "engine/scene/layer_camera.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "engine/gpu/gl_extensions.h"

namespace zt::engine {

TLayerCamera::TLayerCamera() : TLayerImage(TLayerKind::Camera) {
  name = kLayerRoleCamera;
  renderLevel = kRenderLevelBackground;
  blur = false;
  mSaveProportion = true;
}

void TLayerCamera::Copy(const TLayer& el) {
  TLayerImage::Copy(el);
  // TLayerImage::Copy leaves the viewport out; an el that is no picture layer leaves it unchanged
  // here too.
  if (const auto* image = dynamic_cast<const TLayerImage*>(&el); image != nullptr && image != this) {
    copyViewport(*image);
  }
}

std::unique_ptr<TLayer> TLayerCamera::Allocate() const { return std::make_unique<TLayerCamera>(); }

TMatrix4d TLayerCamera::CameraTransform() const {
  const auto value = [&](TKeyFrameValues id) { return GetKeyFrameValue(id); };
  TMatrix4d m = TranslationMatrix(0, 0, z);
  m = MultiplyMatrices(m, TranslationMatrix(value(KeyFrameValueTranslateX) + fTranslateX,
                                            value(KeyFrameValueTranslateY), value(KeyFrameValueTranslateZ)));
  m = MultiplyMatrices(m, RotationMatrix(value(KeyFrameValueAngleOXY), 0, 0, 1));
  m = MultiplyMatrices(m, RotationMatrix(value(KeyFrameValueAngleOYZ), 1, 0, 0));
  m = MultiplyMatrices(m, RotationMatrix(value(KeyFrameValueAngleOXZ), 0, 1, 0));
  // This factor acts on a vertex first: with z = -3 and no translation, (0, 0, -3) goes to the
  // origin, where no rotation moves it, and the first factor returns it to -3.
  return MultiplyMatrices(m, TranslationMatrix(0, 0, -z));
}

void TLayerCamera::render(int /*aGpuNum*/) {
  if (GLExtensions() == nullptr) return;
  const TMatrix4d m = CameraTransform();
  glMultMatrixd(m.data());
}

void TLayerCamera::renderShadow(int /*aGpuNum*/) {}

void TLayerCamera::updateGeometry(int /*aGpuNum*/, const TAABB2& /*screenBox*/) {}

void TLayerCamera::createGeometry(bool /*aFirstLoad*/) {}

}  // namespace zt::engine
