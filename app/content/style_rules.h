#pragma once
// The rules of slide styles that need no window: which part of a style a
// layer takes by its kind and its StyleType (title 0, subtitle 1, text 2,
// 3 never styled, -1 never set), and the key-frame values a style carries
// (shadow offset, border, shadow softness, shadow colour with opacity,
// contour colour; for 3D text also the side colour). Transforms, opacity,
// masks, light and form values are never a style's.

#include <array>
#include <span>

#include "engine/animation/key_frames.h"

namespace zt::engine {
class TLayer;
}  // namespace zt::engine

namespace zt::app {

// The layer roles a style carries a template for.
enum class TStylePart {
  None,
  Title,
  Subtitle,
  Text,
  Title3D,
  Subtitle3D,
  Text3D,
  Shape,
  Background,
};

inline constexpr int kStyleTypeTitle = 0;
inline constexpr int kStyleTypeSubtitle = 1;
inline constexpr int kStyleTypeText = 2;
inline constexpr int kStyleTypeExcluded = 3;

// The part a whole-slide style gives the layer: 2D and 3D text by their
// StyleType (any other than 0, 1 and 3 counts as text), shapes and the
// "background" layer only when their StyleType is none of 0, 1 and 3;
// photos, clip-art and engine layers nothing.
TStylePart SlideStylePart(const engine::TLayer& Layer);

// The per-layer functions of the editor: the part of the given StyleType
// for a 2D text, a 3D text or a shape (the shape part only for StyleType 0);
// None for another kind or StyleType.
TStylePart TextStylePart(const engine::TLayer& Layer, int StyleType);
TStylePart Text3DStylePart(const engine::TLayer& Layer, int StyleType);
TStylePart ShapeStylePart(const engine::TLayer& Layer, int StyleType);

// The key-frame values a style copies.
inline constexpr std::array<engine::TKeyFrameValues, 11> kStyleKeyFrameValues{
    engine::KeyFrameValueShadowVecX,   engine::KeyFrameValueShadowVecY,   engine::KeyFrameValueBorder,
    engine::KeyFrameValueShadowContur, engine::KeyFrameValueShadowColorX, engine::KeyFrameValueShadowColorY,
    engine::KeyFrameValueShadowColorZ, engine::KeyFrameValueShadowColorW, engine::KeyFrameValueConturColorX,
    engine::KeyFrameValueConturColorY, engine::KeyFrameValueConturColorZ,
};
inline constexpr std::array<engine::TKeyFrameValues, 3> kStyleSideColourValues{
    engine::KeyFrameValueColorZX, engine::KeyFrameValueColorZY, engine::KeyFrameValueColorZZ};

// Copies the style's values of CopyFrom into CopyTo; false when either is
// null. is3D changes nothing: the side colour of 3D text is copied by
// CopySideColour.
bool CopyNeedKeyFrameDate(const engine::TKeyFrame* CopyFrom, engine::TKeyFrame* CopyTo, bool is3D);
// The side colour of 3D text; false when either is null.
bool CopySideColour(const engine::TKeyFrame* CopyFrom, engine::TKeyFrame* CopyTo);

// The progress bar's value while Styled slides of Frames cells are being
// styled: the share of the cells but one, so the last cell counts whole,
// held to 0 .. Maximum; Maximum for a single cell or none.
int StyleProgressValue(int Styled, int Frames, int Maximum);

}  // namespace zt::app
