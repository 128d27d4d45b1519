/*
 * Converts between durations and the text of an edit field, and filters the characters typed into
 * it; the mark passed in is used for display, while reading takes a comma or a dot as well.
 */
#include "controls/widgets/duration_editor_text.h"

#include <charconv>

#include "controls/widgets/storyboard_geometry.h"

namespace zt::controls {

std::string editorDurationText(std::int64_t milliseconds, char decimalMark) {
  std::string text = durationText(milliseconds);
  for (char& c : text) {
    if (c == '.') c = decimalMark;
  }
  return text;
}

char filterEditorChar(char typed, char decimalMark) {
  if (typed == '\b' || (typed >= '0' && typed <= '9')) return typed;
  if (typed == ',' || typed == '.') return decimalMark;
  return 0;
}

std::optional<float> readEditorNumber(std::string_view text, char decimalMark) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string plain;
  bool mark = false, digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '-' || c == '+') && i == 0) {
      // A plus is dropped because from_chars does not take one.
      if (c == '-') plain += c;
    } else if (c >= '0' && c <= '9') {
      plain += c;
      digit = true;
    } else if ((c == decimalMark || c == ',' || c == '.') && !mark) {
      // from_chars expects a dot whatever the locale: "-,5" becomes "-.5" and reads as -0.5.
      plain += '.';
      mark = true;
    } else {
      return std::nullopt;
    }
  }
  // Refuses empty text and a lone sign or mark.
  if (!digit) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A value beyond float's range ends here.
  if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

}  // namespace zt::controls
