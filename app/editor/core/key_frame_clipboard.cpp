/*
 * Keeps one copied key frame with a copy of its layer and pastes it by the kinds of the two
 * layers. Copy fills both members together and Paste needs both, because the source layer decides
 * how the values are converted. A camera source takes its own short path; for the others Paste
 * assigns everything first and then overwrites what the target's kind needs otherwise.
 */
#include "app/editor/core/key_frame_clipboard.h"

#include <numbers>

#include "app/editor/core/key_frame_page_enabling.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/scene/layer.h"
#include "engine/text3d/layer_text.h"

namespace zt::app::editor {

using namespace zt::engine;

KeyFrameClipboard::KeyFrameClipboard() = default;
KeyFrameClipboard::~KeyFrameClipboard() = default;

void KeyFrameClipboard::Copy(const TLayer& layer, const TKeyFrame& keyFrame) {
  // Both copies are finished before either member changes, so an exception on the way leaves the
  // old pair whole.
  auto copiedLayer = layer.Allocate();
  copiedLayer->Copy(layer);
  auto copiedKeyFrame = std::make_unique<TKeyFrame>();
  copiedKeyFrame->Assign(keyFrame, false);
  layer_ = std::move(copiedLayer);
  keyFrame_ = std::move(copiedKeyFrame);
}

namespace {

// The values a kind without them gets when another kind's key frame is
// pasted into it.
constexpr double kPastedWaves = 2 * std::numbers::pi;
constexpr double kPastedLightPhi = 30;
constexpr double kPastedLightTheta = -50;
constexpr double kPasted3DTextShadowContur = 1.2;

void scaleBoth(TKeyFrame& keyFrame, double factor) {
  keyFrame.KeyFrameValue[KeyFrameValueScaleX] *= factor;
  keyFrame.KeyFrameValue[KeyFrameValueScaleY] *= factor;
}

}  // namespace

bool KeyFrameClipboard::Paste(TLayer& layer, TKeyFrame& target, TSlideContainer* show) const {
  if (!keyFrame_ || !layer_) return false;
  const TKeyFrame& source = *keyFrame_;
  if (layer_->isCamera()) {
    if (layer.isCamera()) {
      target.Assign(source, true);
    } else {
      // Another layer takes only the camera's view of it.
      for (const TKeyFrameValues v : {KeyFrameValueAngleOXY, KeyFrameValueAngleOYZ, KeyFrameValueAngleOXZ,
                                      KeyFrameValueTranslateX, KeyFrameValueTranslateY}) {
        // The target's TranslateZ, scales, alpha and the rest stay as they were.
        target.KeyFrameValue[v] = source.KeyFrameValue[v];
      }
    }
    return true;
  }

  target.Assign(source, true);
  const KeyFrameLayerKind from = keyFrameLayerKind(layer_.get());
  const KeyFrameLayerKind to = keyFrameLayerKind(&layer);
  auto& v = target.KeyFrameValue;
  // This runs for a source of the same kind too, so a 2D text pasted into a 2D text also gets
  // these four values.
  if (to != KeyFrameLayerKind::Text3D) {
    v[KeyFrameValueFormValue2] = 0;
    v[KeyFrameValueFormValue1] = kPastedWaves;
    v[KeyFrameValueLightDirPhi] = kPastedLightPhi;
    v[KeyFrameValueLightDirTheta] = kPastedLightTheta;
  }
  if (isShapeKind(to)) {
    v[KeyFrameValueMaskPosX] = 0.5;
    v[KeyFrameValueMaskPosY] = 0.5;
    v[KeyFrameValueMaskScaleX] = 1;
    v[KeyFrameValueMaskScaleY] = 1;
  }
  if (to == KeyFrameLayerKind::OtherShape) v[KeyFrameValueBorder] = 1;
  if (to == KeyFrameLayerKind::Text3D) {
    v[KeyFrameValueShadowColorX] = 0;
    v[KeyFrameValueShadowColorY] = 0;
    v[KeyFrameValueShadowColorZ] = 0;
    v[KeyFrameValueShadowColorW] = 0;
    v[KeyFrameValueShadowContur] = kPasted3DTextShadowContur;
    // 3D text draws at half the scale of a 2D text of the same size.
    if (from == KeyFrameLayerKind::Text2D) scaleBoth(target, 0.5);
    auto* text = dynamic_cast<TLayerText*>(&layer);
    const auto* sourceText = dynamic_cast<const TLayerText*>(layer_.get());
    if (text && sourceText && from == KeyFrameLayerKind::Text3D) {
      text->fUseLighting = sourceText->fUseLighting;
      text->fForm = sourceText->fForm;
    }
    // Comes after the form and lighting are taken over, so that the rebuild can see them.
    if (auto* text3D = dynamic_cast<TOrvLayer3DText*>(&layer); text3D && show) text3D->UpdateTexture(show);
  }
  // Undoes the halving above: a 2D scale of 1.2 becomes 0.6 in 3D text, and pasted back it is 1.2
  // again.
  if (to == KeyFrameLayerKind::Text2D && from == KeyFrameLayerKind::Text3D) scaleBoth(target, 2);
  return true;
}

}  // namespace zt::app::editor
