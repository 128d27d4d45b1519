#include "vrx/xml_note.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/case_fold.h"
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

}  // namespace

std::string VrxBoolToText(bool value) { return value ? "-1" : "0"; }

std::optional<bool> VrxTextToBool(std::string_view text) {
  // What the library writes itself.
  if (text == "-1") return true;
  if (text == "0") return false;
  const std::string_view t = trimmed(text);
  if (auto n = parseDecimal(t, '.')) return *n != 0;
  if (auto n = parseDecimal(t, ',')) return *n != 0;
  if (SameAsciiIgnoringCase(t, "true")) return true;
  if (SameAsciiIgnoringCase(t, "false")) return false;
  return std::nullopt;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A plain number as the library writes it: a digit (or, for decimals, the
// mark) first, after at most a "-".
bool startsPlain(std::string_view text, bool decimal) {
  std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
  return i < text.size() && (isDigit(text[i]) || (decimal && text[i] == '.'));
}

}  // namespace

std::optional<int> VrxTextToInt(std::string_view text) {
  if (startsPlain(text, false)) {
    int value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc() && res.ptr == text.data() + text.size()) return value;
  }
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

namespace {

constexpr std::size_t kColorTextSize = 9;

// "$" and 8 upper-case hex digits.
void writeColor(TColor32 value, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out[0] = '$';
  for (int i = 0; i < 8; ++i) out[8 - i] = kHex[(value >> (4 * i)) & 0xF];
}

// The value of each hex digit (either letter case); kNotHex for any other
// character. A table rather than tests: digits and letters come mixed, and
// tests of them would be guessed wrong.
constexpr unsigned char kNotHex = 0xFF;
constexpr std::array<unsigned char, 256> kHexValues = [] {
  std::array<unsigned char, 256> values{};
  values.fill(kNotHex);
  for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'a' + 10);
  return values;
}();

// The 8 hex digits at p (either letter case); false at any other character,
// a zero among them.
bool readColorDigits(const char* p, TColor32& value) {
  TColor32 v = 0;
  for (std::size_t i = 0; i + 1 < kColorTextSize; ++i) {
    const unsigned char digit = kHexValues[static_cast<unsigned char>(p[i])];
    // A character that is no digit stops the reading, so that none is read
    // past a zero.
    if (digit == kNotHex) return false;
    v = v << 4 | digit;
  }
  value = v;
  return true;
}

}  // namespace

std::string VrxColorToText(TColor32 value) {
  char text[kColorTextSize];
  writeColor(value, text);
  return std::string(text, kColorTextSize);
}

std::optional<TColor32> VrxTextToColor(std::string_view text) {
  // The form the library writes: "$" and 8 hex digits.
  if (TColor32 value = 0; text.size() == kColorTextSize && text.front() == '$' && readColorDigits(text.data() + 1, value))
    return value;
  if (auto n = parseInteger(text)) return static_cast<TColor32>(static_cast<std::uint64_t>(*n));
  bool negative = false;
  if (auto h = parseHex(text, 16, negative)) return static_cast<TColor32>(negative ? 0 - *h : *h);
  return std::nullopt;
}

namespace {

// The 15-digit form of a Single; a whole number below 10^15 is exactly its
// digits there, and those are written directly.
std::size_t writeFloat(float value, char* out) {
  if (std::fabs(value) < 1e15f && value == std::trunc(value))
    return static_cast<std::size_t>(std::to_chars(out, out + kGeneral15Size, static_cast<std::int64_t>(value)).ptr - out);
  return formatGeneral15(static_cast<double>(value), '.', out);
}

}  // namespace

std::string VrxFloatToText(float value) {
  char text[kGeneral15Size];
  return std::string(text, writeFloat(value, text));
}

