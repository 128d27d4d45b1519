/*
 * Keeps strings in one list per group key and hands out the key and list index as a handle.
 * Operations on the group take the lock, pick the list by key, then the entry by index. Adding and
 * reference counting are separate: addPath leaves the count alone, and a count of 0 does not
 * remove the entry, so indices stay stable.
 */
#include "engine/gpu/path_container.h"

namespace zt::engine {

// A count of 2 becomes 1 and gives false; 1 becomes 0 and gives true. Releasing at 0 passes
// through -1, is set back to 0 and also gives true.
bool TPathAndRef::Release() {
  --mNumRef;
  if (mNumRef > 0) return false;
  mNumRef = 0;
  return true;
}

bool TPathAndRef::isRelease() {
  if (mNumRef > 0) return false;
  mNumRef = 0;
  return true;
}

std::uint32_t TPathContainer::Add(std::string aPath) {
  items_.emplace_back(std::move(aPath));
  return std::uint32_t(items_.size() - 1);
}

// A linear search, so addPath costs more as the list for its key grows.
std::uint32_t TPathContainer::Find(const std::string& aPath) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].mPath == aPath) return std::uint32_t(i);
  }
  return kNoTextureID;
}

TID TPathContainerGroup::addPath(std::uint32_t aGroup, const std::string& amPath) {
  std::lock_guard lock(mCS);
  TID result;
  result.group = aGroup;
  for (const auto& container : items_) {
    if (container->getGroup() != aGroup) continue;
    const std::uint32_t found = container->Find(amPath);
    result.ID = found != kNoTextureID ? found : container->Add(amPath);
    return result;
  }
  auto container = std::make_unique<TPathContainer>(aGroup);
  result.ID = container->Add(amPath);
  items_.push_back(std::move(container));
  return result;
}

// Takes no lock itself: callers hold mCS, and must finish with the pointer before unlocking,
// because a later Add may move the entries of the vector.
TPathAndRef* TPathContainerGroup::find(const TID& aId) const {
  for (const auto& container : items_) {
    if (container->getGroup() == aId.group && container->Count() > aId.ID) return container->GetItems(aId.ID);
  }
  return nullptr;
}

std::string TPathContainerGroup::getPath(const TID& aId) const {
  std::lock_guard lock(mCS);
  const TPathAndRef* entry = find(aId);
  return entry != nullptr ? entry->mPath : std::string();
}

void TPathContainerGroup::AddRef(const TID& aId) {
  std::lock_guard lock(mCS);
  for (const auto& container : items_) {
    if (container->getGroup() == aId.group && container->Count() > aId.ID) container->GetItems(aId.ID)->AddRef();
  }
}

bool TPathContainerGroup::Release(const TID& aId) {
  std::lock_guard lock(mCS);
  TPathAndRef* entry = find(aId);
  return entry != nullptr && entry->Release();
}

bool TPathContainerGroup::isRelease(const TID& aId) {
  std::lock_guard lock(mCS);
  TPathAndRef* entry = find(aId);
  return entry != nullptr && entry->isRelease();
}

std::int32_t TPathContainerGroup::referenceCount(const TID& aId) const {
  std::lock_guard lock(mCS);
  const TPathAndRef* entry = find(aId);
  return entry != nullptr ? entry->mNumRef : 0;
}

void TPathContainerGroup::ReleaseAll() {
  std::lock_guard lock(mCS);
  for (const auto& container : items_) {
    for (std::size_t i = 0; i < container->Count(); ++i) container->GetItems(i)->ReleaseAll();
  }
}

std::size_t TPathContainerGroup::Count() const {
  std::lock_guard lock(mCS);
  return items_.size();
}

TPathContainer* TPathContainerGroup::GetItems(std::size_t Index) const {
  std::lock_guard lock(mCS);
  return Index < items_.size() ? items_[Index].get() : nullptr;
}

// The group takes ownership of Value and the replaced list is destroyed at once, so no pointer to
// it from GetItems may still be in use. A null Value or an index past the end changes nothing in
// the group.
void TPathContainerGroup::SetItems(std::size_t Index, std::unique_ptr<TPathContainer> Value) {
  std::lock_guard lock(mCS);
  if (Index < items_.size() && Value) items_[Index] = std::move(Value);
}

}  // namespace zt::engine
