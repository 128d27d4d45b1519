#pragma once
// Questions about a layer's kind that the application and the documents ask
// without knowing the classes: photo or not, its class name, its
// description, and its kind's picture update.

#include <string_view>

#include "engine/scene/layer.h"

namespace zt::engine {

class TBackgroundData;
class TSlideContainer;
class TTextData;

// A TLayerImage named "image" that is neither clip-art, 2D text nor a
// masked shape; false for null.
bool IsPhotoLayer(const TLayer* Layer);

// The stored class name of the layer's kind ("TLayerImage",
// "TOrvLayerBackground", ..., "TLayerCamera", "TLayerRamka").
std::string_view LayerClassName(const TLayer& Layer);

// The background description of the background and shape kinds (and the 3D
// text's fill); null for other layers and for null.
TBackgroundData* LayerBackgroundData(TLayer* Layer);
// The text description of a 2D text layer; null otherwise.
TTextData* LayerTextData(TLayer* Layer);

// Runs the kind's UpdateTexture; false for a layer without one (photos,
// clip-art, engine layers) and for null. The documents call it after reading
// a kind's description.
bool UpdateLayerTexture(TLayer* Layer, TSlideContainer* SlideShow);

}  // namespace zt::engine
