#pragma once
// The class names documents store for layers, and the layers they make.
// The names are those of the stored format and never change.

#include <memory>
#include <string_view>

#include "engine/scene/layer.h"

namespace zt::engine {

// The stored class name of a layer's kind; empty for a kind documents do not
// store (a layer without a name is still written, and skipped on reading).
std::string_view StoredLayerClassName(const TLayer& Layer);

// A new default layer of the class of that name (exact comparison); null for
// any other name.
std::unique_ptr<TLayer> CreateLayerByClassName(std::string_view ClassName);

}  // namespace zt::engine
