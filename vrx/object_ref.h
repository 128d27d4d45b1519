#pragma once
// Weak handles to library objects.
//
// Owners, history targets, the active entry of a list and the selection lists
// refer to objects that someone else may free at any time. They hold a
// VrxRef instead of a raw pointer: once the object is destroyed, get() gives
// nullptr. Objects and handles belong to the thread that edits the document,
// so the counts are plain integers.

#include <cstdint>
#include <utility>

namespace zt::vrx {

class TVrxObject;

namespace detail {

// Shared between an object and the handles to it, in front of the object in
// the same allocation. The object clears `object` when it is destroyed; its
// memory then lives on while handles still point at the block, and goes with
// the last of them.
struct VrxLifetime {
  TVrxObject* object = nullptr;
  std::uint32_t handles = 0;
  bool held = true;  // the object's memory is not yet given back
};

// Gives back the memory of an object and its block.
void freeLifetime(VrxLifetime* block);

}  // namespace detail

template <class T>
class VrxRef {
 public:
  VrxRef() = default;
  VrxRef(std::nullptr_t) {}
  // A handle to `object` (nullptr gives an empty handle).
  VrxRef(T* object);
  VrxRef(const VrxRef& other) : block_(other.block_) { retain(); }
  VrxRef(VrxRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  template <class U>
  VrxRef(const VrxRef<U>& other) : VrxRef(static_cast<T*>(other.get())) {}
  ~VrxRef() { release(); }
  VrxRef& operator=(const VrxRef& other) {
    if (block_ != other.block_) {
      release();
      block_ = other.block_;
      retain();
    }
    return *this;
  }
  VrxRef& operator=(VrxRef&& other) noexcept {
    if (this != &other) {
      release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }

  // The object while it lives, nullptr afterwards or for an empty handle.
  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    release();
    block_ = nullptr;
  }
  // Same object (or both empty). A dead handle equals another dead handle
  // only when both pointed at the same object.
  friend bool operator==(const VrxRef& a, const VrxRef& b) { return a.block_ == b.block_; }

 private:
  void retain() {
    if (block_) ++block_->handles;
  }
  void release();

  detail::VrxLifetime* block_ = nullptr;
};

}  // namespace zt::vrx
