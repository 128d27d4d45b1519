/*
 * Converts key-frame values to the texts and numbers of the editor's controls and back, driven by
 * a constant table with one row per control. KeyFrameToControls fills a set of controls from the
 * values; stepping, tidying and nudging then work on what the controls show, not on the values.
 * ControlsToKeyFrame brings the edits back: it formats the old values once more and stores the
 * controls that differ, so rounding in a text does not wear down a value nobody touched. The
 * functions keep no state between calls.
 */
#include "app/editor/core/key_frame_controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zt::app::editor {

using engine::TKeyFrameValueArray;
using engine::TKeyFrameValues;
using namespace zt::engine;

namespace {

// The position edits show a hundred for the layer's reference offset: 8.4
// world units across and 5 down.
constexpr double kPositionUnitX = 8.4;
constexpr double kPositionUnitY = 5.0;
// The camera zoom: +100 % moves the camera 4 units closer, -100 % 16 away.
constexpr double kCameraZoomIn = -4.0;
constexpr double kCameraZoomOut = -16.0;
constexpr double kTextBorderSpan = 8.0;

using F = KeyControlForm;
using C = KeyControl;

// In the table's unreadable column this means that a text which is no number leaves the stored
// value alone.
constexpr std::optional<int> kKeep = std::nullopt;

double identity(double n) { return n; }
// Its own inverse, so the same function stands in both the store and the show column.
double negate(double n) { return -n; }
double percent(double n) { return n / 100; }
double toPercent(double v) { return v * 100; }
// 50 in the edit stores 4.2 world units, and showPosX turns 4.2 back into 50.
double posX(double d) { return d / 100 * kPositionUnitX; }
double showPosX(double v) { return v / kPositionUnitX * 100; }
double posY(double d) { return d / 100 * kPositionUnitY; }
double showPosY(double v) { return v / kPositionUnitY * 100; }
// 20 % is stored as 1.2; showSoftness takes the 1 off again.
double softness(double n) { return n / 100 + 1; }
double showSoftness(double v) { return (v - 1) * 100; }
// The clamp keeps the stored border within 1 to 2. Inside that range showSoftness is the inverse,
// which is why the border's row uses it.
double border(double n) { return std::clamp(n, 0.0, 100.0) / 100 + 1; }
// Spreads 0 to 100 over 1 to 9: a track position of 25 stores 25 * 8 / 100 + 1 = 3.
double textBorder(double n) { return std::clamp(n, 0.0, 100.0) * kTextBorderSpan / 100 + 1; }
double showTextBorder(double v) { return (v - 1) * 100 / kTextBorderSpan; }
// The sign turns over and the two sides have different spans: 50 stores -2, while -50 stores 8.
double cameraZoom(double n) {
  const double p = n / 100;
  return p >= 0 ? p * kCameraZoomIn : p * kCameraZoomOut;
}
// Chooses the span by the sign of the stored value, the reverse of cameraZoom: 8 shows -50 and -2
// shows 50. Zero takes the second branch and may come out as minus zero, which roundToInt makes a
// plain 0.
double showCameraZoom(double v) { return v > 0 ? v / kCameraZoomOut * 100 : v / kCameraZoomIn * 100; }

constexpr std::string_view P = kUnitPercent;
constexpr std::string_view D = kUnitDegree;

// clang-format off
const std::array<KeyControlRow, kKeyControlCount> kTable = {{
  // control, objectName, form, value, min, max, unit, unreadable, track min, max, down below 0, store, show
  {C::EditPosLayerX, "EditPosLayerX", F::DecimalEdit, KeyFrameValueTranslateX, -999, 999, "", kKeep, 0, 0, true, posX, showPosX},
  {C::EditPosLayerY, "EditPosLayerY", F::DecimalEdit, KeyFrameValueTranslateY, -999, 999, "", kKeep, 0, 0, true, posY, showPosY},
  {C::EditAlpha, "EditAlpha", F::UnitEdit, KeyFrameValueAlpha, 0, 100, P, 100, 0, 0, false, percent, toPercent},
  {C::EditRotate, "EditRotate", F::UnitEdit, KeyFrameValueAngleOXY, -9999, 9999, D, 0, 0, 0, true, identity, identity},
  {C::EditRotateY, "EditRotateY", F::UnitEdit, KeyFrameValueAngleOYZ, -9999, 9999, D, 0, 0, 0, true, negate, negate},
  {C::EditRotateZ, "EditRotateZ", F::UnitEdit, KeyFrameValueAngleOXZ, -9999, 9999, D, 0, 0, 0, true, identity, identity},
  // An emptied scale keeps the stored scale (it used to read as 300 %).
  {C::EditScaleX, "EditScaleX", F::UnitEdit, KeyFrameValueScaleX, 0, 0, P, kKeep, 0, 0, false, percent, toPercent},
  {C::EditScaleY, "EditScaleY", F::UnitEdit, KeyFrameValueScaleY, 0, 0, P, kKeep, 0, 0, false, percent, toPercent},
  {C::EditAlphaShadow, "EditAlphaShadow", F::UnitEdit, KeyFrameValueShadowColorW, 0, 100, P, 2, 1, 100, false, percent, toPercent},
  {C::EditSoftShadow, "EditSoftShadow", F::UnitEdit, KeyFrameValueShadowContur, 0, 100, P, 20, 1, 100, false, softness, showSoftness},
  {C::ShadowVecY, "ButtonShadowUp", F::ButtonTag, KeyFrameValueShadowVecY, 0, 0, "", kKeep, 0, 0, true, percent, toPercent},
  {C::ShadowVecX, "ButtonShadowLeft", F::ButtonTag, KeyFrameValueShadowVecX, 0, 0, "", kKeep, 0, 0, true, percent, toPercent},
  {C::EditSizeBorder, "EditSizeBorder", F::UnitEdit, KeyFrameValueBorder, 0, 100, P, 0, 0, 100, false, border, showSoftness},
  {C::TrackBar3dTextBorder, "TrackBar3DContour", F::TrackBar, KeyFrameValueBorder, 0, 100, "", kKeep, 0, 100, false, textBorder, showTextBorder},
  {C::EditMaskX, "EditMaskX", F::UnitEdit, KeyFrameValueMaskPosX, -999, 999, P, 50, 0, 0, false, percent, toPercent},
  {C::EditMaskY, "EditMaskY", F::UnitEdit, KeyFrameValueMaskPosY, -9999, 9999, P, 50, 0, 0, false, percent, toPercent},
  {C::EditMaskW, "EditMaskW", F::UnitEdit, KeyFrameValueMaskScaleX, 0, 999, P, 100, 0, 0, false, percent, toPercent},
  {C::EditMaskH, "EditMaskH", F::UnitEdit, KeyFrameValueMaskScaleY, 0, 999, P, 100, 0, 0, false, percent, toPercent},
  {C::Edit3dTextFormValue1, "Edit3dTextFormValue1", F::UnitEdit, KeyFrameValueFormValue2, -100, 100, P, 0, -100, 100, false, percent, toPercent},
  {C::TrackBar3dTextWaves, "TrackBar3dTextWaves", F::TrackBar, KeyFrameValueFormValue1, 0, 24, "", kKeep, 0, 24, false, identity, identity},
  {C::Edit3dTextLight1, "Edit3dTextLight1", F::UnitEdit, KeyFrameValueLightDirPhi, 0, 360, D, 0, 0, 360, true, identity, identity},
  {C::Edit3dTextLight2, "Edit3dTextLight2", F::UnitEdit, KeyFrameValueLightDirTheta, 0, 360, D, 0, 0, 360, true, identity, identity},
  // An emptied camera rotation keeps the stored angle (it used to read as 100°).
  {C::EditCameraRotate, "EditCameraRotate", F::UnitEdit, KeyFrameValueAngleOXY, -9999, 9999, D, kKeep, 0, 0, true, identity, identity},
  {C::EditCameraRotateY, "EditCameraRotateY", F::UnitEdit, KeyFrameValueAngleOYZ, -9999, 9999, D, kKeep, 0, 0, true, negate, negate},
  {C::EditCameraRotateZ, "EditCameraRotateZ", F::UnitEdit, KeyFrameValueAngleOXZ, -9999, 9999, D, kKeep, 0, 0, true, identity, identity},
  {C::EditPosCameraX, "EditPosCameraX", F::DecimalEdit, KeyFrameValueTranslateX, -999, 999, "", kKeep, 0, 0, true, posX, showPosX},
  {C::EditPosCameraY, "EditPosCameraY", F::DecimalEdit, KeyFrameValueTranslateY, -999, 999, "", kKeep, 0, 0, true, posY, showPosY},
  {C::EditCameraScaleZ, "EditCameraScaleZ", F::UnitEdit, KeyFrameValueTranslateZ, -100, 100, P, 0, 0, 0, true, cameraZoom, showCameraZoom},
}};
// clang-format on

// A double rounded half to even as an int, within int's range (0 for a
// value that is not a number).
int roundToInt(double v) {
  // nearbyint follows the current rounding mode, which by default takes halves to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // NaN is the one value unequal to itself. It has to leave here, because clamp would let it
  // through to the cast.
  if (!(r == r)) return 0;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Clamped before the cast, since converting a double outside int's range is undefined.
  return static_cast<int>(std::clamp(r, lo, hi));
}

// The whole text must be one number: "12a", " 5" and "+5" are refused, a leading minus is taken,
// and a number too big for int gives nullopt instead of wrapping.
std::optional<int> readWholeInt(std::string_view s) {
  int value = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, value);
  if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
  return value;
}

