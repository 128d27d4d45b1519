/*
 * Shortens paths for the music list, converts times to and from the cut popup's edit text, and
 * gives collection pieces their shown names. Path splitting and number reading are helpers of the
 * public functions, which keep no state between calls and get the text width from a callback.
 * Nothing here reports an error: an unusable time part counts as 0 and an unknown name comes back
 * as it is.
 */
#include "app/music/core/music_texts.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "foundation/text_helpers.h"

namespace zt::app {

namespace {

struct PathPart {
  std::string_view text;
  char separator = 0;  // the separator after it (0 for the file name)
};

std::vector<PathPart> splitPath(std::string_view text) {
  std::vector<PathPart> parts;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/' && text[i] != '\\') continue;
    parts.push_back({text.substr(from, i - from), text[i]});
    from = i + 1;
  }
  parts.push_back({text.substr(from), 0});
  return parts;
}

// Parts 0 .. last with their separators, then ".." and the file name.
std::string shortened(const std::vector<PathPart>& parts, int last) {
  std::string out;
  for (int j = 0; j <= last; ++j) {
    out += parts[static_cast<std::size_t>(j)].text;
    out += parts[static_cast<std::size_t>(j)].separator;
  }
  // The last folder's own separator follows the dots, so a path with backslashes keeps them.
  const char separator = parts.size() > 1 ? parts[parts.size() - 2].separator : '/';
  out += "..";
  out += separator;
  out += parts.back().text;
  return out;
}

int part(std::string_view text) {
  // A field typed with its separator early ("1 :5 :30") holds one digit and
  // a blank, which reads as that digit alone.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value < 0 ? 0 : value;
}

}  // namespace

std::string DrawDotedText(std::string_view Text, int width, const TextWidth& measure) {
  const std::vector<PathPart> parts = splitPath(Text);
  const int k = static_cast<int>(parts.size()) - 1;
  // The whole text is returned only when it would fit with the dots added: for "a/b/c.mp3" the
  // measured string is "a/b/../c.mp3", and the next try is "a/../c.mp3".
  if (measure(shortened(parts, k - 1)) <= width) return std::string(Text);
  for (int j = k - 2; j >= 0; --j) {
    std::string candidate = shortened(parts, j);
    if (measure(candidate) <= width) return candidate;
  }
  return ".." + std::string(parts.back().text);
}

std::int64_t TimeTextToMs(std::string_view Text) {
  if (Text.size() != 8) return 0;
  // The positions are fixed: "1 :5 :30" splits into "1 ", "5 " and "30", which makes 3930 seconds
  // or 3930000 ms.
  const std::int64_t hours = part(Text.substr(0, 2));
  const std::int64_t minutes = std::min(part(Text.substr(3, 2)), 59);
  const std::int64_t seconds = std::min(part(Text.substr(6, 2)), 59);
  return (hours * 3600 + minutes * 60 + seconds) * 1000;
}

std::string CutEditText(std::int64_t ms) {
  std::string text = MsToTimeText(false, true, true, ms);
  // A seven-character time gets one blank in front, giving the eight characters that TimeTextToMs
  // insists on.
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text;
}

}  // namespace zt::app

namespace zt::app {

std::string MusicDisplayName(std::string_view baseName) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"Calm", "Спокойная"},          {"Country", "В стиле кантри"},  {"Holiday", "Праздничная"},
      {"Melodic", "Мелодичная"},      {"Romantic", "Романтическая"}, {"Soothing", "Умиротворяющая"},
      {"Triumphant", "Торжественная"},
  };
  for (const auto& [name, shown] : kNames)
    if (name == baseName) return std::string(shown);
  return std::string(baseName);
}

}  // namespace zt::app
