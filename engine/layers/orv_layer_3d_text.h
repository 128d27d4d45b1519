#pragma once
// The extruded 3D text kind: its text, font and form are the 3D text
// layer's, its fill comes from a background description. A colour fill
// goes into every key frame's front colour (and no key frame has a
// picture); a gradient, texture or photo fill becomes the picture of every
// key frame, with a white front colour.

#include "engine/layers/orv_layers.h"
#include "engine/text3d/layer_text.h"

namespace zt::engine {

class TOrvLayer3DText : public TOrvDescribedLayer<TLayerText, TOrvLayer3DText> {
 public:
  // A gradient from $0067FF to $00E0FF (one colour $00E0FF), texture size 8.
  TOrvLayer3DText();
  void UpdateTexture(TSlideContainer* aSlideShow);
};

// The fill of a new 3D text.
void Set3DTextDefaults(TBackgroundData& Data);

}  // namespace zt::engine