// A plain comparison also works for the bytes of a UTF-8 character, which are negative where char
// is signed and must not go to std::isdigit as they are.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text without its last character (one UTF-8 character) when that is
// not a digit; the unit that was dropped goes to `unit`.
std::string_view dropUnit(std::string_view text, std::string_view* unit = nullptr) {
  if (text.empty() || isDigit(text.back())) {
    if (unit) *unit = {};
    return text;
  }
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a degree sign of two
  // bytes goes as a whole and not by half. Just one character is dropped: "45 %" leaves "45 ",
  // which readWholeInt refuses.
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  if (unit) *unit = text.substr(start);
  return text.substr(0, start);
}

std::string withUnit(int n, std::string_view unit) {
  std::string s = std::to_string(n);
  s += unit;
  return s;
}

// A position edit's number: either decimal mark (and the user's).
std::optional<double> readDecimal(std::string_view text, char decimalMark) {
  std::string s;
  for (const char c : text) {
    // Spaces go wherever they stand, so "1 000,5" reads as 1000.5.
    if (c == ' ') continue;
    s += (c == ',' || c == decimalMark) ? '.' : c;
  }
  // std::from_chars takes no leading plus.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  for (const char c : s) {
    if (!isDigit(c) && c != '.' && c != '-') return std::nullopt;  // refuses "inf" and "nan"
  }
  double value = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // The character check lets "1-2" and "1.2.3" pass; parsing stops early in them, and the leftover
  // text refuses them here.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string decimalText(double value, char decimalMark) {
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  // A value with too many digits for the buffer makes to_chars fail and shows as zero.
  std::string s = ec == std::errc() ? std::string(buffer, ptr) : std::string("0.00");
  // A small negative such as -0.001 rounds to "-0.00". The test has to come before the point is
  // replaced by the user's mark.
  if (s == "-0.00") s = "0.00";
  for (char& c : s) {
    if (c == '.') c = decimalMark;
  }
  return s;
}

