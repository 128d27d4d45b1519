#pragma once
// The path registry of a texture manager: picture file paths and generated
// picture descriptions turned into TID handles, with a reference count per
// string. One list of strings per texture-format key; a string's index in its
// key's list is its TID.ID. Strings compare exactly (case and every byte
// count; nothing is normalised) and are never removed, so every handle stays
// valid for the registry's life.
//
// Every operation of TPathContainerGroup holds its re-entrant lock; it is
// called from the UI, render and loader threads. The lock comes after the
// show's and a texture manager's.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/gpu/texture_id.h"

namespace zt::engine {

class TPathAndRef {
 public:
  TPathAndRef() = default;
  explicit TPathAndRef(std::string aPath) : mPath(std::move(aPath)) {}

  std::string mPath;
  std::int32_t mNumRef = 0;  // never below 0

  void AddRef() { ++mNumRef; }
  // One reference less; true (count 0) when none is left.
  bool Release();
  // True (count 0) when no reference is held.
  bool isRelease();
  void ReleaseAll() { mNumRef = 0; }
};

class TPathContainer {
 public:
  explicit TPathContainer(std::uint32_t aGroup = 0) : mGroup(aGroup) {}

  std::uint32_t getGroup() const { return mGroup; }
  void setGroup(std::uint32_t aGroup) { mGroup = aGroup; }
  std::size_t Count() const { return items_.size(); }
  // nullptr beyond the list.
  TPathAndRef* GetItems(std::size_t Index) { return Index < items_.size() ? &items_[Index] : nullptr; }
  const TPathAndRef* GetItems(std::size_t Index) const {
    return Index < items_.size() ? &items_[Index] : nullptr;
  }
  // Appends an entry and returns its index.
  std::uint32_t Add(std::string aPath);
  // The index of the first entry whose path equals aPath exactly, or
  // 0xFFFFFFFF.
  std::uint32_t Find(const std::string& aPath) const;

 private:
  std::uint32_t mGroup;
  std::vector<TPathAndRef> items_;
};

class TPathContainerGroup {
 public:
  TPathContainerGroup() = default;
  TPathContainerGroup(const TPathContainerGroup&) = delete;
  TPathContainerGroup& operator=(const TPathContainerGroup&) = delete;

  // Registers a string under a key: the handle of an equal string already
  // registered under that key, else a new entry (count 0) at the end of the
  // key's list (a new list for a new key). The result's group is aGroup.
  TID addPath(std::uint32_t aGroup, const std::string& amPath);
  // The registered string, empty when the handle addresses nothing.
  std::string getPath(const TID& aId) const;
  void AddRef(const TID& aId);
  // TPathAndRef::Release of the string; false when the handle addresses
  // nothing.
  bool Release(const TID& aId);
  // TPathAndRef::isRelease of the string; false when the handle addresses
  // nothing.
  bool isRelease(const TID& aId);
  // The string's count of references; 0 when the handle addresses nothing.
  std::int32_t referenceCount(const TID& aId) const;
  // Every count to 0.
  void ReleaseAll();

  std::size_t Count() const;
  // The list at a position (nullptr beyond them). Lists live as long as the
  // registry; reading one outside the registry's operations is the caller's
  // risk on other threads.
  TPathContainer* GetItems(std::size_t Index) const;
  void SetItems(std::size_t Index, std::unique_ptr<TPathContainer> Value);

 private:
  // The entry of the first list whose key is aId.group and whose length
  // exceeds aId.ID.
  TPathAndRef* find(const TID& aId) const;

  mutable std::recursive_mutex mCS;
  std::vector<std::unique_ptr<TPathContainer>> items_;
};

}  // namespace zt::engine
