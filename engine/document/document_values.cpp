#include "engine/document/document_values.h"

#include <algorithm>
#include <cmath>

#include "foundation/case_fold.h"
#include "foundation/number_text.h"

namespace zt::engine {
namespace {

std::uint32_t channelByte(double value) {
  const double scaled = std::nearbyint(value * 255.0);  // the default rounding: halves to even
  if (!std::isfinite(scaled)) return 0;
  // Low 8 bits of the rounded integer, negative values in two's complement.
  const double wrapped = std::fmod(scaled, 256.0);
  const auto low = static_cast<std::int64_t>(wrapped < 0 ? wrapped + 256.0 : wrapped);
  return static_cast<std::uint32_t>(low) & 0xFFu;
}

}  // namespace

std::string ReadText(const TElementDocXML* Element, std::string_view Name, const std::string& DefaultValue) {
  const TElementDocXML* e = FindChildIgnoringCase(Element, Name);
  return e != nullptr ? e->Text() : DefaultValue;
}

TElementDocXML* FindChildIgnoringCase(const TElementDocXML* Parent, std::string_view Name) {
  if (Parent == nullptr) return nullptr;
  for (const auto& child : Parent->Elements())
    if (SameAsciiIgnoringCase(child->Name(), Name)) return child.get();
  return nullptr;
}

void FindChildrenIgnoringCase(const TElementDocXML* Parent, std::span<const std::string_view> Names,
                              std::span<const TElementDocXML*> Found) {
  std::fill(Found.begin(), Found.end(), nullptr);
  if (Parent == nullptr) return;
  const std::size_t count = std::min(Names.size(), Found.size());
  std::size_t next = 0;  // the name after the last one met
  std::size_t left = count;
  for (const auto& child : Parent->Elements()) {
    if (left == 0) break;
    const std::string& name = child->Name();
    std::size_t at = next < count && SameAsciiIgnoringCase(name, Names[next]) ? next : count;
    for (std::size_t i = 0; at == count && i < count; ++i)
      if (SameAsciiIgnoringCase(name, Names[i])) at = i;
    if (at == count) continue;
    next = at + 1;
    if (Found[at] == nullptr) {
      Found[at] = child.get();
      --left;
    }
  }
}

std::optional<std::int64_t> NumberAfterPrefix(std::string_view Name, std::string_view Prefix) {
  if (Name.size() <= Prefix.size() || !SameAsciiIgnoringCase(Name.substr(0, Prefix.size()), Prefix)) return std::nullopt;
  const std::string_view digits = Name.substr(Prefix.size());
  if (digits.size() > 18 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::map<std::int64_t, const TElementDocXML*> NumberedChildren(const TElementDocXML* Parent,
                                                               std::string_view Prefix, std::int64_t Limit) {
  std::map<std::int64_t, const TElementDocXML*> found;
  if (Parent == nullptr) return found;
  for (const auto& child : Parent->Elements()) {
    const auto n = NumberAfterPrefix(child->Name(), Prefix);
    if (n && *n < Limit) found.emplace(*n, child.get());
  }
  return found;
}

std::optional<double> ElementDouble(const TElementDocXML* Element) {
  if (Element == nullptr) return std::nullopt;
  const std::string& stored = Element->Text();
  std::optional<double> v;
  if (stored.find(',') == std::string::npos) {
    v = parseDecimal(stored, '.');  // most numbers: read in place
  } else {
    std::string text = stored;
    for (char& c : text)
      if (c == ',') c = '.';
    v = parseDecimal(text, '.');
  }
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<std::int64_t> ElementInteger(const TElementDocXML* Element) {
  if (Element == nullptr) return std::nullopt;
  return parseInteger(Element->Text());
}

std::optional<bool> ElementBoolean(const TElementDocXML* Element) {
  if (Element == nullptr) return std::nullopt;
  if (const auto v = ElementDouble(Element)) return *v != 0;
  if (SameAsciiIgnoringCase(Element->Text(), "true")) return true;
  if (SameAsciiIgnoringCase(Element->Text(), "false")) return false;
  return std::nullopt;
}

std::int64_t IntegerIn(const TElementDocXML* Element, std::int64_t Min, std::int64_t Max, std::int64_t DefaultValue) {
  const auto v = ElementInteger(Element);
  return (v && *v >= Min && *v <= Max) ? *v : DefaultValue;
}

double DoubleIn(const TElementDocXML* Element, double Min, double Max, double DefaultValue) {
  const auto v = ElementDouble(Element);
  return (v && *v >= Min && *v <= Max) ? *v : DefaultValue;
}

std::int64_t ReadIntegerIn(const TElementDocXML* Element, std::string_view Name,
                           std::int64_t Min, std::int64_t Max, std::int64_t DefaultValue) {
  return IntegerIn(FindChildIgnoringCase(Element, Name), Min, Max, DefaultValue);
}

double ReadDoubleIn(const TElementDocXML* Element, std::string_view Name, double Min,
                    double Max, double DefaultValue) {
  return DoubleIn(FindChildIgnoringCase(Element, Name), Min, Max, DefaultValue);
}

std::int64_t packRgb(double X, double Y, double Z) {
  return std::int64_t(channelByte(X) | channelByte(Y) << 8 | channelByte(Z) << 16);
}

std::uint32_t packRgba32(double X, double Y, double Z, double W) {
  return channelByte(W) << 24 | channelByte(X) << 16 | channelByte(Y) << 8 | channelByte(Z);
}

double unpackChannel(std::uint64_t Packed, int Shift) { return double((Packed >> Shift) & 0xFFu) / 255.0; }

}  // namespace zt::engine