std::size_t at(KeyControl c) { return static_cast<std::size_t>(c); }

}  // namespace

const std::array<KeyControlRow, kKeyControlCount>& keyControlTable() { return kTable; }

// Indexes the table by the enumerator's number, so the rows must stand in the order of KeyControl;
// a row out of place would give a control another one's limits and conversion.
const KeyControlRow& keyControlRow(KeyControl control) { return kTable[at(control)]; }

// The name must match exactly. The pointer leads into the constant table and stays valid for the
// program's run; an unknown name gives null.
const KeyControlRow* keyControlRowByName(std::string_view objectName) {
  for (const KeyControlRow& row : kTable) {
    if (row.objectName == objectName) return &row;
  }
  return nullptr;
}

std::optional<int> SpinEditIntValue(std::string_view text, std::optional<int> unreadable, int minValue,
                                    int maxValue) {
  std::optional<int> n = readWholeInt(dropUnit(text));
  if (!n) n = unreadable;
  if (!n) return std::nullopt;
  // Equal limits mean no limits, as in the scale rows with 0 and 0. Otherwise "150%" in EditAlpha
  // becomes 100, and the unreadable value passes the same clamp.
  if (minValue != maxValue) n = std::clamp(*n, minValue, maxValue);
  return n;
}

KeyControlShown ShowKeyControl(KeyControl control, const TKeyFrameValueArray& values, char decimalMark) {
  const KeyControlRow& row = keyControlRow(control);
  const double shown = row.show(values[row.value]);
  KeyControlShown result;
  result.number = roundToInt(shown);
  // The clamp comes before the text is made, so the texts of whole-number controls obey it too: a
  // shadow alpha of 0 shows as "1%" because its track starts at 1. Decimal edits format the
  // unrounded value instead.
  if (row.trackMin != row.trackMax) result.number = std::clamp(result.number, row.trackMin, row.trackMax);
  switch (row.form) {
    case KeyControlForm::UnitEdit:
      result.text = withUnit(result.number, row.unit);
      break;
    case KeyControlForm::DecimalEdit:
      result.text = decimalText(shown, decimalMark);
      break;
    case KeyControlForm::TrackBar:
    case KeyControlForm::ButtonTag:
      result.text = std::to_string(result.number);
      break;
  }
  return result;
}

