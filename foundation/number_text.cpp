#include "foundation/number_text.h"

#include <langinfo.h>
#include <locale.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>

namespace zt {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};

// The 15 significant digits of a magnitude from 1E-5 to below 1E15 rounded
// half to even, and the decimal exponent of the first: the value is
// m * 2^-s, so digits * 10^-k is m * 10^k / 2^s, exact in 128 bits for these
// magnitudes. False outside them.
bool roundTo15Digits(double magnitude, std::uint64_t& digits, int& exponent) {
  if (!(magnitude >= 1e-5 && magnitude < 1e15)) return false;
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof magnitude);
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // the value is mantissa / 2^shift
  if (shift <= 0 || shift >= 127) return false;
  // A first guess of the decimal exponent from the binary one (log10(2) is
  // about 1233 / 4096); a guess one off is put right below.
  const int binary = biased - 1023;
  const int decade = binary >= 0 ? (binary * 1233) >> 12 : -((-binary * 1233 + 4095) >> 12);
  int k = 14 - decade;
  using Wide = unsigned __int128;
  constexpr std::uint64_t kLow = kPow10[14], kHigh = kPow10[15];
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (k < 0 || k >= static_cast<int>(std::size(kPow10))) return false;
    const Wide scaled = static_cast<Wide>(mantissa) * kPow10[k];
    const Wide whole = scaled >> shift;
    if (whole >= kHigh) {
      --k;
      continue;
    }
    if (whole < kLow) {
      ++k;
      continue;
    }
    const Wide rest = scaled - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    std::uint64_t d = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && (d & 1) != 0)) ++d;
    exponent = 14 - k;
    if (d == kHigh) {
      d = kLow;
      ++exponent;
    }
    digits = d;
    return true;
  }
  return false;
}

// The 8 decimal digits of n < 10^8, leading zeros included, as the bytes of
// a word (the first digit lowest), two at a time by multiplications alone: y
// holds n / 10^6 as a fixed-point number with 32 bits of fraction (rounded
// up, which keeps every digit exact below 10^8), and each step takes its
// whole part and multiplies the fraction by 100. The digits stay in
// registers: written out byte by byte and read back as a word, they would
// wait for the stores.
inline std::uint64_t eightDigits(std::uint32_t n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint64_t y = (std::uint64_t{n} * 281474977u >> 16) + 1;  // 281474977 = 2^48 / 10^6, rounded up
  std::uint64_t word = 0;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    std::uint16_t pair = 0;
    std::memcpy(&pair, kPairs + 2 * (y >> 32), 2);
    word |= std::uint64_t{pair} << (16 * i);
    y = static_cast<std::uint32_t>(y) * std::uint64_t{100};
  }
  return word;
}

// Up to 16 characters held as the bytes of a number, the first lowest.
using Chars16 = unsigned __int128;
static_assert(std::endian::native == std::endian::little, "characters are kept in a number, the first lowest");

void put16(char* out, Chars16 chars) { std::memcpy(out, &chars, sizeof chars); }

}  // namespace

