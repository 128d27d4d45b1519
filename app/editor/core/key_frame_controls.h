#pragma once
// The animation page's controls and the key frame they show, as one table:
// for every control the key-frame value it edits, its range, its unit, the
// number it reads when its text is not a number, how a stored value is shown
// and how a typed number is stored. Around the table: the tidying of the
// unit edits' text, their spin arrows and key filter, and the nudge buttons.
//
// Everything here is pure. The page keeps its widgets and hands their texts
// to ControlsToKeyFrame; KeyFrameToControls gives the texts (and track-bar
// positions) back. Both run on the UI thread; the caller holds the show's
// lock while a key frame of the show is written.
//
// Units: the integer edits show their number followed by "%" or "°" (the
// degree sign is two bytes of UTF-8); the two position edits show a number
// with two decimals and the user's decimal mark; track bars and the shadow
// buttons' tags are whole numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/animation/key_frames.h"

namespace zt::app::editor {

// The controls of the animation page and of the camera page that show a
// key-frame value. The order is the table's.
enum class KeyControl : std::uint8_t {
  EditPosLayerX,
  EditPosLayerY,
  EditAlpha,
  EditRotate,
  EditRotateY,
  EditRotateZ,
  EditScaleX,
  EditScaleY,
  EditAlphaShadow,       // with the check box "Тень"
  EditSoftShadow,
  ShadowVecY,            // the Tag of the shadow's up button
  ShadowVecX,            // the Tag of the shadow's left button
  EditSizeBorder,        // layers that are not 3D text
  TrackBar3dTextBorder,  // the contour width of 3D text
  EditMaskX,
  EditMaskY,
  EditMaskW,
  EditMaskH,
  Edit3dTextFormValue1,  // the bending strength (FormValue2)
  TrackBar3dTextWaves,   // "Кол-во волн:" (FormValue1)
  Edit3dTextLight1,
  Edit3dTextLight2,
  EditCameraRotate,
  EditCameraRotateY,
  EditCameraRotateZ,
  EditPosCameraX,
  EditPosCameraY,
  EditCameraScaleZ,
  Count,
};

inline constexpr std::size_t kKeyControlCount = static_cast<std::size_t>(KeyControl::Count);

// What kind of widget shows the value.
enum class KeyControlForm : std::uint8_t {
  UnitEdit,     // an integer edit with a unit character (TsQmSpinEdit)
  DecimalEdit,  // a two-decimal position edit (TsQmDecimalSpinEdit)
  TrackBar,     // a track bar alone
  ButtonTag,    // the Tag of a button
};

inline constexpr std::string_view kUnitPercent = "%";
inline constexpr std::string_view kUnitDegree = "\u00b0";

// One row of the table.
struct KeyControlRow {
  KeyControl control;
  std::string_view objectName;  // the widget's objectName
  KeyControlForm form;
  engine::TKeyFrameValues value;
  // The edit's MinValue..MaxValue; equal bounds mean unbounded.
  int minValue;
  int maxValue;
  std::string_view unit;  // "%", "°" or empty
  // The number an unreadable text reads as; none: the stored value stays.
  std::optional<int> unreadable;
  // A companion track bar's range (both 0: none). The edit shows the track
  // bar's position, so a shown number is limited to it.
  int trackMin;
  int trackMax;
  // The down arrow may go below 0 (degree edits and the camera zoom).
  bool downBelowZero;
  // The control's number -> the stored value, and the stored value -> the
  // number shown (before rounding).
  double (*store)(double number);
  double (*show)(double value);
};

// The table, indexed by KeyControl.
const std::array<KeyControlRow, kKeyControlCount>& keyControlTable();
const KeyControlRow& keyControlRow(KeyControl control);
// The row of the widget called objectName; null for other names.
const KeyControlRow* keyControlRowByName(std::string_view objectName);

// What a control shows: its text (number and unit, or two decimals) and the
// whole number (a track bar's position, a button's tag, the edit's number).
struct KeyControlShown {
  std::string text;
  int number = 0;
};

// The control showing `values` (decimalMark for the position edits).
KeyControlShown ShowKeyControl(KeyControl control, const engine::TKeyFrameValueArray& values, char decimalMark = '.');

// The value to store for the control's text: the integer edits read it as
// SpinEditIntValue does, a position edit reads either decimal mark, a track
// bar or tag reads its whole number. `stored` is the key frame's value now;
// it comes back for a text that does not read where the row keeps it.
double StoreKeyControl(KeyControl control, std::string_view text, double stored, char decimalMark = '.');
// The value to store for a track bar's position or a button's tag.
double StoreKeyControlNumber(KeyControl control, int number);

// The integer of a unit edit's text: a last character that is not a digit
// (the unit, one UTF-8 character) is dropped and the rest read as a decimal
// integer; `unreadable` when that fails; clamped to minValue..maxValue when
// the two differ. None for unreadable text when `unreadable` is none.
std::optional<int> SpinEditIntValue(std::string_view text, std::optional<int> unreadable, int minValue, int maxValue);

// The shadow and contour colours: three values 0..1 <-> bytes.
struct KeyColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const KeyColour&, const KeyColour&) = default;
};
KeyColour ShowKeyColour(const engine::TKeyFrameValueArray& values, engine::TKeyFrameValues first);
void StoreKeyColour(engine::TKeyFrameValueArray& values, engine::TKeyFrameValues first, KeyColour colour);