// Returns the value to keep in the key frame. What an emptied edit does depends on its row:
// EditAlphaShadow reads as 2 and stores 0.02, while EditScaleX gives back `stored`.
double StoreKeyControl(KeyControl control, std::string_view text, double stored, char decimalMark) {
  const KeyControlRow& row = keyControlRow(control);
  if (row.form == KeyControlForm::DecimalEdit) {
    const std::optional<double> d = readDecimal(text, decimalMark);
    return d ? row.store(*d) : stored;
  }
  const std::optional<int> n = SpinEditIntValue(text, row.unreadable, row.minValue, row.maxValue);
  return n ? row.store(*n) : stored;
}

// The row's limits are not applied to the number here; what limits there are lie in the conversion
// itself, as in textBorder.
double StoreKeyControlNumber(KeyControl control, int number) { return keyControlRow(control).store(number); }

// Reads three neighbouring values from `first` on as red, green and blue.
KeyColour ShowKeyColour(const TKeyFrameValueArray& values, TKeyFrameValues first) {
  auto byte = [&](int i) {
    const double v = values[static_cast<std::size_t>(first) + static_cast<std::size_t>(i)];
    // Values outside 0 to 1 are cut to the byte's range: 1.2 gives 306 and then 255. A half such
    // as 0.5 gives 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::clamp(roundToInt(v * 255), 0, 255));
  };
  return {byte(0), byte(1), byte(2)};
}

// Writes three values from `first` on and leaves the one after them alone, so changing the
// shadow's colour does not change its alpha.
void StoreKeyColour(TKeyFrameValueArray& values, TKeyFrameValues first, KeyColour colour) {
  const auto base = static_cast<std::size_t>(first);
  values[base] = colour.red / 255.0;
  values[base + 1] = colour.green / 255.0;
  values[base + 2] = colour.blue / 255.0;
}

KeyFrameControls KeyFrameToControls(const TKeyFrameValueArray& values, char decimalMark) {
  KeyFrameControls controls;
  for (const KeyControlRow& row : kTable) {
    KeyControlShown shown = ShowKeyControl(row.control, values, decimalMark);
    controls.text[at(row.control)] = std::move(shown.text);
    controls.number[at(row.control)] = shown.number;
  }
  // Taken from the value itself, because the shown text never falls below "1%" and could not tell
  // that there is no shadow.
  controls.shadowChecked = values[KeyFrameValueShadowColorW] > 0;
  controls.shadowColour = ShowKeyColour(values, KeyFrameValueShadowColorX);
  controls.conturColour = ShowKeyColour(values, KeyFrameValueConturColorX);
  return controls;
}

