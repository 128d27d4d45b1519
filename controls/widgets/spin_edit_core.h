#pragma once
// The rules of the spin edits, without Qt: an integer edit that shows a unit
// suffix after its number, and a decimal edit that reads either decimal mark
// and writes the user's. Each core keeps the edit's text; the shell shows it
// (OnTextChanged tells it when the core wrote it) and hands typed text back
// with setText().
//
// Limits: when MinValue equals MaxValue there are none; otherwise a value
// written below MinValue becomes MinValue and one above MaxValue becomes
// MaxValue. A value read from typed text is not limited until the focus
// leaves the edit.

#include <functional>
#include <string>
#include <string_view>

namespace zt::controls {

template <typename T>
T clampSpinValue(T value, T minValue, T maxValue) {
  if (minValue == maxValue) return value;
  if (value < minValue) return minValue;
  if (value > maxValue) return maxValue;
  return value;
}

// What a spin button, the wheel and the key filter share.
class SpinEditCoreBase {
 public:
  virtual ~SpinEditCoreBase() = default;

  const std::string& text() const { return text_; }
  // Typed text (no event).
  void setText(std::string text) { text_ = std::move(text); }

  bool ReadOnly = false;
  bool EditorEnabled = true;
  // When set they replace the default stepping of the buttons (and of the
  // wheel, one call per notch).
  std::function<void()> OnUpClick;
  std::function<void()> OnDownClick;
  // The core wrote the text.
  std::function<void(const std::string&)> OnTextChanged;
  // The system's default sound.
  std::function<void()> beep;

  void UpClick();
  void DownClick();
  // Whole wheel notches (120ths already accumulated): positive turns away
  // from the user and steps up. A read-only edit only beeps.
  void MouseWheel(int notches);
  virtual void FocusExit() = 0;

 protected:
  virtual void step(int direction) = 0;
  void writeText(std::string text);

 private:
  void refuse();
  std::string text_;
};

class TsQmSpinEditCore : public SpinEditCoreBase {
 public:
  int MinValue = 0;
  int MaxValue = 0;
  int Increment = 1;

  const std::string& GetAddChar() const { return FAddChar; }
  void SetAddChar(const std::string& Value);
  int GetValue() const;
  void SetValue(int v);
  void FocusExit() override;

 protected:
  void step(int direction) override;

 private:
  std::string FAddChar;
};

class TsQmDecimalSpinEditCore : public SpinEditCoreBase {
 public:
  // The user's decimal mark.
  explicit TsQmDecimalSpinEditCore(char decimalMark = '.') : decimalMark_(decimalMark) {}

  double MinValue = 0;
  double MaxValue = 0;
  double Increment = 1.0;
  // While the form loads, writing the value leaves the text alone.
  bool loading = false;

  char decimalMark() const { return decimalMark_; }
  int GetDecimalPlaces() const { return fDecimalPlaces; }
  void SetDecimalPlaces(int Value);
  // Remembers what it read: unreadable text later reads as that.
  double GetValue();
  void SetValue(double x);
  void FocusExit() override;
  // Whether a typed character goes into the text, the caret standing before
  // byte `caret` of it. Control characters come as themselves (Backspace
  // '\b', Enter '\r').
  bool KeyPress(char32_t key, std::size_t caret) const;

 protected:
  void step(int direction) override;

 private:
  char decimalMark_;
  double FOldValue = 0;
  bool oldValueSet_ = false;
  int fDecimalPlaces = 2;
};

// The integer of an integer edit's text: MinValue for an empty text;
// otherwise a last character that is not a digit (the suffix) is dropped and
// the rest read as a decimal integer, MinValue when that fails.
int readSpinInteger(std::string_view text, int minValue);
// The decimal number of a text, either mark accepted (digits, signs and
// marks kept, everything else dropped); false when it does not read.
bool readSpinDecimal(std::string_view text, char decimalMark, double& value);
// x in fixed notation with `places` decimals and the mark (scientific beyond
// 18 integer digits).
std::string spinDecimalText(double x, int places, char decimalMark);

}  // namespace zt::controls
