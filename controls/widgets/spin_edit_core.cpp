/*
 * Turns the text of an integer or decimal edit into a number and back, and applies clicks, wheel
 * turns and typed keys to it. The text is the state: GetValue parses it anew, and steps, suffix
 * changes and limit corrections read the number, work on it and write fresh text through
 * writeText, which tells the shell. The base class decides whether a click or wheel turn is
 * refused, handed to the owner or passed to the derived step().
 */
#include "controls/widgets/spin_edit_core.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace zt::controls {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The byte length of the UTF-8 character that ends `text` (1 for a broken
// tail, so a stray byte goes as one character).
std::size_t lastCharacterLength(std::string_view text) {
  // `text` must not be empty, since a byte of it is read in any case. "5€" ends in E2 82 AC, so n
  // goes to 3 and stops on the lead byte E2; a lone 0x80 after "5" finds no lead byte and gives 1.
  std::size_t n = 1;
  while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) ++n;
  if ((static_cast<unsigned char>(text[text.size() - n]) & 0xC0) != 0xC0 && n > 1) return 1;
  return n;
}

}  // namespace

int readSpinInteger(std::string_view text, int minValue) {
  if (text.empty()) return minValue;
  if (!isDigit(text.back())) text.remove_suffix(lastCharacterLength(text));
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // std::from_chars takes a minus but no plus, so the plus is removed here. A second sign is
  // refused, or "+-5" would read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return minValue;
  }
  if (text.empty()) return minValue;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole rest must be used up: "12a4%" gives minValue, not 12, and so does a number too big
  // for int.
  if (ec != std::errc() || end != text.data() + text.size()) return minValue;
  return value;
}

bool readSpinDecimal(std::string_view text, char decimalMark, double& value) {
  std::string kept;
  // Both marks become a point, so "1,5 kg" reads as 1.5, but a grouped "1,234.5" becomes "1.234.5"
  // and fails below.
  for (const char c : text) {
    if (isDigit(c) || c == '+' || c == '-') kept += c;
    else if (c == '.' || c == ',' || c == decimalMark) kept += '.';
  }
  std::string_view number = kept;
  if (!number.empty() && number.front() == '+') {
    number.remove_prefix(1);
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) return false;
  }
  if (number.empty()) return false;
  double parsed = 0;
  const auto [end, ec] =
      std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::fixed);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string spinDecimalText(double x, int places, char decimalMark) {
  if (!std::isfinite(x)) x = 0;
  x += 0.0;  // no "-0.00"
  if (places < 0) places = 0;
  char buffer[400];
  std::to_chars_result result;
  if (std::fabs(x) >= 1e18) {
    result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 17);
  } else {
    // Below 1e18 the text takes at most a sign, 18 digits, a mark and 300 decimals, 320 bytes,
    // which fits the buffer.
    result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, std::min(places, 300));
  }
  std::string text(buffer, result.ptr);
  // A negative value that rounds to zero shows as zero.
  if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  for (char& c : text) {
    if (c == '.') c = decimalMark;
  }
  return text;
}

void SpinEditCoreBase::writeText(std::string text) {
  text_ = std::move(text);
  if (OnTextChanged) OnTextChanged(text_);
}

void SpinEditCoreBase::refuse() {
  if (beep) beep();
}

void SpinEditCoreBase::UpClick() {
  if (ReadOnly) return refuse();
  if (OnUpClick) return OnUpClick();
  step(1);
}

void SpinEditCoreBase::DownClick() {
  if (ReadOnly) return refuse();
  if (OnDownClick) return OnDownClick();
  step(-1);
}

void SpinEditCoreBase::MouseWheel(int notches) {
  if (notches == 0) return;
  // The buttons refuse to change a read-only edit; so does the wheel.
  if (ReadOnly) return refuse();
  // Where the owner steps the buttons itself, each notch is one press.
  const std::function<void()>& press = notches > 0 ? OnUpClick : OnDownClick;
  if (press) {
    for (int i = 0; i < std::abs(notches); ++i) press();
    return;
  }
  // One step for the whole turn: 3 notches at Increment 5 take 10 to 25 with one write.
  step(notches);
}

