#pragma once
// Texts of the timeline's in-place duration editor: how a duration is shown,
// which typed characters it takes, and how its text reads back, all with the
// user's decimal mark.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt::controls {

// The duration editor's limits, in seconds.
inline constexpr float kEditorMaxSeconds = 999;
inline constexpr float kSlideMinSeconds = 1;
inline constexpr float kEffectMinSeconds = 0.3f;
inline constexpr int kEditorMaxLength = 5;
inline constexpr int kEditorMinWidth = 52;  // px; narrower slide boxes widen

// Milliseconds as seconds with 4 significant digits, 2 decimals unless the
// value is a whole tenth, then 1, written with `decimalMark` (4000 -> "4,0").
std::string editorDurationText(std::int64_t milliseconds, char decimalMark);

// A typed character as the editor takes it: digits and backspace pass, "," and
// "." become the decimal mark, anything else gives 0 (discarded).
char filterEditorChar(char typed, char decimalMark);

// The text as a number: blanks around it, an optional sign, digits with at
// most one decimal mark (either "," or "." is read as the mark); nothing when
// it is not such a number.
std::optional<float> readEditorNumber(std::string_view text, char decimalMark);

}  // namespace zt::controls
