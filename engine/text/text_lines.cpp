/*
 * Both functions are plain scans that build new strings from a view they leave unchanged.
 */
#include "engine/text/text_lines.h"

namespace zt::engine {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", and an empty text gives no lines.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') lines.push_back(line);
  return lines;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    // An empty from matches at pos without moving on, so the loop stops and text returns
    // unchanged.
    if (hit == std::string_view::npos || from.empty()) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace zt::engine