std::size_t formatGeneral15(double value, char decimalMark, char* out) {
  char* const begin = out;
  auto put = [&out](std::string_view s) {
    for (char c : s) *out++ = c;
  };
  if (std::isnan(value)) {
    put("NAN");
    return static_cast<std::size_t>(out - begin);
  }
  if (std::isinf(value)) {
    put(value > 0 ? "INF" : "-INF");
    return static_cast<std::size_t>(out - begin);
  }
  if (value == 0) {
    put("0");
    return 1;
  }

  // d.ddde±x, read into its digits and exponent.
  char buf[64];
  // Room behind the digits: they are copied 16 at a time.
  char digits[32] = {};
  std::size_t count = 0;
  int exponent = 0;
  auto split = [&](const char* end) {
    count = 0;
    const char* p = buf;
    for (; p != end && *p != 'e'; ++p)
      if (isDigit(*p)) digits[count++] = *p;
    if (p != end) ++p;
    if (p != end && *p == '+') ++p;
    std::from_chars(p, end, exponent);
  };
  const double magnitude = std::fabs(value);
  // A value whose exact decimal digits are at most 15 is written as it is:
  // m * 2^e is m * 5^-e / 10^-e, digits of a whole number. Only the others
  // need rounding.
  bool rounded = false;
  // The digits as characters; made in the digits array by the slower ways.
  Chars16 chars = 0;
  bool inArray = true;
  if (std::uint64_t fast = 0; roundTo15Digits(magnitude, fast, exponent)) {
    inArray = false;
    // Exactly 15 digits: the first 7 and the last 8, each made as 8.
    constexpr std::uint64_t kLowHalf = 100000000;
    const std::uint64_t high = eightDigits(static_cast<std::uint32_t>(fast / kLowHalf));
    const std::uint64_t low = eightDigits(static_cast<std::uint32_t>(fast % kLowHalf));
    chars = (Chars16{low} << 56 | Chars16{high >> 8});
    // Without its trailing zeros, found in a few steps rather than digit by
    // digit (fast is at least 10^14, so never 0).
    int zeros = 0;
    if (fast % 100000000 == 0) {
      fast /= 100000000;
      zeros += 8;
    }
    if (fast % 10000 == 0) {
      fast /= 10000;
      zeros += 4;
    }
    if (fast % 100 == 0) {
      fast /= 100;
      zeros += 2;
    }
    if (fast % 10 == 0) ++zeros;
    count = static_cast<std::size_t>(15 - zeros);
    rounded = true;
  } else {
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int e = binaryExponent - 53;
    while ((mantissa & 1) == 0) {
      mantissa >>= 1;
      ++e;
    }
    constexpr std::uint64_t kLimit = 1000000000000000ull;  // 10^15
    std::uint64_t whole = 0;
    int scale = 0;  // the value is whole / 10^scale
    bool exact = false;
    if (e >= 0) {
      if (e < 50 && mantissa < (kLimit >> e)) {
        whole = mantissa << e;
        exact = true;
      }
    } else {
      whole = mantissa;
      exact = true;
      for (int k = 0; k < -e && exact; ++k) {
        if (whole >= kLimit / 5) exact = false;
        whole *= 5;
      }
      scale = -e;
      exact = exact && whole < kLimit;
    }
    if (exact) {
      const auto res = std::to_chars(digits, digits + sizeof digits, whole);
      count = static_cast<std::size_t>(res.ptr - digits);
      exponent = static_cast<int>(count) - 1 - scale;
      rounded = true;
    }
  }
  if (!rounded) {
    // The value rounded to 15 significant digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    split(res.ptr);
  }
  if (inArray) {
    while (count > 1 && digits[count - 1] == '0') --count;
    std::memcpy(&chars, digits, sizeof chars);
  }

  // At most 15 digits: every piece below is written as 16 characters and the
  // end moved on by its length, which stays within kGeneral15Size.
  if (value < 0) *out++ = '-';
  if (exponent >= 15 || exponent < -4) {
    *out++ = static_cast<char>(chars & 0xFF);
    if (count > 1) {
      *out++ = decimalMark;
      put16(out, chars >> 8);
      out += count - 1;
    }
    *out++ = 'E';
    out = std::to_chars(out, out + 8, exponent).ptr;
  } else if (exponent >= 0) {
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    put16(out, chars);
    if (count <= intDigits) {
      for (std::size_t i = count; i < intDigits; ++i) out[i] = '0';
      out += intDigits;
    } else {
      out += intDigits;
      *out++ = decimalMark;
      put16(out, chars >> (8 * intDigits));
      out += count - intDigits;
    }
  } else {
    out[0] = '0';
    out[1] = decimalMark;
    std::memcpy(out + 2, "000", 3);
    out += 2 + (-exponent - 1);
    put16(out, chars);
    out += count;
  }
  return static_cast<std::size_t>(out - begin);
}

std::string formatGeneral15(double value, char decimalMark) {
  char text[kGeneral15Size];
  return std::string(text, formatGeneral15(value, decimalMark, text));
}

std::optional<double> parseDecimal(std::string_view text, char decimalMark) {
  text = trimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A digit or the mark must follow the sign: this keeps out "inf", "nan"
  // and a second sign, all of which from_chars would otherwise look at.
  if (text.empty() || !(isDigit(text.front()) || text.front() == decimalMark)) return std::nullopt;
  std::string s(text);
  if (decimalMark != '.') {
    if (s.find('.') != std::string::npos) return std::nullopt;
    for (char& c : s)
      if (c == decimalMark) c = '.';
  }
  double v = 0;
  const char* end = s.data() + s.size();
  const auto res = std::from_chars(s.data(), end, v, std::chars_format::general);
  if (res.ptr != end) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range) {
    // Just past the largest double (DBL_MAX written with 15 digits is
    // 1.79769313486232E308) reads as the largest double; a tiny value reads
    // as the nearest double, which may be zero. Anything further out is no
    // number.
    long double wide = 0;
    const auto wideRes = std::from_chars(s.data(), end, wide, std::chars_format::general);
    if (wideRes.ec != std::errc() || wideRes.ptr != end) return std::nullopt;
    if (wide > static_cast<long double>(DBL_MAX) * (1.0L + 1e-14L)) return std::nullopt;
    v = wide > static_cast<long double>(DBL_MAX) ? DBL_MAX : static_cast<double>(wide);
  } else if (res.ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  text = trimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !isDigit(text.front())) return std::nullopt;
  // Parse as unsigned so that the most negative value fits.
  std::uint64_t magnitude = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
  if (negative) {
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    if (magnitude == kMaxPositive + 1) return INT64_MIN;
    return -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

char userDecimalMark() {
  locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
  char mark = '.';
  if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0' && static_cast<unsigned char>(radix[0]) < 0x80)
    mark = radix[0];
  ::freelocale(loc);
  return mark;
}

}  // namespace zt