namespace {

// A number as the library writes it ("-"? digits ("." digits)? ("E" sign?
// digits)?) with at most 15 significant digits and a small exponent: the
// digits and the power of ten are exact doubles, so one multiplication or
// division gives the correctly rounded value, as the general reader would.
// False for any other text. `ended` tells where the text ends.
template <class Ended>
bool readShortDecimal(const char* p, Ended ended, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = !ended(p) && *p == '-';
  if (negative) ++p;
  if (ended(p) || !isDigit(*p)) return false;
  std::uint64_t digits = 0;
  int significant = 0, scale = 0;
  const auto take = [&](char c) {
    if (significant > 0 || c != '0') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++significant;
    }
  };
  for (; !ended(p) && isDigit(*p) && significant <= 15; ++p) take(*p);
  if (!ended(p) && isDigit(*p)) return false;
  if (!ended(p) && *p == '.') {
    ++p;
    if (ended(p) || !isDigit(*p)) return false;
    for (; !ended(p) && isDigit(*p) && significant <= 15; ++p) {
      take(*p);
      --scale;
    }
    if (!ended(p) && isDigit(*p)) return false;
  }
  if (!ended(p) && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negativeExponent = false;
    if (!ended(p) && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
    if (ended(p) || !isDigit(*p)) return false;
    int exponent = 0;
    for (; !ended(p) && isDigit(*p) && exponent < 100; ++p) exponent = exponent * 10 + (*p - '0');
    if (!ended(p)) return false;
    scale += negativeExponent ? -exponent : exponent;
  }
  if (!ended(p) || significant > 15 || scale < -22 || scale > 22) return false;
  double v = static_cast<double>(digits);
  v = scale < 0 ? v / kPowers[-scale] : v * kPowers[scale];
  value = negative ? -v : v;
  return true;
}

bool readShortDecimal(std::string_view text, double& value) {
  const char* const end = text.data() + text.size();
  return readShortDecimal(text.data(), [end](const char* p) { return p == end; }, value);
}

// The same for a zero-terminated text, without measuring it first.
bool readShortDecimal(const char* text, double& value) {
  return readShortDecimal(text, [](const char* p) { return *p == '\0'; }, value);
}

}  // namespace

std::optional<float> VrxTextToFloat(std::string_view text) {
  if (double value = 0; readShortDecimal(text, value) && std::fabs(value) <= double(std::numeric_limits<float>::max()))
    return float(value);
  if (startsPlain(text, true)) {
    // With "." and no blanks the text reads directly.
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(value) &&
        std::fabs(value) <= double(std::numeric_limits<float>::max()))
      return float(value);
  }
  // No text reads as NaN, so the default NaN marks an unreadable one.
  const float value = StrToFloatAnySeparator(text, std::numeric_limits<float>::quiet_NaN(), '.');
  if (std::isnan(value)) return std::nullopt;
  return value;
}

// TVrxXmlNote

namespace {

// The attribute names of a value's components ("Location" and ".X1"): the
// name written once, on the stack when short, and each suffix behind it in
// turn.
class ComponentNames {
 public:
  explicit ComponentNames(std::string_view name) : size_(name.size()) {
    if (name.size() + kLongestSuffix <= sizeof small_) {
      std::memcpy(small_, name.data(), name.size());
      text_ = small_;
    } else {
      large_.assign(name).append(kLongestSuffix, '\0');
      text_ = large_.data();
    }
  }
  ComponentNames(const ComponentNames&) = delete;
  ComponentNames& operator=(const ComponentNames&) = delete;

  // The name with `suffix` (at most kLongestSuffix characters) behind it.
  std::string_view with(std::string_view suffix) {
    for (std::size_t i = 0; i < suffix.size(); ++i) text_[size_ + i] = suffix[i];
    return {text_, size_ + suffix.size()};
  }

  static constexpr std::size_t kLongestSuffix = 3;

