/*
 * Sorts a layer into the page's kinds and turns a snapshot of page state into enable and
 * visibility flags. The flags come from the state alone, without touching a layer, so the snapshot
 * has to be current when keyFramePageEnabling is called. Some flags need a current key frame,
 * while others follow from the layer's kind and settings.
 */
#include "app/editor/core/key_frame_page_enabling.h"

#include "engine/layers/layer_kinds.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_image.h"

namespace zt::app::editor {

using engine::TLayerKind;

KeyFrameLayerKind keyFrameLayerKind(const engine::TLayer* layer) {
  if (!layer) return KeyFrameLayerKind::None;
  if (layer->isCamera()) return KeyFrameLayerKind::Camera;
  // The role name outranks the class of the layer: a picture named as the background is Background
  // here, not Photo or Picture.
  if (layer->name == engine::kLayerRoleBackground) return KeyFrameLayerKind::Background;
  if (layer->name == engine::kLayerRoleRamka) return KeyFrameLayerKind::Ramka;
  switch (layer->kind()) {
    case TLayerKind::Background:
    case TLayerKind::OrvBackground:
      return KeyFrameLayerKind::Background;
    case TLayerKind::Ramka:
      return KeyFrameLayerKind::Ramka;
    case TLayerKind::Camera:
      return KeyFrameLayerKind::Camera;
    case TLayerKind::OrvClipart:
      return KeyFrameLayerKind::Clipart;
    case TLayerKind::OrvText:
      return KeyFrameLayerKind::Text2D;
    case TLayerKind::Text:
    case TLayerKind::Orv3DText:
      return KeyFrameLayerKind::Text3D;
    case TLayerKind::Rectangle:
    case TLayerKind::Triangle:
    case TLayerKind::Ellipse:
    case TLayerKind::Star:
    case TLayerKind::OrvRectangle:
    case TLayerKind::OrvTriangle:
    case TLayerKind::OrvEllipse:
    case TLayerKind::OrvStar:
      return KeyFrameLayerKind::Shape;
    case TLayerKind::OrvShape:
      return KeyFrameLayerKind::OtherShape;
    case TLayerKind::Image:
      // Images leave the switch to be split into photos and other pictures below.
      break;
  }
  return engine::IsPhotoLayer(layer) ? KeyFrameLayerKind::Photo : KeyFrameLayerKind::Picture;
}

bool isShapeKind(KeyFrameLayerKind kind) {
  return kind == KeyFrameLayerKind::Shape || kind == KeyFrameLayerKind::OtherShape;
}

bool isFixedLayer(const engine::TLayer& layer) {
  // Goes by name alone, so a layer of a background kind under another name is not fixed, although
  // keyFrameLayerKind reports Background for it.
  return layer.name == engine::kLayerRoleBackground || layer.name == engine::kLayerRoleRamka;
}

bool layerHasMask(const engine::TLayer& layer) {
  // A layer that is not an image gives null here and counts as having no mask.
  const auto* image = dynamic_cast<const engine::TLayerImage*>(&layer);
  return image && engine::IsValidID(image->mMaskId);
}

KeyFramePageEnabling keyFramePageEnabling(const KeyFramePageState& state) {
  KeyFramePageEnabling e;
  const bool layer = state.kind != KeyFrameLayerKind::None;
  const bool a = layer && state.hasCurrentKeyFrame;
  const bool shape = isShapeKind(state.kind);
  const bool text3D = state.kind == KeyFrameLayerKind::Text3D;
  e.values = a;

  const bool selected = state.listIndex >= 0;
  // Index 0 is excluded because the first key frame must stay.
  e.deleteKeyFrame = a && state.listIndex >= 1 && state.listCount > 1;
  e.resetKeyFrame = a && selected;
  e.copyKeyFrame = a && selected;
  e.pasteKeyFrame = e.resetKeyFrame && state.clipboardFilled;

  e.maskHintsVisible = layer && !state.hasMask && !shape;
  // The exact opposite of the hints, so the edits are also shown when no layer is selected.
  e.maskEditsVisible = !e.maskHintsVisible;

  e.common = a;
  // A masked picture has no shadow.
  const bool shadowAllowed = !state.hasMask;
  e.shadowCheck = a && shadowAllowed;
  // With opacity 0 the check box stays usable while the shadow's other controls are off.
  e.shadowControls = a && shadowAllowed && state.shadowOpacity > 0;

  // Depends on the kind alone, so the group stays visible without a current key frame.
  e.conturGroupVisible = layer && state.kind != KeyFrameLayerKind::Text2D && !text3D &&
                         state.kind != KeyFrameLayerKind::OtherShape;
  e.conturGroupEnabled = e.conturGroupVisible;
  e.maskControls = a && !shape;

  e.text3DPanelVisible = text3D;
  e.shadowGroupVisible = !text3D;
  e.maskGroupVisible = !text3D;
  // A form left in the state by another kind of layer has no effect, since the 3D text kind is
  // required as well.
  e.bendChecked = text3D && state.textForm != 0;
  e.formChoicesEnabled = e.bendChecked;
  e.lightingChecked = text3D && state.textLighting;
  e.lightAnglesEnabled = e.lightingChecked;
  e.camera = a;
  return e;
}

}  // namespace zt::app::editor