void ControlsToKeyFrame(const KeyFrameControls& controls, KeyFrameWriteKind kind, TKeyFrameValueArray& values,
                        char decimalMark) {
  // What the values show before anything is written: the controls still
  // showing it were not touched.
  const KeyFrameControls shown = KeyFrameToControls(values, decimalMark);
  // Track bars and shadow buttons are judged and stored by their number; their text is not looked
  // at.
  auto isByNumber = [](const KeyControlRow& row) {
    return row.form == KeyControlForm::TrackBar || row.form == KeyControlForm::ButtonTag;
  };
  auto changed = [&](KeyControl c) {
    return isByNumber(keyControlRow(c)) ? controls.number[at(c)] != shown.number[at(c)]
                                        : controls.text[at(c)] != shown.text[at(c)];
  };
  auto store = [&](KeyControl c) {
    const KeyControlRow& row = keyControlRow(c);
    double& v = values[row.value];
    // The present value goes in as the fallback, so an unreadable text in a keeping row writes
    // back what was there.
    v = isByNumber(row) ? row.store(controls.number[at(c)]) : StoreKeyControl(c, controls.text[at(c)], v, decimalMark);
  };
  auto write = [&](KeyControl c) {
    if (changed(c)) store(c);
  };
  for (const KeyControl c : {C::EditPosLayerX, C::EditPosLayerY, C::EditAlpha, C::EditRotate, C::EditRotateY,
                             C::EditRotateZ, C::EditScaleX, C::EditScaleY}) {
    write(c);
  }
  // The tick box and the alpha edit share one value, so a change of either decides it. Ticking the
  // box must store even when the text is unchanged: with alpha 0 the edit already shows "1%", and
  // 0.01 is what makes the shadow exist. Without the tick the value becomes 0 whatever the text
  // says.
  if (controls.shadowChecked != shown.shadowChecked || changed(C::EditAlphaShadow)) {
    if (controls.shadowChecked) {
      store(C::EditAlphaShadow);
    } else {
      values[KeyFrameValueShadowColorW] = 0;
    }
  }
  for (const KeyControl c : {C::EditSoftShadow, C::ShadowVecY, C::ShadowVecX}) write(c);
  // Both controls stand for the same value with different spans, 1 to 9 for 3D text and 1 to 2
  // otherwise, so just the one that fits the kind may write.
  write(kind.text3D ? C::TrackBar3dTextBorder : C::EditSizeBorder);
  for (const KeyControl c : {C::EditMaskX, C::EditMaskY, C::EditMaskW, C::EditMaskH}) write(c);
  // Compared as bytes, so a colour nobody changed keeps its finer stored values.
  if (controls.shadowColour != shown.shadowColour) StoreKeyColour(values, KeyFrameValueShadowColorX, controls.shadowColour);
  if (kind.text3D) {
    for (const KeyControl c : {C::Edit3dTextFormValue1, C::TrackBar3dTextWaves, C::Edit3dTextLight1,
                               C::Edit3dTextLight2}) {
      write(c);
    }
  }
  if (controls.conturColour != shown.conturColour) StoreKeyColour(values, KeyFrameValueConturColorX, controls.conturColour);
  // The camera's edits share values with the layer's position and rotation edits above. They come
  // later, so where both were changed the camera's edit wins; an untouched one writes nothing.
  if (kind.camera) {
    for (const KeyControl c : {C::EditCameraRotate, C::EditCameraRotateY, C::EditCameraRotateZ, C::EditPosCameraX,
                               C::EditPosCameraY, C::EditCameraScaleZ}) {
      write(c);
    }
  }
}

// Takes degree signs, percent signs and spaces out from anywhere in the text and puts `unit` at
// the end: "1 2" with a percent unit becomes "12%".
std::optional<TidiedText> TidyUnitEditText(std::string_view text, std::string_view unit) {
  std::string rest;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, kUnitDegree.size()) == kUnitDegree) {
      i += kUnitDegree.size();
    } else if (text[i] == '%' || text[i] == ' ') {
      ++i;
    } else {
      rest += text[i++];
    }
  }
  // Nothing to tidy yet: an empty edit or a lone minus may be the start of a number being typed.
  if (rest.empty() || rest == "-") return std::nullopt;
  // Any other text that is not a whole int turns into -1. Leading zeros go, so "007" becomes "7".
  const std::string number = std::to_string(readWholeInt(rest).value_or(-1));
  // The second field is the place between the digits and the unit; the number is plain ASCII, so
  // its bytes and characters count the same.
  return TidiedText{number + std::string(unit), static_cast<int>(number.size())};
}

