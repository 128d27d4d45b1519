#pragma once
// The steps the concrete layer kinds share when they turn their description
// into their picture.

#include <functional>
#include <string>

#include "engine/scene/layer_image.h"
#include "engine/text/background_data.h"

namespace zt::engine {

class TSlideContainer;

// One picture change of a layer, under the show's lock when a show is given
// (released also when a step fails): the layer's picture handle is set to
// none, `choose` gives the layer its new colour or picture, the references
// the layer's holders took move onto its pictures now (the old picture loses
// exactly those), then createGeometry(FirstCreateGeometry) and
// FirstCreateGeometry := false.
void ReplaceLayerPicture(TSlideContainer* SlideShow, TLayerImage& Layer, bool& FirstCreateGeometry,
                         const std::function<void()>& choose);

// Registers a description string (or a picture file) as the layer's picture
// with the filters of generated pictures: minification
// GL_LINEAR_MIPMAP_LINEAR, magnification GL_LINEAR, wrap GL_CLAMP, unsigned
// bytes. True when the handle is valid.
bool LoadLayerPicture(TLayerImage& Layer, const std::string& Description);

// A background or shape fill by its type: a colour sets the layer's colour
// and no picture; a gradient, texture or photo sets white and registers the
// description's picture; any other type changes nothing.
void ApplyBackgroundPicture(TLayerImage& Layer, const TBackgroundData& Data);

// A cleared description with these values.
void SetDescriptionDefaults(TBackgroundData& Data, TBackgroundType Type, TColor SingleColor, TColor GradientColor1,
                            TColor GradientColor2, std::int32_t TextureSize);
// The description of a new shape: one colour $AAFAFF, gradient colours
// $AAFAFF and $FFFAAA, texture size 10, the rest cleared.
void SetShapeDefaults(TBackgroundData& Data);

// Data takes Source's description through its string form, so that missing
// files are looked up as when a document is read.
void CopyDescription(const TBackgroundData& Source, TBackgroundData& Data);

}  // namespace zt::engine
