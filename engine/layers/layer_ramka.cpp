/*
 * Keeps a full-screen quad in step with the frame picture, mask and inner rectangle that the show
 * owns. updateGeometry compares the show's present values with those last used and, on a
 * difference, exchanges the picture references and has createGeometry rebuild the quad. The
 * remembered values are what spares the rebuild on later calls.
 */
#include "engine/layers/layer_ramka.h"

#include "engine/base/gpu_slots.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::engine {

namespace {

double usedPart(std::uint32_t size, std::uint32_t textureSize) {
  // The share of the texture that the picture covers: 768 pixels in a texture 1024 wide give 0.75.
  // A texture size of 0 gives 0 instead of a division by zero.
  return textureSize != 0 ? double(size) / textureSize : 0.0;
}

}  // namespace

TLayerRamka::TLayerRamka() : TLayerBackground(TLayerKind::Ramka) {
  blur = false;
  renderLevel = kRenderLevelRamka;
  name = kLayerRoleRamka;
  mSaveProportion = false;
}

void TLayerRamka::Copy(const TLayer& el) { TLayerBackground::Copy(el); }

std::unique_ptr<TLayer> TLayerRamka::Allocate() const { return std::make_unique<TLayerRamka>(); }

void TLayerRamka::render(int aGpuNum) {
  if (IsValidID(mTextureId)) TLayerImage::render(aGpuNum);
}

void TLayerRamka::renderShadow(int /*aGpuNum*/) {}

void TLayerRamka::createGeometry(bool aFirstLoad) {
  mFirstRender = 2;
  init(aFirstLoad);
  if (const TSlideContainer* show = SlideShow.load()) {
    w = usedPart(show->mLayerBorderWidth, show->mLayerBorderWidth2);
    h = usedPart(show->mLayerBorderHeight, show->mLayerBorderHeight2);
    wm = usedPart(show->mLayerBorderMaskWidth, show->mLayerBorderMaskWidth2);
    hm = usedPart(show->mLayerBorderMaskHeight, show->mLayerBorderMaskHeight2);
  } else {
    // Without a show there is no picture to measure, so the values of an earlier build must not
    // linger.
    w = h = wm = hm = 0;
  }
  buildScreenQuad();
}

void TLayerRamka::updateGeometry(int aGpuNum, const TAABB2& screenBox) {
  // The slot indexes OldValue below, so it has to be checked first.
  if (!IsGpuSlot(aGpuNum)) return;
  const auto slot = std::size_t(aGpuNum);
  TAnimationValueArray& values = mKeyFrames.KeyFrameValue;
  bool changed = false;
  for (const TAnimationValue& v : values) {
    // Old values are kept per slot, so a change already handled for one GPU slot still counts as
    // new for another.
    if (v.value != v.OldValue[slot]) changed = true;
  }

  // Without a show: the whole screen and no pictures, the show's defaults.
  const TSlideContainer* show = SlideShow.load();
  double beginX = 0, beginY = 0, endX = 1, endY = 1;
  TID image, mask;
  if (show != nullptr) {
    beginX = show->mLayerBorderClientBeginX;
    beginY = show->mLayerBorderClientBeginY;
    endX = show->mLayerBorderClientEndX;
    endY = show->mLayerBorderClientEndY;
    image = show->mLayerBorderImage;
    mask = show->mLayerBorderMask;
  }
  const bool same = mScreenAabb.min == screenBox.min && mScreenAabb.max == screenBox.max &&
                    mClientBeginX == beginX && mClientBeginY == beginY && mClientEndX == endX &&
                    mClientEndY == endY && image == mTextureId && mask == mMaskId;
  if (same && !changed) return;

  for (TAnimationValue& v : values) v.OldValue[slot] = v.value;
  mClientBeginX = beginX;
  mClientBeginY = beginY;
  mClientEndX = endX;
  mClientEndY = endY;
  // Picture and mask are taken as a pair, so a change of either exchanges both references. The new
  // handles are stored in the layer before retakePictures moves the slide's references.
  if (image != mTextureId || mask != mMaskId) {
    mTextureId = image;
    mMaskId = mask;
    ownTake_.handBack(0);
    ownTake_.take(0, {image, mask});
    retakePictures();
  }
  mScreenAabb = screenBox;
  createGeometry(false);
  // createGeometry clears the screen box, so it is set again here; otherwise the comparison above
  // would fail on the next call and rebuild the quad each time. The built flag is set afterwards
  // for the same reason, as createGeometry leaves the layer unbuilt.
  mScreenAabb = screenBox;
  mWasCreate = true;
}

}  // namespace zt::engine
