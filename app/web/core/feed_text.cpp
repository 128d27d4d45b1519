/*
 * Cuts values out of feed text and links and turns them into checked ids, dates and numbers.
 * Failures are reported through the return value: an empty text, a zero number, or for dates
 * either today or the zero date. ExtractYouTubeId finds a candidate by position and leaves the
 * decision to IsValidYouTubeId.
 */
#include "app/web/core/feed_text.h"

#include <limits>

#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
#include "foundation/utf16.h"

namespace zt::app::web {
namespace {

bool isIdCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Two to four digits as a number; -1 for anything else.
int digitsValue(std::string_view digits) {
  // Refusing empty text matters for "2013-05-": its day part is empty, gives -1, and ParseFeedDate
  // falls back to today.
  if (digits.empty()) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// The result points into the caller's text and must not outlive it; TextBetween copies for callers
// that keep the value.
std::string_view TextBetweenView(std::string_view start, std::string_view text, std::string_view end) {
  if (start.empty() || text.empty() || end.empty()) return {};
  const std::size_t at = text.find(start);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at + start.size());
  const std::size_t stop = rest.find(end);
  if (stop == std::string_view::npos) return {};
  return rest.substr(0, stop);
}

std::string TextBetween(std::string_view start, std::string_view text, std::string_view end) {
  return std::string(TextBetweenView(start, text, end));
}

std::string StreamToUTF8Text(std::string_view bytes) { return utf16ToUtf8(utf8ToUtf16(bytes)); }

std::string RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

bool IsValidYouTubeId(std::string_view id) {
  if (id.size() != kVideoIdLength) return false;
  for (char c : id) {
    if (!isIdCharacter(c)) return false;
  }
  return true;
}

std::string ExtractYouTubeId(std::string_view link, std::string_view shortLinkHost) {
  std::string_view id;
  // The first "v=" decides alone: when what follows is no valid id, the short-link form is not
  // tried. A "v=" at the very end gives an empty candidate.
  if (const std::size_t v = link.find("v="); v != std::string_view::npos) {
    id = link.substr(v + 2, kVideoIdLength);
  } else if (!shortLinkHost.empty() && link.find(shortLinkHost) != std::string_view::npos) {
    const std::size_t slash = link.rfind('/');
    if (slash != std::string_view::npos) id = link.substr(slash + 1, kVideoIdLength);
  }
  return IsValidYouTubeId(id) ? std::string(id) : std::string();
}

TDateTime ParseFeedDate(std::string_view text, const TDateTime& today) {
  const TDateTime date{today.Year, today.Month, today.Day};
  if (TrimText(text).empty()) return date;
  const std::string_view head = text.substr(0, 10);
  // The length test comes first, because it makes indexes 4 and 7 valid to read.
  if (head.size() < 8 || head[4] != '-' || head[7] != '-') return TDateTime{};
  const int year = digitsValue(head.substr(0, 4));
  const int month = digitsValue(head.substr(5, 2));
  const int day = digitsValue(head.substr(8, 2));
  if (year < 0 || month < 0 || day < 0 || !IsValidDate(year, month, day)) return date;
  return TDateTime{year, month, day};
}

int FeedNumber(std::string_view text) {
  const std::optional<std::int64_t> value = parseInteger(text);
  // The range is tested on the 64-bit value, before the cast could change it: 3000000000 gives 0.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(*value);
}

}  // namespace zt::app::web
