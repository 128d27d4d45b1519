/*
 * Decodes the downloaded list into lines and judges whether its first line names a newer version.
 * Blank lines are kept, because JudgeUpdateList finds the version and the notes by position.
 */
#include "app/web/core/update_list.h"

#include <algorithm>

#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
#include "foundation/utf16.h"

namespace zt::app::web {

std::optional<std::vector<std::string>> DecodeUpdateList(std::string_view body) {
  // The casts matter where char is signed: there the byte FF would compare as -1 and never match.
  if (body.size() < 2 || static_cast<unsigned char>(body[0]) != 0xFF || static_cast<unsigned char>(body[1]) != 0xFE) {
    return std::nullopt;
  }
  body.remove_prefix(2);
  const std::size_t even = body.size() & ~std::size_t(1);
  const std::string text =
      utf16ToUtf8(utf16FromBytes(reinterpret_cast<const std::uint8_t*>(body.data()), even, false));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text, start, i - start);
    // Skips the LF of a CR LF pair, which would otherwise add an empty line and shift the later
    // ones.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

float VersionNumber(std::string_view text) {
  const std::optional<double> value = parseDecimal(text, '.');
  return value ? static_cast<float>(*value) : kUnknownVersionNumber;
}

UpdateVerdict JudgeUpdateList(const std::vector<std::string>& lines, std::string_view programVersion) {
  UpdateVerdict verdict;
  verdict.outcome = UpdateOutcome::UpToDate;
  if (lines.size() < std::size_t(kUpdateListMinLines) || TrimText(lines[0]) == programVersion) return verdict;
  // Compared as decimals, so "1.3" is newer than "1.25".
  if (VersionNumber(programVersion) >= VersionNumber(lines[0])) return verdict;
  verdict.outcome = UpdateOutcome::NewerVersion;
  verdict.version = lines[0];
  // Three lines give last 3 and one note; ten give last 7 and five notes.
  const std::size_t last = std::min(lines.size(), std::size_t(2 + kMaxUpdateNotes));
  verdict.notes.assign(lines.begin() + 2, lines.begin() + static_cast<std::ptrdiff_t>(last));
  return verdict;
}

}  // namespace zt::app::web
