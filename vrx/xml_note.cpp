#include "vrx/xml_note.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/number_helpers.h"
#include "foundation/number_text.h"

namespace zt::vrx {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "$" hexadecimal with an optional sign, at most `maxDigits` digits.
std::optional<std::uint64_t> parseHex(std::string_view text, int maxDigits, bool& negative) {
  text = trimmed(text);
  negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() != '$') return std::nullopt;
  text.remove_prefix(1);
  if (text.empty() || static_cast<int>(text.size()) > maxDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string VrxBoolToText(bool value) { return value ? "-1" : "0"; }

std::optional<bool> VrxTextToBool(std::string_view text) {
  const std::string_view t = trimmed(text);
  if (auto n = parseDecimal(t, '.')) return *n != 0;
  if (auto n = parseDecimal(t, ',')) return *n != 0;
  if (equalsNoCase(t, "true")) return true;
  if (equalsNoCase(t, "false")) return false;
  return std::nullopt;
}

std::optional<int> VrxTextToInt(std::string_view text) {
  if (auto n = parseInteger(text)) {
    if (*n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int>(*n);
  }
  bool negative = false;
  if (auto h = parseHex(text, 8, negative)) {
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(*h));
    return negative ? static_cast<int>(0u - static_cast<std::uint32_t>(bits)) : bits;
  }
  return std::nullopt;
}

std::string VrxColorToText(TColor32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(value));
  return text;
}

std::optional<TColor32> VrxTextToColor(std::string_view text) {
  if (auto n = parseInteger(text)) return static_cast<TColor32>(static_cast<std::uint64_t>(*n));
  bool negative = false;
  if (auto h = parseHex(text, 16, negative)) return static_cast<TColor32>(negative ? 0 - *h : *h);
  return std::nullopt;
}

std::string VrxFloatToText(float value) { return formatGeneral15(static_cast<double>(value), '.'); }

std::optional<float> VrxTextToFloat(std::string_view text) {
  // No text reads as NaN, so the default NaN marks an unreadable one.
  const float value = StrToFloatAnySeparator(text, std::numeric_limits<float>::quiet_NaN(), '.');
  if (std::isnan(value)) return std::nullopt;
  return value;
}

// TVrxXmlNote

std::string TVrxXmlNote::GetProperty(std::string_view Name, const std::string& Def) const {
  auto text = mElement.attribute(Name);
  return text ? *text : Def;
}

bool TVrxXmlNote::GetProperty(std::string_view Name, bool Def) const {
  auto text = mElement.attribute(Name);
  return text ? VrxTextToBool(*text).value_or(Def) : Def;
}

int TVrxXmlNote::GetProperty(std::string_view Name, int Def) const {
  auto text = mElement.attribute(Name);
  return text ? VrxTextToInt(*text).value_or(Def) : Def;
}

TColor32 TVrxXmlNote::GetProperty(std::string_view Name, TColor32 Def) const {
  auto text = mElement.attribute(Name);
  return text ? VrxTextToColor(*text).value_or(Def) : Def;
}

float TVrxXmlNote::GetProperty(std::string_view Name, float Def) const {
  auto text = mElement.attribute(Name);
  return text ? VrxTextToFloat(*text).value_or(Def) : Def;
}

namespace {

std::string suffixed(std::string_view name, const char* suffix) { return std::string(name) + suffix; }

}  // namespace

TPoint TVrxXmlNote::GetProperty(std::string_view Name, TPoint Def) const {
  return {GetProperty(suffixed(Name, ".X"), Def.x), GetProperty(suffixed(Name, ".Y"), Def.y)};
}

TFloatPoint TVrxXmlNote::GetProperty(std::string_view Name, TFloatPoint Def) const {
  return {GetProperty(suffixed(Name, ".X"), Def.x), GetProperty(suffixed(Name, ".Y"), Def.y)};
}

TRect TVrxXmlNote::GetProperty(std::string_view Name, const TRect& Def) const {
  return {GetProperty(suffixed(Name, ".X1"), Def.left), GetProperty(suffixed(Name, ".Y1"), Def.top),
          GetProperty(suffixed(Name, ".X2"), Def.right), GetProperty(suffixed(Name, ".Y2"), Def.bottom)};
}

TFloatRect TVrxXmlNote::GetProperty(std::string_view Name, const TFloatRect& Def) const {
  return {GetProperty(suffixed(Name, ".X1"), Def.left), GetProperty(suffixed(Name, ".Y1"), Def.top),
          GetProperty(suffixed(Name, ".X2"), Def.right), GetProperty(suffixed(Name, ".Y2"), Def.bottom)};
}

void TVrxXmlNote::SetProperty(std::string_view Name, const std::string& Value, const std::string& Def) {
  if (Value != Def) mElement.setAttribute(Name, Value);
}

void TVrxXmlNote::SetProperty(std::string_view Name, bool Value, bool Def) {
  if (Value != Def) mElement.setAttribute(Name, VrxBoolToText(Value));
}

void TVrxXmlNote::SetProperty(std::string_view Name, int Value, int Def) {
  if (Value != Def) mElement.setAttribute(Name, std::to_string(Value));
}

void TVrxXmlNote::SetProperty(std::string_view Name, TColor32 Value, TColor32 Def) {
  if (Value != Def) mElement.setAttribute(Name, VrxColorToText(Value));
}

void TVrxXmlNote::SetProperty(std::string_view Name, float Value, float Def) {
  if (Value != Def && !std::isnan(Value)) mElement.setAttribute(Name, VrxFloatToText(Value));
}

void TVrxXmlNote::SetProperty(std::string_view Name, TPoint Value, TPoint Def) {
  SetProperty(suffixed(Name, ".X"), Value.x, Def.x);
  SetProperty(suffixed(Name, ".Y"), Value.y, Def.y);
}

void TVrxXmlNote::SetProperty(std::string_view Name, TFloatPoint Value, TFloatPoint Def) {
  SetProperty(suffixed(Name, ".X"), Value.x, Def.x);
  SetProperty(suffixed(Name, ".Y"), Value.y, Def.y);
}

void TVrxXmlNote::SetProperty(std::string_view Name, const TRect& Value, const TRect& Def) {
  SetProperty(suffixed(Name, ".X1"), Value.left, Def.left);
  SetProperty(suffixed(Name, ".Y1"), Value.top, Def.top);
  SetProperty(suffixed(Name, ".X2"), Value.right, Def.right);
  SetProperty(suffixed(Name, ".Y2"), Value.bottom, Def.bottom);
}

void TVrxXmlNote::SetProperty(std::string_view Name, const TFloatRect& Value, const TFloatRect& Def) {
  SetProperty(suffixed(Name, ".X1"), Value.left, Def.left);
  SetProperty(suffixed(Name, ".Y1"), Value.top, Def.top);
  SetProperty(suffixed(Name, ".X2"), Value.right, Def.right);
  SetProperty(suffixed(Name, ".Y2"), Value.bottom, Def.bottom);
}

}  // namespace zt::vrx
