#pragma once
// Numbers as text, independent of the C locale. The decimal mark is always
// passed explicitly; userDecimalMark() gives the one of the user's number
// format for callers that want it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

// General format with 15 significant digits:
// - the value is rounded to 15 significant digits and trailing zeros are
//   dropped ("0,5", "100", "1234567890,12346");
// - fixed notation when the rounded value is at least 0.0001 in magnitude
//   and has at most 15 digits before the mark, else the exponent form with
//   one digit before the mark, "E", a "-" only for negative exponents and no
//   leading zeros in the exponent ("1E-5", "1,5E-7", "1,23456789012346E15");
// - zero is "0"; infinities and NaN give "INF", "-INF" and "NAN".
std::string formatGeneral15(double value, char decimalMark);
// The same text written to `out` (room for kGeneral15Size characters, no
// terminating zero); gives its length.
inline constexpr std::size_t kGeneral15Size = 32;
std::size_t formatGeneral15(double value, char decimalMark, char* out);

// A whole text as a decimal number written with decimalMark: optional blanks
// around it, an optional sign, digits with at most one mark, an optional
// exponent ("E" or "e", optional sign, digits). Gives nothing for any other
// text and for "inf", "infinity" and "nan" in any spelling. A value a hair
// above the largest double (as that value written with 15 digits is) reads
// as the largest double, one below the smallest as the nearest double
// (perhaps 0); a value further out is no number. A "." in a text whose mark
// is not "." makes it not a number.
std::optional<double> parseDecimal(std::string_view text, char decimalMark);

// A whole text as a decimal Int64: optional blanks around it, an optional
// sign, digits. Nothing for any other text or a value out of range.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The decimal mark of the user's LC_NUMERIC locale as the environment names
// it (LC_ALL, LC_NUMERIC, LANG); "." when that locale cannot be loaded or
// its mark is not a single ASCII character.
char userDecimalMark();

}  // namespace zt
