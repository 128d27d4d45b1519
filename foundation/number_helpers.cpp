#include "foundation/number_helpers.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace zt {
namespace {

// A decimal number in the C form ("." as the mark, optional exponent) that
// fills the whole text; no locale is consulted.
std::optional<double> parseDecimalText(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

char userDecimalMark() {
  locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return '.';
  const char* mark = ::nl_langinfo_l(RADIXCHAR, loc);
  const char result = (mark != nullptr && mark[0] != '\0' && mark[1] == '\0') ? mark[0] : '.';
  ::freelocale(loc);
  return result;
}

float StrToFloatAnySeparator(std::string_view text, float defaultValue, char decimalMark) {
  // A user's mark other than "." or "," counts as one as well, unless it could
  // be part of a number itself.
  const bool otherMark =
      std::ispunct(static_cast<unsigned char>(decimalMark)) && decimalMark != '+' && decimalMark != '-';
  std::string s(text);
  for (char& c : s)
    if (c == ',' || (otherMark && c == decimalMark)) c = '.';
  const std::optional<double> value = parseDecimalText(s);
  if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max())) return defaultValue;
  return float(*value);
}

}  // namespace zt
