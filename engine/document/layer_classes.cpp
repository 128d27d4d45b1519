#include "engine/document/layer_classes.h"

#include <array>

#include "engine/scene/layer_background.h"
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

// A plain background layer is stored under its own name as well, so that a
// slide holding one reads back whole.
constexpr std::array kLayerClasses{
    TLayerClass{"TLayerImage", TLayerKind::Image, &make<TLayerImage>},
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