 private:
  char small_[96];
  std::string large_;
  char* text_;
  std::size_t size_;
};

constexpr std::string_view kPointSuffixes[] = {".X", ".Y"};
constexpr std::string_view kRectSuffixes[] = {".X1", ".Y1", ".X2", ".Y2"};
static_assert([] {
  for (const std::string_view suffix : kRectSuffixes)
    if (suffix.size() > ComponentNames::kLongestSuffix) return false;
  for (const std::string_view suffix : kPointSuffixes)
    if (suffix.size() > ComponentNames::kLongestSuffix) return false;
  return true;
}());

// Appends the run of decimal digits at p (zero-terminated) to `digits`,
// modulo 2^64, and gives where the run ends. Two digits are taken in each
// step: the character after a digit is there to be read (at worst the
// zero), and one step of the sum waits for one multiplication instead of
// two.
const char* takeDigits(const char* p, std::uint64_t& digits) {
  const auto digitAt = [](const char* at) { return static_cast<unsigned>(static_cast<unsigned char>(*at)) - '0'; };
  std::uint64_t v = digits;
  for (;;) {
    const unsigned first = digitAt(p);
    if (first > 9) break;
    const unsigned second = digitAt(p + 1);
    if (second > 9) {
      v = v * 10 + first;
      ++p;
      break;
    }
    v = v * 100 + (first * 10 + second);
    p += 2;
  }
  digits = v;
  return p;
}

// The plain form most numbers are written in ("-"? digits ("." digits)?,
// zero-terminated) with fewer than 10^15 as its digits: the same value
// readShortDecimal gives, read in one tight pass. False for anything else.
bool readPlainDecimal(const char* p, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  const bool negative = *p == '-';
  if (negative) ++p;
  constexpr std::ptrdiff_t kMostDigits = 19;  // below 2^64 whatever they are
  // Every digit is taken in a tight loop; a number of more digits than that
  // is refused below, before its digits (which may have wrapped) are used.
  std::uint64_t digits = 0;
  const char* const start = p;
  p = takeDigits(p, digits);
  const std::ptrdiff_t whole = p - start;
  if (whole == 0) return false;
  std::ptrdiff_t fraction = 0;
  if (*p == '.') {
    const char* const first = ++p;
    p = takeDigits(p, digits);
    fraction = p - first;
    if (fraction == 0) return false;
  }
  if (*p != '\0' || whole + fraction > kMostDigits || digits >= 1000000000000000u) return false;
  const double v = static_cast<double>(digits) / kPowers[fraction];
  value = negative ? -v : v;
  return true;
}

// The forms the library writes itself, read from a zero-terminated text
// without measuring it first; false for any other text, which then goes
// through the general readers.
bool readPlainInt(const char* p, int& value) {
  const bool negative = *p == '-';
  if (negative) ++p;
  // At most 9 digits: no overflow, and a longer number goes the long way.
  int v = 0, count = 0;
  for (; isDigit(*p) && count < 9; ++p, ++count) v = v * 10 + (*p - '0');
  if (count == 0 || *p != '\0') return false;
  value = negative ? -v : v;
  return true;
}

bool readPlainColor(const char* p, TColor32& value) {
  // The digits stop at a zero, so none is read past the end.
  return *p == '$' && readColorDigits(p + 1, value) && p[kColorTextSize] == '\0';
}

bool readPlainBool(const char* p, bool& value) {
  if (p[0] == '0' && p[1] == '\0') {
    value = false;
    return true;
  }
  if (p[0] == '-' && p[1] == '1' && p[2] == '\0') {
    value = true;
    return true;
  }
  return false;
}

bool readPlainFloat(const char* p, float& value) {
  double v = 0;
  if (!(readPlainDecimal(p, v) || readShortDecimal(p, v)) || std::fabs(v) > double(std::numeric_limits<float>::max()))
    return false;
  value = float(v);
  return true;
}

// The value of an attribute's text: the plain reader first, the general one
// for any other text; `def` for a missing or unreadable one.
template <class T, class General>
T readOr(const char* text, T def, bool (*plain)(const char*, T&), General general) {
  if (!text) return def;
  if (T value{}; plain(text, value)) return value;
  return general(text).value_or(def);
}

int intOr(const char* text, int def) { return readOr(text, def, readPlainInt, VrxTextToInt); }
bool boolOr(const char* text, bool def) { return readOr(text, def, readPlainBool, VrxTextToBool); }
TColor32 colorOr(const char* text, TColor32 def) { return readOr(text, def, readPlainColor, VrxTextToColor); }
float floatOr(const char* text, float def) { return readOr(text, def, readPlainFloat, VrxTextToFloat); }

}  // namespace

// The texts of the components Name + suffix in one pass over the element's
// attributes (the first of each name); nullptr for a missing one.
template <std::size_t N>
void TVrxXmlNote::componentTexts(std::string_view Name, const std::string_view (&Suffixes)[N],
                                 const char* (&Texts)[N]) const {
  if (mTable) {
    // The table finds the components one after the other, in the order they
    // are written.
    mTable->findEach(Name, Suffixes, N, Texts);
    return;
  }
  for (const char*& t : Texts) t = nullptr;
  for (auto a = mElement.firstAttribute(); a; a = a.next()) {
    const char* attrName = a.name();
    if (!Name.empty() && attrName[0] != Name.front()) continue;
    if (std::strncmp(attrName, Name.data(), Name.size()) != 0) continue;
    const std::string_view rest(attrName + Name.size());
    for (std::size_t i = 0; i < N; ++i)
      if (!Texts[i] && rest == Suffixes[i]) Texts[i] = a.value();
  }
}

std::string TVrxXmlNote::GetProperty(std::string_view Name, const std::string& Def) const {
  const char* t = text(Name);
  return t ? std::string(t) : Def;
}

bool TVrxXmlNote::GetProperty(std::string_view Name, bool Def) const { return boolOr(text(Name), Def); }

