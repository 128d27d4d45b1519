#pragma once
// A byte buffer whose growth leaves the new bytes as they are: for buffers
// that are written whole right after they are sized (a file read into
// memory, a picture laid out with its mip chain), where zeroing them first
// would only cost a pass over memory, and the faults of fresh pages, for
// nothing. Bytes given a value (resize(n, value), assign, insert) get it as
// in any vector.
//
// What such a buffer holds after growing is undefined until written. In
// builds without optimisation and in sanitizer builds, every byte a growth
// adds is set to kUninitialisedPoison instead, so that a reader that reaches
// a byte nobody wrote sees a value its tests can tell (PoisonsUninitialised).

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zt::imaging {

#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
#define ZT_POISON_UNINITIALISED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_POISON_UNINITIALISED 1
#endif
#endif

// The value of the bytes a growth adds in a poisoning build.
inline constexpr std::uint8_t kUninitialisedPoison = 0xA5;

// Whether this build poisons the bytes a growth adds.
constexpr bool PoisonsUninitialised() {
#ifdef ZT_POISON_UNINITIALISED
  return true;
#else
  return false;
#endif
}

// std::allocator, but an element made without a value is default-initialised
// (left as it is) instead of value-initialised (zeroed).
template <class T>
class UninitialisedAllocator : public std::allocator<T> {
 public:
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };

  UninitialisedAllocator() noexcept = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
#ifdef ZT_POISON_UNINITIALISED
    if constexpr (std::is_same_v<U, std::uint8_t>) {
      ::new (static_cast<void*>(p)) U(kUninitialisedPoison);
      return;
    }
#endif
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T, class U>
bool operator==(const UninitialisedAllocator<T>&, const UninitialisedAllocator<U>&) noexcept {
  return true;
}

using UninitialisedBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

}  // namespace zt::imaging
