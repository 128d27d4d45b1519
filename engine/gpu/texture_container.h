#pragma once
// The textures of one texture-format key (mGroup): same size, format and
// parameters. The container owns its texture objects; freeing them never
// deletes GL names (deallocate them first on the render thread). No lock:
// the list is changed by the render thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gpu/texture.h"

namespace zt::engine {

class TTextureContainer {
 public:
  explicit TTextureContainer(std::uint32_t aGroup) : mGroup(aGroup) {}
  TTextureContainer(const TTextureContainer&) = delete;
  TTextureContainer& operator=(const TTextureContainer&) = delete;

  std::uint32_t getGroup() const { return mGroup; }
  std::size_t Count() const { return items_.size(); }
  // nullptr beyond the list.
  TTexture* GetItems(std::size_t Index) const { return Index < items_.size() ? items_[Index].get() : nullptr; }
  // Replaces the texture at Index (the old object is freed); nothing beyond
  // the list.
  void SetItems(std::size_t Index, std::unique_ptr<TTexture> Value);
  void Add(std::unique_ptr<TTexture> Value);
  // Frees the texture objects and empties the list.
  void Clear() { items_.clear(); }

  // The index of the first texture that holds no picture, 0xFFFFFFFF when
  // every one holds one.
  std::uint32_t findEmpty() const;

 private:
  std::uint32_t mGroup;
  std::vector<std::unique_ptr<TTexture>> items_;
};

}  // namespace zt::engine