int TVrxXmlNote::GetProperty(std::string_view Name, int Def) const { return intOr(text(Name), Def); }

TColor32 TVrxXmlNote::GetProperty(std::string_view Name, TColor32 Def) const { return colorOr(text(Name), Def); }

float TVrxXmlNote::GetProperty(std::string_view Name, float Def) const {
  return floatOr(text(Name), Def);
}

TPoint TVrxXmlNote::GetProperty(std::string_view Name, TPoint Def) const {
  const char* t[2];
  componentTexts(Name, kPointSuffixes, t);
  return {intOr(t[0], Def.x), intOr(t[1], Def.y)};
}

TFloatPoint TVrxXmlNote::GetProperty(std::string_view Name, TFloatPoint Def) const {
  const char* t[2];
  componentTexts(Name, kPointSuffixes, t);
  return {floatOr(t[0], Def.x), floatOr(t[1], Def.y)};
}

TRect TVrxXmlNote::GetProperty(std::string_view Name, const TRect& Def) const {
  const char* t[4];
  componentTexts(Name, kRectSuffixes, t);
  return {intOr(t[0], Def.left), intOr(t[1], Def.top), intOr(t[2], Def.right), intOr(t[3], Def.bottom)};
}

TFloatRect TVrxXmlNote::GetProperty(std::string_view Name, const TFloatRect& Def) const {
  const char* t[4];
  componentTexts(Name, kRectSuffixes, t);
  return {floatOr(t[0], Def.left), floatOr(t[1], Def.top), floatOr(t[2], Def.right), floatOr(t[3], Def.bottom)};
}

void TVrxXmlNote::SetProperty(std::string_view Name, const std::string& Value, const std::string& Def) {
  if (Value != Def) mElement.setAttribute(Name, Value);
}

void TVrxXmlNote::SetProperty(std::string_view Name, bool Value, bool Def) {
  if (Value != Def) mElement.setAttribute(Name, Value ? "-1" : "0");
}

void TVrxXmlNote::SetProperty(std::string_view Name, int Value, int Def) {
  if (Value == Def) return;
  char text[16];
  const auto res = std::to_chars(text, text + sizeof text, Value);
  mElement.setAttribute(Name, std::string_view(text, static_cast<std::size_t>(res.ptr - text)));
}

void TVrxXmlNote::SetProperty(std::string_view Name, TColor32 Value, TColor32 Def) {
  if (Value == Def) return;
  char text[kColorTextSize];
  writeColor(Value, text);
  mElement.setAttribute(Name, std::string_view(text, kColorTextSize));
}

void TVrxXmlNote::SetProperty(std::string_view Name, float Value, float Def) {
  if (Value == Def || std::isnan(Value)) return;
  char text[kGeneral15Size];
  mElement.setAttribute(Name, std::string_view(text, writeFloat(Value, text)));
}

void TVrxXmlNote::SetProperty(std::string_view Name, TPoint Value, TPoint Def) {
  ComponentNames names(Name);
  SetProperty(names.with(kPointSuffixes[0]), Value.x, Def.x);
  SetProperty(names.with(kPointSuffixes[1]), Value.y, Def.y);
}

void TVrxXmlNote::SetProperty(std::string_view Name, TFloatPoint Value, TFloatPoint Def) {
  ComponentNames names(Name);
  SetProperty(names.with(kPointSuffixes[0]), Value.x, Def.x);
  SetProperty(names.with(kPointSuffixes[1]), Value.y, Def.y);
}

void TVrxXmlNote::SetProperty(std::string_view Name, const TRect& Value, const TRect& Def) {
  ComponentNames names(Name);
  SetProperty(names.with(kRectSuffixes[0]), Value.left, Def.left);
  SetProperty(names.with(kRectSuffixes[1]), Value.top, Def.top);
  SetProperty(names.with(kRectSuffixes[2]), Value.right, Def.right);
  SetProperty(names.with(kRectSuffixes[3]), Value.bottom, Def.bottom);
}

void TVrxXmlNote::SetProperty(std::string_view Name, const TFloatRect& Value, const TFloatRect& Def) {
  ComponentNames names(Name);
  SetProperty(names.with(kRectSuffixes[0]), Value.left, Def.left);
  SetProperty(names.with(kRectSuffixes[1]), Value.top, Def.top);
  SetProperty(names.with(kRectSuffixes[2]), Value.right, Def.right);
  SetProperty(names.with(kRectSuffixes[3]), Value.bottom, Def.bottom);
}

}  // namespace zt::vrx
