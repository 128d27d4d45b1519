#include "foundation/number_helpers.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace zt {

float StrToFloatAnySeparator(std::string_view text, float defaultValue, char decimalMark) {
  // A user's mark other than "." or "," counts as one as well, unless it could
  // be part of a number itself.
  const bool otherMark =
      std::ispunct(static_cast<unsigned char>(decimalMark)) && decimalMark != '+' && decimalMark != '-';
  std::string s(text);
  for (char& c : s)
    if (c == ',' || (otherMark && c == decimalMark)) c = '.';
  const std::optional<double> value = parseDecimal(s, '.');
  if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max())) return defaultValue;
  return float(*value);
}

}  // namespace zt
