#pragma once
// Number parsing that accepts either decimal mark, and the measurement units
// of the 2D page-layout library.

#include <cstdint>
#include <string_view>

#include "foundation/number_text.h"

namespace zt {

// Measurement units of the 2D library.
enum TVrxUnits : std::uint8_t { u_Px, u_Mm, u_Cm, u_Inch };

// The number the whole text writes, with "." or "," as its decimal mark (and
// `decimalMark` too, when it is another character), surrounding blanks and a
// sign allowed. `defaultValue` for an empty text, anything that is not a
// decimal number, "inf", "infinity", "nan", and values beyond the single
// range. Never throws.
float StrToFloatAnySeparator(std::string_view text, float defaultValue, char decimalMark = userDecimalMark());

}  // namespace zt