// Keeps the unit the text ended with instead of the row's, so a text without one stays without. A
// direction of 0 steps up.
std::string UnitEditStep(const KeyControlRow& row, std::string_view text, int direction) {
  std::string_view unit;
  const std::string_view digits = dropUnit(text, &unit);
  const int step = direction >= 0 ? 1 : -1;
  if (row.minValue == row.maxValue) {
    // Without limits the sum is made in long long, so a step beyond int's largest or smallest
    // value stops there instead of overflowing.
    const long long n = static_cast<long long>(readWholeInt(digits).value_or(row.minValue)) + step;
    return withUnit(static_cast<int>(std::clamp<long long>(n, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max())),
                    unit);
  }
  // The number is brought into range before the step: "150%" in EditAlpha stepped down gives 99,
  // not 149. An unreadable text starts from the minimum.
  int n = std::clamp(readWholeInt(digits).value_or(row.minValue), row.minValue, row.maxValue) + step;
  // In a row without downBelowZero a step down ends at 0 even where the minimum is negative: in
  // EditMaskX both "0%" and "-5%" go to "0%".
  if (step < 0 && !row.downBelowZero) n = std::max(n, 0);
  n = std::clamp(n, row.minValue, row.maxValue);
  return withUnit(n, unit);
}

bool UnitEditAcceptsKey(const KeyControlRow& row, char32_t key) {
  constexpr char32_t kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;
  if (key >= U'0' && key <= U'9') return true;
  if (key == U'\b' || key == kCtrlC || key == kCtrlV || key == kCtrlX) return true;
  // A minus is of use where the range reaches below zero or where there is no range at all, as in
  // the scale rows.
  if (key == U'-') return row.minValue < 0 || row.minValue == row.maxValue;
  return false;
}

std::string UnitEditText(const KeyControlRow& row, int number) { return withUnit(number, row.unit); }

std::string ShadowCheckText(bool checked) { return checked ? "80%" : "0%"; }

// The two camera controls take their ranges from constants, because limits in their rows would
// also clamp the shown number in ShowKeyControl. The text border has row limits for that clamp,
// yet reports no range here.
std::optional<KeyTrackRange> KeyControlTrackRange(KeyControl control) {
  switch (control) {
    case C::EditCameraRotate: return KeyTrackRange{kCameraRotateTrackMin, kCameraRotateTrackMax};
    case C::EditCameraScaleZ: return KeyTrackRange{kCameraZoomTrackMin, kCameraZoomTrackMax};
    case C::TrackBar3dTextBorder: return std::nullopt;
    default: break;
  }
  const KeyControlRow& row = keyControlRow(control);
  // Equal track limits in a row mean that the control has no track.
  if (row.trackMin == row.trackMax) return std::nullopt;
  return KeyTrackRange{row.trackMin, row.trackMax};
}

bool KeyTrackCopiesWhileFilling(KeyControl control) {
  return control == C::EditCameraRotate || control == C::EditCameraScaleZ;
}

// The tags are shared by the layer's and the camera's buttons, and `camera` chooses between the
// two sets.
std::optional<KeyNudge> RotateNudgeFromTag(int tag, bool camera) {
  switch (tag) {
    case 0: return camera ? KeyNudge::CameraRotateReset : KeyNudge::RotateReset;
    case 1: return camera ? KeyNudge::CameraRotateUp : KeyNudge::RotateUp;
    case 2: return camera ? KeyNudge::CameraRotateDown : KeyNudge::RotateDown;
    case 3: return camera ? KeyNudge::CameraRotateRight : KeyNudge::RotateRight;
    case 4: return camera ? KeyNudge::CameraRotateLeft : KeyNudge::RotateLeft;
    default: return std::nullopt;
  }
}

// Numbered like the rotation tags, but without a reset, so 0 gives nullopt here.
std::optional<KeyNudge> MaskNudgeFromTag(int tag) {
  switch (tag) {
    case 1: return KeyNudge::MaskUp;
    case 2: return KeyNudge::MaskDown;
    case 3: return KeyNudge::MaskRight;
    case 4: return KeyNudge::MaskLeft;
    default: return std::nullopt;
  }
}

namespace {

constexpr double kPositionNudge = 4;
constexpr int kRotateNudge = 5;
constexpr int kShadowNudge = 4;
constexpr int kMaskNudge = 5;

void nudgePosition(KeyFrameControls& controls, KeyControl c, double delta, char decimalMark) {
  // An unreadable position counts as 0, so the nudge starts from the centre.
  const double d = readDecimal(controls[c], decimalMark).value_or(0);
  controls[c] = decimalText(d + delta, decimalMark);
}

void nudgeUnit(KeyFrameControls& controls, KeyControl c, int delta) {
  const KeyControlRow& row = keyControlRow(c);
  // An unreadable text starts from the row's own value for it, or from 0 in keeping rows: an empty
  // EditMaskX nudged right gives "55%".
  const int n = SpinEditIntValue(controls[c], row.unreadable.value_or(0), row.minValue, row.maxValue).value_or(0);
  // The sum is not clamped here, so 998 in EditMaskX can show "1003%"; StoreKeyControl brings it
  // back to 999.
  controls[c] = withUnit(n + delta, row.unit);
}

}  // namespace