void TsQmSpinEditCore::SetAddChar(const std::string& Value) {
  if (Value == FAddChar) return;
  const int v = GetValue();
  FAddChar = Value;
  writeText(std::to_string(clampSpinValue(v, MinValue, MaxValue)) + FAddChar);
}

int TsQmSpinEditCore::GetValue() const { return readSpinInteger(text(), MinValue); }

void TsQmSpinEditCore::SetValue(int v) {
  // Compared as numbers, not as text, so a typed "7" without the suffix stays as it is when 7 is
  // set again.
  if (v == GetValue()) return;
  writeText(std::to_string(clampSpinValue(v, MinValue, MaxValue)) + FAddChar);
}

void TsQmSpinEditCore::FocusExit() {
  const int v = GetValue();
  if (clampSpinValue(v, MinValue, MaxValue) != v) SetValue(clampSpinValue(v, MinValue, MaxValue));
}

void TsQmSpinEditCore::step(int direction) {
  // 64-bit arithmetic, as the product or the sum can pass the int range; SetValue then applies the
  // limits.
  const long long next = (long long)GetValue() + (long long)direction * Increment;
  SetValue(int(std::clamp<long long>(next, INT32_MIN, INT32_MAX)));
}

void TsQmDecimalSpinEditCore::SetDecimalPlaces(int Value) {
  if (Value == fDecimalPlaces) return;
  fDecimalPlaces = Value;
  SetValue(clampSpinValue(GetValue(), MinValue, MaxValue));
}

double TsQmDecimalSpinEditCore::GetValue() {
  if (text().empty()) return MinValue;
  double value = 0;
  // After 3.5 was read, "abc" reads as 3.5; before a first read it gives MinValue, which is then
  // remembered in turn.
  if (!readSpinDecimal(text(), decimalMark_, value)) value = oldValueSet_ ? FOldValue : MinValue;
  FOldValue = value;
  oldValueSet_ = true;
  return value;
}

void TsQmDecimalSpinEditCore::SetValue(double x) {
  if (loading) return;
  writeText(spinDecimalText(clampSpinValue(x, MinValue, MaxValue), fDecimalPlaces, decimalMark_));
}

void TsQmDecimalSpinEditCore::FocusExit() {
  const double v = GetValue();
  // Text within the limits stays as typed: "3" is not rewritten as "3.00".
  if (clampSpinValue(v, MinValue, MaxValue) != v) SetValue(v);
}

void TsQmDecimalSpinEditCore::step(int direction) { SetValue(GetValue() + direction * Increment); }

bool TsQmDecimalSpinEditCore::KeyPress(char32_t key, std::size_t caret) const {
  const bool control = key < 0x20 || key == 0x7F;
  const bool sign = key == '+' || key == '-';
  const bool mark = key == char32_t(static_cast<unsigned char>(decimalMark_));
  if (!(key >= '0' && key <= '9') && !sign && !mark && !(control && key != '\r')) return false;
  const std::string& t = text();
  const bool hasSign = t.find_first_of("+-") != std::string::npos;
  if (mark) {
    if (fDecimalPlaces < 1 || t.find(decimalMark_) != std::string::npos) return false;
    // A mark may not stand before the sign: with "-5" and the caret at 0 it is refused.
    if (t.find_first_of("+-", caret) != std::string::npos) return false;
  }
  if (sign && (caret != 0 || hasSign)) return false;
  // With the editor off, digits, signs, marks and Backspace are refused, while the control
  // characters left pass.
  if (!EditorEnabled && (!control || key == '\b')) return false;
  return true;
}

}  // namespace zt::controls
