#pragma once
// A growing array whose first N elements live inside the object itself.
//
// The history keeps one of these per column of a note: most notes hold one
// target and one entry, so the note and its contents are one allocation, and
// only a larger note takes a heap array. The array neither copies nor moves
// (its owner stays where it was made).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zt::vrx {

template <class T, std::size_t N>
class VrxInlineVector {
  static_assert(N > 0);
  static_assert(std::is_nothrow_move_constructible_v<T>, "growing moves the elements");

 public:
  VrxInlineVector() = default;
  VrxInlineVector(const VrxInlineVector&) = delete;
  VrxInlineVector& operator=(const VrxInlineVector&) = delete;
  ~VrxInlineVector() {
    std::destroy_n(data_, size_);
    release();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t at) { return data_[at]; }
  const T& operator[](std::size_t at) const { return data_[at]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& back() { return data_[size_ - 1]; }
  operator std::span<const T>() const { return {data_, size_}; }

  // The arguments must not refer into the array: growing moves it.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) grow();
    T* slot = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }

  // Appends count elements copied from first (for trivially copyable T).
  void append(const T* first, std::size_t count) {
    while (capacity_ - size_ < count) grow();
    std::uninitialized_copy_n(first, count, data_ + size_);
    size_ += static_cast<std::uint32_t>(count);
  }

 private:
  T* local() { return std::launder(reinterpret_cast<T*>(local_)); }

  void release() {
    if (data_ != local()) std::allocator<T>().deallocate(data_, capacity_);
  }

  void grow() {
    const std::size_t capacity = std::size_t{capacity_} * 2;
    if (capacity > UINT32_MAX) throw std::length_error("VrxInlineVector too long");
    T* moved = std::allocator<T>().allocate(capacity);
    std::uninitialized_move_n(data_, size_, moved);
    std::destroy_n(data_, size_);
    release();
    data_ = moved;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  T* data_ = local();
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
  alignas(T) unsigned char local_[N * sizeof(T)];
};

}  // namespace zt::vrx