// The whole page as texts: what KeyFrameToControls fills and
// ControlsToKeyFrame reads.
struct KeyFrameControls {
  std::array<std::string, kKeyControlCount> text;
  // Track positions and tags; ControlsToKeyFrame reads the track-bar and
  // tag rows from here and every edit row from its text.
  std::array<int, kKeyControlCount> number{};
  bool shadowChecked = false;                  // "Тень"
  KeyColour shadowColour;
  KeyColour conturColour;

  std::string& operator[](KeyControl c) { return text[static_cast<std::size_t>(c)]; }
  const std::string& operator[](KeyControl c) const { return text[static_cast<std::size_t>(c)]; }
};

// Which rows ControlsToKeyFrame writes, by the layer's kind.
struct KeyFrameWriteKind {
  bool text3D = false;  // FormValue2, FormValue1, the light angles; the contour from its track bar
  bool camera = false;  // the camera controls override the layer controls' angles and position
};

KeyFrameControls KeyFrameToControls(const engine::TKeyFrameValueArray& values, char decimalMark = '.');
// Writes the controls into `values` in the page's order: TranslateX,
// TranslateY, Alpha, the three angles, the scales, ShadowColorW (0 when
// "Тень" is off), ShadowContur, the shadow offsets, Border, the mask values,
// the shadow colour, the 3D text values for 3D text, the contour colour, and
// for the camera its own six values last.
//
// Only the controls that differ from what `values` show now are written: a
// control the user left alone keeps its stored value exactly (the texts
// round, so writing them all back would wear the values down, and a value
// beyond its track bar's range would come back limited).
void ControlsToKeyFrame(const KeyFrameControls& controls, KeyFrameWriteKind kind, engine::TKeyFrameValueArray& values,
                        char decimalMark = '.');

// Tidying a unit edit's text while the user types: every "°", "%" and blank
// removed; none when nothing or only "-" is left (the user is still typing);
// otherwise the integer read from it (-1 when unreadable) followed by the
// unit, with the caret (in characters) before the unit.
struct TidiedText {
  std::string text;
  int caret = 0;
};
std::optional<TidiedText> TidyUnitEditText(std::string_view text, std::string_view unit);

// The text after a spin arrow (direction +1 up, -1 down) of a unit edit.
std::string UnitEditStep(const KeyControlRow& row, std::string_view text, int direction);
// Whether a unit edit takes a typed character: digits, backspace '\b',
// Ctrl+C, Ctrl+V and Ctrl+X (as the control characters 3, 22 and 24), and
// "-" only when MinValue is below 0 or the bounds are equal.
bool UnitEditAcceptsKey(const KeyControlRow& row, char32_t key);

// A unit edit's text for a number: what a companion track bar copies into
// its edit ("80%", "-15°").
std::string UnitEditText(const KeyControlRow& row, int number);

// The camera page's track bars beside EditCameraRotate and EditCameraScaleZ
// (the edits themselves reach further).
inline constexpr int kCameraRotateTrackMin = -180;
inline constexpr int kCameraRotateTrackMax = 180;
inline constexpr int kCameraZoomTrackMin = -100;
inline constexpr int kCameraZoomTrackMax = 100;

// The range of the track bar that shows a control (beside its edit, or
// alone for the wave count); none for controls without one. The 3D text's
// contour width is the 3D text page's own track bar and has none here.
struct KeyTrackRange {
  int min = 0;
  int max = 0;
  friend bool operator==(const KeyTrackRange&, const KeyTrackRange&) = default;
};
std::optional<KeyTrackRange> KeyControlTrackRange(KeyControl control);
// Whether a track bar copies its position into its edit also while the page
// is being filled (the camera's two: the camera reset moves them so).
bool KeyTrackCopiesWhileFilling(KeyControl control);

// "Тень" checked or unchecked writes "80%" or "0%" into EditAlphaShadow.
std::string ShadowCheckText(bool checked);

// The nudge buttons. Each changes the texts (or tags) of its controls; the
// page then runs its usual change path.
enum class KeyNudge : std::uint8_t {
  PosUp, PosDown, PosLeft, PosRight, PosCentre,
  CameraPosUp, CameraPosDown, CameraPosLeft, CameraPosRight, CameraPosCentre,
  RotateUp, RotateDown, RotateRight, RotateLeft, RotateReset,
  CameraRotateUp, CameraRotateDown, CameraRotateRight, CameraRotateLeft, CameraRotateReset,
  ShadowUp, ShadowDown, ShadowLeft, ShadowRight,
  MaskUp, MaskDown, MaskRight, MaskLeft,
};
// The 3D rotation buttons carry Tags 1 (up), 2 (down), 3 (right), 4 (left)
// and 0 (reset); the mask buttons Tags 1 (up), 2 (down), 3 (right), 4 (left).
std::optional<KeyNudge> RotateNudgeFromTag(int tag, bool camera);
std::optional<KeyNudge> MaskNudgeFromTag(int tag);
void ApplyKeyNudge(KeyFrameControls& controls, KeyNudge nudge, char decimalMark = '.');

}  // namespace zt::app::editor
