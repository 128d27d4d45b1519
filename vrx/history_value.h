#pragma once
// The values a history note records, and the packed form a note keeps them
// in.

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace zt::vrx {

// Booleans, integers, floating point, text and colour-stop arrays.
using TVrxHistoryValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::uint32_t>>;

// A history value in 16 bytes: numbers in place, a text or an array in a
// block of its own. A note holds two per entry, and most are numbers, so a
// long history takes half the memory of one holding the variant itself.
class VrxPackedHistoryValue {
 public:
  explicit VrxPackedHistoryValue(const TVrxHistoryValue& value) { store(value); }
  VrxPackedHistoryValue(VrxPackedHistoryValue&& other) noexcept : kind_(other.kind_), number_(other.number_) {
    other.kind_ = kBool;
  }
  VrxPackedHistoryValue(const VrxPackedHistoryValue&) = delete;
  VrxPackedHistoryValue& operator=(const VrxPackedHistoryValue&) = delete;
  VrxPackedHistoryValue& operator=(VrxPackedHistoryValue&&) = delete;
  ~VrxPackedHistoryValue() { release(); }

  // Replaces the value; on failure (out of memory) the old one stays.
  void assign(const TVrxHistoryValue& value) {
    VrxPackedHistoryValue replacement(value);
    release();
    kind_ = replacement.kind_;
    number_ = replacement.number_;
    replacement.kind_ = kBool;
  }
  TVrxHistoryValue value() const {
    TVrxHistoryValue out;
    readInto(out);
    return out;
  }
  // out := the value, without a variant in between.
  void readInto(TVrxHistoryValue& out) const {
    switch (kind_) {
      case kBool: out = number_.b; break;
      case kInt: out = number_.i; break;
      case kDouble: out = number_.d; break;
      case kString: out = *number_.text; break;
      case kArray: out = *number_.array; break;
    }
  }

 private:
  // The variant's alternatives in its own order.
  enum Kind : std::uint8_t { kBool, kInt, kDouble, kString, kArray };
  static_assert(std::is_same_v<std::variant_alternative_t<kString, TVrxHistoryValue>, std::string>);
  static_assert(std::is_same_v<std::variant_alternative_t<kArray, TVrxHistoryValue>, std::vector<std::uint32_t>>);

  // The kind is set last: a failed allocation leaves nothing to free.
  void store(const TVrxHistoryValue& value) {
    switch (value.index()) {
      case kBool: number_.b = std::get<kBool>(value); break;
      case kInt: number_.i = std::get<kInt>(value); break;
      case kDouble: number_.d = std::get<kDouble>(value); break;
      case kString: number_.text = new std::string(std::get<kString>(value)); break;
      case kArray: number_.array = new std::vector<std::uint32_t>(std::get<kArray>(value)); break;
      default:  // a variant left without a value by a failed assignment reads as 0
        number_.i = 0;
        kind_ = kInt;
        return;
    }
    kind_ = static_cast<Kind>(value.index());
  }
  void release() {
    if (kind_ == kString) delete number_.text;
    if (kind_ == kArray) delete number_.array;
  }

  Kind kind_ = kBool;
  union Payload {
    bool b;
    std::int64_t i;
    double d;
    std::string* text;
    std::vector<std::uint32_t>* array;
  } number_{};
};

}  // namespace zt::vrx
