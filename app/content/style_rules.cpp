// Which part of a style a layer takes, and the key-frame values it carries.

#include "app/content/style_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/layer.h"

namespace zt::app {
namespace {

using engine::TLayerKind;

// The one list both SlideStylePart and ShapeStylePart ask. A layer kind missing here falls to the
// default and takes no shape styling from either.
bool isShape(TLayerKind kind) {
  switch (kind) {
    case TLayerKind::OrvRectangle:
    case TLayerKind::OrvTriangle:
    case TLayerKind::OrvEllipse:
    case TLayerKind::OrvStar:
    case TLayerKind::OrvShape:
      return true;
    default:
      return false;
  }
}

TStylePart textPart(int StyleType, bool is3D) {
  // The default catches 2 but also -1 and any other number, so on a whole slide a 3D text with
  // StyleType -1 still gets Text3D.
  switch (StyleType) {
    case kStyleTypeTitle: return is3D ? TStylePart::Title3D : TStylePart::Title;
    case kStyleTypeSubtitle: return is3D ? TStylePart::Subtitle3D : TStylePart::Subtitle;
    case kStyleTypeExcluded: return TStylePart::None;
    default: return is3D ? TStylePart::Text3D : TStylePart::Text;
  }
}

// The per-layer functions take only the three text roles.
TStylePart chosenTextPart(int StyleType, bool is3D) {
  // Keeps textPart's catch-all default out of reach: -1 or 7 gives None here, where SlideStylePart
  // would give body text.
  if (StyleType < kStyleTypeTitle || StyleType > kStyleTypeText) return TStylePart::None;
  return textPart(StyleType, is3D);
}

bool copyValues(const engine::TKeyFrame* from, engine::TKeyFrame* to, std::span<const engine::TKeyFrameValues> ids) {
  // Both pointers are tested before anything is written, so a refused copy leaves the target as it
  // was. Values outside ids stay untouched.
  if (from == nullptr || to == nullptr) return false;
  for (const engine::TKeyFrameValues id : ids) to->KeyFrameValue[id] = from->KeyFrameValue[id];
  return true;
}

}  // namespace

TStylePart SlideStylePart(const engine::TLayer& Layer) {
  const int type = Layer.StyleType;
  const TLayerKind kind = Layer.kind();
  if (kind == TLayerKind::OrvText) return textPart(type, false);
  if (kind == TLayerKind::Orv3DText) return textPart(type, true);
  // Only non-text kinds get this far. A shape with StyleType 2 or -1 goes on to the Shape part,
  // one with 0, 1 or 3 stops here.
  const bool ownRole = type == kStyleTypeTitle || type == kStyleTypeSubtitle || type == kStyleTypeExcluded;
  if (ownRole) return TStylePart::None;
  if (isShape(kind)) return TStylePart::Shape;
  if (kind == TLayerKind::OrvBackground && Layer.name == engine::kLayerRoleBackground) return TStylePart::Background;
  return TStylePart::None;
}

TStylePart TextStylePart(const engine::TLayer& Layer, int StyleType) {
  return Layer.kind() == TLayerKind::OrvText ? chosenTextPart(StyleType, false) : TStylePart::None;
}

TStylePart Text3DStylePart(const engine::TLayer& Layer, int StyleType) {
  return Layer.kind() == TLayerKind::Orv3DText ? chosenTextPart(StyleType, true) : TStylePart::None;
}

TStylePart ShapeStylePart(const engine::TLayer& Layer, int StyleType) {
  // Judged by the StyleType passed in, not by the layer's own, so a shape that a whole-slide style
  // skips can still be styled here.
  return isShape(Layer.kind()) && StyleType == kStyleTypeTitle ? TStylePart::Shape : TStylePart::None;
}

bool CopyNeedKeyFrameDate(const engine::TKeyFrame* CopyFrom, engine::TKeyFrame* CopyTo, bool /*is3D*/) {
  return copyValues(CopyFrom, CopyTo, kStyleKeyFrameValues);
}

bool CopySideColour(const engine::TKeyFrame* CopyFrom, engine::TKeyFrame* CopyTo) {
  return copyValues(CopyFrom, CopyTo, kStyleSideColourValues);
}

int StyleProgressValue(int Styled, int Frames, int Maximum) {
  // Also keeps the division below from dividing by zero for a single cell.
  if (Frames <= 1) return Maximum;
  // With 11 cells and Maximum 100, Styled 3 gives 3 / 10 * 100 = 30; Styled 11 would give 110 and
  // is held to 100.
  const long value = std::lround(double(Styled) / double(Frames - 1) * Maximum);
  return int(std::clamp<long>(value, 0, Maximum));
}

}  // namespace zt::app