// Changes the controls and no key-frame value; the move reaches the key frame when
// ControlsToKeyFrame finds the texts or numbers changed.
void ApplyKeyNudge(KeyFrameControls& controls, KeyNudge nudge, char decimalMark) {
  using N = KeyNudge;
  // The range tests rest on the order of KeyNudge: the camera's position nudges, its rotation
  // nudges and the shadow nudges must each stay together between the names used as bounds.
  const bool camera = nudge >= N::CameraPosUp && nudge <= N::CameraPosCentre;
  const KeyControl x = camera ? C::EditPosCameraX : C::EditPosLayerX;
  const KeyControl y = camera ? C::EditPosCameraY : C::EditPosLayerY;
  const bool cameraRotate = nudge >= N::CameraRotateUp && nudge <= N::CameraRotateReset;
  const KeyControl ry = cameraRotate ? C::EditCameraRotateY : C::EditRotateY;
  const KeyControl rz = cameraRotate ? C::EditCameraRotateZ : C::EditRotateZ;
  switch (nudge) {
    // Up is negative in the position, shadow and mask nudges.
    case N::PosUp: case N::CameraPosUp: nudgePosition(controls, y, -kPositionNudge, decimalMark); break;
    case N::PosDown: case N::CameraPosDown: nudgePosition(controls, y, kPositionNudge, decimalMark); break;
    case N::PosLeft: case N::CameraPosLeft: nudgePosition(controls, x, -kPositionNudge, decimalMark); break;
    case N::PosRight: case N::CameraPosRight: nudgePosition(controls, x, kPositionNudge, decimalMark); break;
    case N::PosCentre: case N::CameraPosCentre:
      controls[x] = decimalText(0, decimalMark);
      controls[y] = decimalText(0, decimalMark);
      break;
    // The OYZ edits show the angle negated, so going up from 0 shows 5 degrees and stores -5.
    case N::RotateUp: case N::CameraRotateUp: nudgeUnit(controls, ry, kRotateNudge); break;
    case N::RotateDown: case N::CameraRotateDown: nudgeUnit(controls, ry, -kRotateNudge); break;
    case N::RotateRight: case N::CameraRotateRight: nudgeUnit(controls, rz, -kRotateNudge); break;
    case N::RotateLeft: case N::CameraRotateLeft: nudgeUnit(controls, rz, kRotateNudge); break;
    // Resets the two tilts and leaves the rotation in EditRotate or EditCameraRotate as it is.
    case N::RotateReset: case N::CameraRotateReset:
      controls[ry] = withUnit(0, kUnitDegree);
      controls[rz] = withUnit(0, kUnitDegree);
      break;
    // The number is what gets stored for a shadow button, so the nudge works on it and not on the
    // text.
    case N::ShadowUp: controls.number[at(C::ShadowVecY)] -= kShadowNudge; break;
    case N::ShadowDown: controls.number[at(C::ShadowVecY)] += kShadowNudge; break;
    case N::ShadowLeft: controls.number[at(C::ShadowVecX)] -= kShadowNudge; break;
    case N::ShadowRight: controls.number[at(C::ShadowVecX)] += kShadowNudge; break;
    case N::MaskUp: nudgeUnit(controls, C::EditMaskY, -kMaskNudge); break;
    case N::MaskDown: nudgeUnit(controls, C::EditMaskY, kMaskNudge); break;
    case N::MaskRight: nudgeUnit(controls, C::EditMaskX, kMaskNudge); break;
    case N::MaskLeft: nudgeUnit(controls, C::EditMaskX, -kMaskNudge); break;
  }
  // Brings the texts into line with the numbers just changed; both are written, though one nudge
  // moves one of them.
  if (nudge >= N::ShadowUp && nudge <= N::ShadowRight) {
    controls[C::ShadowVecY] = std::to_string(controls.number[at(C::ShadowVecY)]);
    controls[C::ShadowVecX] = std::to_string(controls.number[at(C::ShadowVecX)]);
  }
}

}  // namespace zt::app::editor
