/*
 * Keeps null pointers out of the list, ignoring a null replacement or addition, so the search for
 * an empty texture can dereference each entry without a test.
 */
#include "engine/gpu/texture_container.h"

namespace zt::engine {

void TTextureContainer::SetItems(std::size_t Index, std::unique_ptr<TTexture> Value) {
  if (Index < items_.size() && Value) items_[Index] = std::move(Value);
}

void TTextureContainer::Add(std::unique_ptr<TTexture> Value) {
  if (Value) items_.push_back(std::move(Value));
}

std::uint32_t TTextureContainer::findEmpty() const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->isEmpty()) return std::uint32_t(i);
  }
  return kNoTextureID;
}

}  // namespace zt::engine
