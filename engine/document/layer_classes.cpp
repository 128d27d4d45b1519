#include "engine/document/layer_classes.h"

#include <array>

#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_camera.h"
#include "engine/scene/layer_image.h"

namespace zt::engine {
namespace {

struct TLayerClass {
  std::string_view Name;
  TLayerKind Kind;
  std::unique_ptr<TLayer> (*Create)();
};

template <class T>
std::unique_ptr<TLayer> make() {
  return std::make_unique<T>();
}

// The kinds documents store, under the names LayerClassName gives them. A
// plain background layer is stored as well, so that a slide holding one
// reads back whole. The show's frame is no part of a slide's document: the
// show rebuilds it from the project's settings.
constexpr std::array kLayerClasses{
    TLayerClass{"TLayerImage", TLayerKind::Image, &make<TLayerImage>},
    TLayerClass{"TOrvLayerBackground", TLayerKind::OrvBackground, &make<TOrvLayerBackground>},
    TLayerClass{"TOrvLayerRectangle", TLayerKind::OrvRectangle, &make<TOrvLayerRectangle>},
    TLayerClass{"TOrvLayerTriangle", TLayerKind::OrvTriangle, &make<TOrvLayerTriangle>},
    TLayerClass{"TOrvLayerEllipse", TLayerKind::OrvEllipse, &make<TOrvLayerEllipse>},
    TLayerClass{"TOrvLayerClipart", TLayerKind::OrvClipart, &make<TOrvLayerClipart>},
    TLayerClass{"TOrvLayerStar", TLayerKind::OrvStar, &make<TOrvLayerStar>},
    TLayerClass{"TOrvLayerShape", TLayerKind::OrvShape, &make<TOrvLayerShape>},
    TLayerClass{"TOrvLayerText", TLayerKind::OrvText, &make<TOrvLayerText>},
    TLayerClass{"TOrvLayer3DText", TLayerKind::Orv3DText, &make<TOrvLayer3DText>},
    TLayerClass{"TLayerCamera", TLayerKind::Camera, &make<TLayerCamera>},
    TLayerClass{"TLayerBackground", TLayerKind::Background, &make<TLayerBackground>},
};

}  // namespace

std::string_view StoredLayerClassName(const TLayer& Layer) {
  for (const TLayerClass& c : kLayerClasses)
    if (c.Kind == Layer.kind()) return c.Name;
  return {};
}

std::unique_ptr<TLayer> CreateLayerByClassName(std::string_view ClassName) {
  for (const TLayerClass& c : kLayerClasses)
    if (c.Name == ClassName) return c.Create();
  return nullptr;
}

}  // namespace zt::engine
