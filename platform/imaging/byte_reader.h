#pragma once
// Bounds-checked reads of little- and big-endian integers from a byte span.
// Every read reports whether the bytes were there; nothing reads past the end.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zt::imaging::detail {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes, bool bigEndian = false)
      : bytes_(bytes), bigEndian_(bigEndian) {}

  std::size_t size() const { return bytes_.size(); }
  bool has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  void setBigEndian(bool big) { bigEndian_ = big; }
  bool bigEndian() const { return bigEndian_; }

  bool u8(std::size_t at, std::uint8_t& v) const {
    if (!has(at, 1)) return false;
    v = bytes_[at];
    return true;
  }
  bool u16(std::size_t at, std::uint16_t& v) const {
    if (!has(at, 2)) return false;
    const std::uint16_t a = bytes_[at], b = bytes_[at + 1];
    v = bigEndian_ ? std::uint16_t(a << 8 | b) : std::uint16_t(b << 8 | a);
    return true;
  }
  bool u32(std::size_t at, std::uint32_t& v) const {
    if (!has(at, 4)) return false;
    const std::uint32_t a = bytes_[at], b = bytes_[at + 1], c = bytes_[at + 2], d = bytes_[at + 3];
    v = bigEndian_ ? (a << 24 | b << 16 | c << 8 | d) : (d << 24 | c << 16 | b << 8 | a);
    return true;
  }
  bool u64(std::size_t at, std::uint64_t& v) const {
    std::uint32_t hi = 0, lo = 0;
    if (!has(at, 8)) return false;
    if (bigEndian_) {
      u32(at, hi);
      u32(at + 4, lo);
    } else {
      u32(at, lo);
      u32(at + 4, hi);
    }
    v = std::uint64_t(hi) << 32 | lo;
    return true;
  }
  const std::uint8_t* at(std::size_t offset) const { return bytes_.data() + offset; }
  std::span<const std::uint8_t> span() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

// Writes into a mutable span; the caller has checked the bounds.
inline void put16(std::uint8_t* p, std::uint16_t v, bool bigEndian) {
  if (bigEndian) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
  } else {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
  }
}

}  // namespace zt::imaging::detail
