/*
 * Keeps, for each GPU slot, a queue of takes, each listing the texture handles it referenced. A
 * take adds references through the slot's texture manager, and a hand-back releases the front
 * list. The lists, not the layer's current pictures, decide what is released.
 */
#include "engine/scene/taken_pictures.h"

#include "engine/pictures/texture_container_group.h"

namespace zt::engine {

namespace {

TTextureContainerGroup* manager(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? TEXTURES[std::size_t(aGpuNum)].get() : nullptr;
}

// Returns just the handles it referenced, so a later release matches them one for one. Without a
// manager the list is empty, yet take still stores it, which keeps takes and hand-backs paired.
std::vector<TID> referenced(TTextureContainerGroup* textures, const std::vector<TID>& ids) {
  std::vector<TID> valid;
  if (textures == nullptr) return valid;
  for (const TID& id : ids) {
    if (!IsValidID(id)) continue;
    textures->addRef(id);
    valid.push_back(id);
  }
  return valid;
}

void released(TTextureContainerGroup* textures, const std::vector<TID>& ids) {
  if (textures == nullptr) return;
  for (const TID& id : ids) textures->release(id);
}

}  // namespace

TTakenPictures::~TTakenPictures() {
  for (int slot = 0; slot < kGpuSlotCount; ++slot) {
    while (!takes_[std::size_t(slot)].empty()) handBack(slot);
  }
}

void TTakenPictures::take(int aGpuNum, const std::vector<TID>& ids) {
  if (!IsGpuSlot(aGpuNum)) return;
  takes_[std::size_t(aGpuNum)].push_back(referenced(manager(aGpuNum), ids));
}

void TTakenPictures::handBack(int aGpuNum) {
  if (!IsGpuSlot(aGpuNum)) return;
  auto& slot = takes_[std::size_t(aGpuNum)];
  if (slot.empty()) return;
  // Without a manager nothing is released, but the take is still removed below, so the
  // destructor's loop ends.
  released(manager(aGpuNum), slot.front());
  slot.erase(slot.begin());
}

void TTakenPictures::retake(const std::vector<TID>& ids) {
  for (int gpu = 0; gpu < kGpuSlotCount; ++gpu) {
    TTextureContainerGroup* textures = manager(gpu);
    for (std::vector<TID>& held : takes_[std::size_t(gpu)]) {
      std::vector<TID> now = referenced(textures, ids);
      released(textures, held);
      held = std::move(now);
    }
  }
}

std::size_t TTakenPictures::takes(int aGpuNum) const {
  return IsGpuSlot(aGpuNum) ? takes_[std::size_t(aGpuNum)].size() : 0;
}

}  // namespace zt::engine
