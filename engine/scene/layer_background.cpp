/*
 * Keeps a picture quad stretched over the screen box. A refresh compares the incoming box with
 * mScreenAabb and, on a difference, rebuilds the quad and restores the state the build resets. The
 * picture layer's own refresh then applies colours and ring scales.
 */
#include "engine/scene/layer_background.h"

namespace zt::engine {

TAABB2 UnitScreenBox() {
  TAABB2 box;
  box.expandBy(-1.0f, -1.0f);
  box.expandBy(1.0f, 1.0f);
  return box;
}

TLayerBackground::TLayerBackground() : TLayerBackground(TLayerKind::Background) {}

TLayerBackground::TLayerBackground(TLayerKind aKind) : TLayerImage(aKind) {
  blur = false;
  renderLevel = kRenderLevelBackground;
  name = kLayerRoleBackground;
  mScreenAabb = UnitScreenBox();
  mSaveProportion = false;
}

void TLayerBackground::Copy(const TLayer& el) {
  TLayerImage::Copy(el);
  if (const auto* image = dynamic_cast<const TLayerImage*>(&el); image != nullptr && image != this) {
    copyViewport(*image);
  }
  mScreenAabb = UnitScreenBox();
}

std::unique_ptr<TLayer> TLayerBackground::Allocate() const { return std::make_unique<TLayerBackground>(); }

void TLayerBackground::renderShadow(int /*aGpuNum*/) {}

void TLayerBackground::createGeometry(bool /*aFirstLoad*/) {
  mFirstRender = 2;
  init(true);
  buildScreenQuad();
}

void TLayerBackground::buildScreenQuad() {
  const double alpha =
      GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha * GetKeyFrameValue(KeyFrameValueAlphaImage);
  const std::vector<TCustomVertex> quad =
      pictureQuad(mScreenAabb.min.x, mScreenAabb.min.y, mScreenAabb.max.x, mScreenAabb.max.y, float(alpha));
  // The quad serves as the outline too, so the corners stay square.
  loading(quad, quad);
  // Needed after loading, whose placeMeshes has just set it to true.
  mWasCreate = false;
  mScreenAabb.clear();
}

void TLayerBackground::updateGeometry(int aGpuNum, const TAABB2& screenBox) {
  if (mScreenAabb.min != screenBox.min || mScreenAabb.max != screenBox.max) {
    mScreenAabb = screenBox;
    createGeometry(false);
    // The build cleared the box; left so, the next refresh would see a difference and rebuild
    // again.
    mScreenAabb = screenBox;
    // The picture layer's refresh below returns early while this is false.
    mWasCreate = true;
  }
  TLayerImage::updateGeometry(aGpuNum, screenBox);
}

}  // namespace zt::engine
