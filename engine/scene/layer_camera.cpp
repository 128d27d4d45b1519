#include "engine/scene/layer_camera.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "engine/gpu/gl_extensions.h"

namespace zt::engine {

TMatrix4d TranslationMatrix(double x, double y, double z) {
  TMatrix4d m = IdentityMatrix();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

TMatrix4d RotationMatrix(double angleDegrees, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0)) return IdentityMatrix();
  x /= length;
  y /= length;
  z /= length;
  const double a = angleDegrees * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  TMatrix4d m = IdentityMatrix();
  m[0] = x * x * t + c;
  m[1] = y * x * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z * t + c;
  return m;
}

TLayerCamera::TLayerCamera() : TLayerImage(TLayerKind::Camera) {
  name = kLayerRoleCamera;
  renderLevel = kRenderLevelBackground;
  blur = false;
  mSaveProportion = true;
}

void TLayerCamera::Copy(const TLayer& el) {
  TLayerImage::Copy(el);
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
