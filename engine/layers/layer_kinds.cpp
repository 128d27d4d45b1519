/*
 * Maps a layer's kind tag to its concrete class, so that callers holding a plain TLayer can reach
 * what only that class has. Background descriptions and picture updates go through
 * withDescribedKind, which casts the layer and hands it to a generic callable. The 2D text keeps a
 * TTextData instead of a background description, so the two functions concerned with it test for
 * its kind themselves. Nothing here takes a lock.
 */
#include "engine/layers/layer_kinds.h"

#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"

namespace zt::engine {

namespace {

// Calls f with the layer as its own class, for the kinds that have a
// description; false for the others.
template <class F>
bool withDescribedKind(TLayer* Layer, F&& f) {
  // The casts below are unchecked and rely on the kind tag matching the real class. A new
  // described kind needs a case here, or its description and picture update stay out of reach.
  if (Layer == nullptr) return false;
  switch (Layer->kind()) {
    case TLayerKind::OrvBackground:
      f(static_cast<TOrvLayerBackground&>(*Layer));
      return true;
    case TLayerKind::OrvRectangle:
      f(static_cast<TOrvLayerRectangle&>(*Layer));
      return true;
    case TLayerKind::OrvTriangle:
      f(static_cast<TOrvLayerTriangle&>(*Layer));
      return true;
    case TLayerKind::OrvEllipse:
      f(static_cast<TOrvLayerEllipse&>(*Layer));
      return true;
    case TLayerKind::OrvStar:
      f(static_cast<TOrvLayerStar&>(*Layer));
      return true;
    case TLayerKind::OrvShape:
      f(static_cast<TOrvLayerShape&>(*Layer));
      return true;
    case TLayerKind::Orv3DText:
      f(static_cast<TOrvLayer3DText&>(*Layer));
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsPhotoLayer(const TLayer* Layer) {
  // Clip-art, 2D text and masked shapes derive from TLayerImage too and pass this cast, so their
  // kinds are excluded below. The role name turns away picture layers with another role, such as
  // the frame layer.
  if (Layer == nullptr || dynamic_cast<const TLayerImage*>(Layer) == nullptr) return false;
  if (Layer->name != kLayerRoleImage) return false;
  const TLayerKind kind = Layer->kind();
  return kind != TLayerKind::OrvClipart && kind != TLayerKind::OrvText && kind != TLayerKind::OrvShape;
}

std::string_view LayerClassName(const TLayer& Layer) {
  switch (Layer.kind()) {
    case TLayerKind::Image: return "TLayerImage";
    case TLayerKind::Background: return "TLayerBackground";
    case TLayerKind::Camera: return "TLayerCamera";
    case TLayerKind::Rectangle: return "TLayerRectangle";
    case TLayerKind::Triangle: return "TLayerTriangle";
    // The spelling is that of the engine class itself and differs from TOrvLayerEllipse below;
    // documents store layers by class name, so these strings must not change.
    case TLayerKind::Ellipse: return "TLayerEllipce";
    case TLayerKind::Star: return "TLayerStar";
    case TLayerKind::Ramka: return "TLayerRamka";
    case TLayerKind::Text: return "TLayerText";
    case TLayerKind::OrvBackground: return "TOrvLayerBackground";
    case TLayerKind::OrvClipart: return "TOrvLayerClipart";
    case TLayerKind::OrvText: return "TOrvLayerText";
    case TLayerKind::Orv3DText: return "TOrvLayer3DText";
    case TLayerKind::OrvRectangle: return "TOrvLayerRectangle";
    case TLayerKind::OrvTriangle: return "TOrvLayerTriangle";
    case TLayerKind::OrvEllipse: return "TOrvLayerEllipse";
    case TLayerKind::OrvStar: return "TOrvLayerStar";
    case TLayerKind::OrvShape: return "TOrvLayerShape";
  }
  // Reached only with a kind value that has no case above; the result is then an empty view.
  return {};
}

TBackgroundData* LayerBackgroundData(TLayer* Layer) {
  TBackgroundData* data = nullptr;
  // The pointer leads into the layer itself, so it is good only as long as the layer lives, and
  // writes through it change the layer's description at once.
  withDescribedKind(Layer, [&](auto& layer) { data = &layer.BackgroundData; });
  return data;
}

TTextData* LayerTextData(TLayer* Layer) {
  if (Layer == nullptr || Layer->kind() != TLayerKind::OrvText) return nullptr;
  return &static_cast<TOrvLayerText&>(*Layer).TextData;
}

bool UpdateLayerTexture(TLayer* Layer, TSlideContainer* SlideShow) {
  // The 2D text is not among the described kinds, so without this branch it would be reported as
  // having no picture update.
  if (Layer != nullptr && Layer->kind() == TLayerKind::OrvText) {
    static_cast<TOrvLayerText&>(*Layer).UpdateTexture(SlideShow);
    return true;
  }
  return withDescribedKind(Layer, [&](auto& layer) { layer.UpdateTexture(SlideShow); });
}

}  // namespace zt::engine
