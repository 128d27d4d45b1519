#pragma once
// Applying a slide style: a whole slide restyled layer by layer by its
// kind and role, single parts onto single layers for the slide editor, and
// a new style made from a slide's layers. Positions, sizes, rotations,
// transparency and timing of the layers never change: a style takes only
// fonts, fills, contours, shadows and colours.

#include <memory>
#include <string>

#include "app/content/style_rules.h"
#include "engine/document/style_document.h"

namespace zt::engine {
class TSlide;
}  // namespace zt::engine

namespace zt::app {

// Restyles every layer of Slide under the show's lock (SlideStylePart
// chooses the part). Afterwards, also when a layer's update throws, the
// slide is marked styled with the style's name and modified, and the lock
// is released. True when every layer was handled.
bool ApplySlideStyle(const engine::TSlideStyle& Style, engine::TSlide& Slide);

// The one part of a style onto one layer (the text description's font,
// alignment, fill and contour for a 2D text; font, face fill and depth for
// a 3D text, with the side colour; the whole description for a shape, which
// keeps its own outline; a copy of the template for the background), then
// the style's key-frame values into every key frame and a new picture.
void ApplyText(engine::TLayer& Layer, const engine::TOrvLayerText& Style);
void Apply3DText(engine::TLayer& Layer, const engine::TOrvLayer3DText& Style);
void ApplyShape(engine::TLayer& Layer, const engine::TOrvLayerRectangle& Style);
void ApplyBG(engine::TLayer& Layer, const engine::TOrvLayerBackground& Style);

// The part of Style for Part; null for None.
const engine::TLayer* StyleTemplate(const engine::TSlideStyle& Style, TStylePart Part);
// Applies Part of Style onto Layer (nothing for None); true when applied.
bool ApplyStylePart(const engine::TSlideStyle& Style, TStylePart Part, engine::TLayer& Layer);

// A style named Name whose templates are taken from Slide's layers in layer
// order (a later layer of a role replaces an earlier one): the 2D and 3D
// texts of roles 0, 1 and 2 with their key frames, and among the layers of
// any other role the background layer and a shape (the shape's description
// and key frames go into the shape template).
std::unique_ptr<engine::TSlideStyle> MakeStyleFromSlide(const std::string& Name, const engine::TSlide& Slide);

// Whether Name can be a style's folder name: the check of item_names.h.
bool IsValidStyleName(const std::string& Name);

}  // namespace zt::app
