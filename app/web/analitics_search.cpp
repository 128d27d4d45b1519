/*
 * Filters the statistics grid's rows by title, views and upload date, and turns counts into
 * grouped text and back. StartSearch narrows in three stages, each taking the previous stage's row
 * indexes, or all rows when that stage left none. Flags taken along the way let the end tell "not
 * asked" from "asked but nothing found". ViewNumber undoes the grouping of DigitGroups, so view
 * cells and typed limits compare as numbers.
 */
#include "app/web/analitics_search.h"

#include <QString>

#include <charconv>

#include "app/web/core/feed_text.h"

namespace zt::app {
namespace {

QString upper(const std::string& text) { return QString::fromStdString(text).toUpper(); }

}  // namespace

std::string DigitGroups(std::string_view text) {
  if (text.empty()) return "0";
  if (text.size() <= 3) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 3);
  // The leading group takes the remainder: 7 characters give head 1, so blanks fall before indexes
  // 1 and 4. With 6 characters head is 0, and the i > 0 test prevents a leading blank.
  const std::size_t head = text.size() % 3;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && i >= head && (i - head) % 3 == 0) out += ' ';
    out += text[i];
  }
  return out;
}

std::optional<long long> ViewNumber(std::string_view text) {
  const std::string bare = web::RemoveSpaces(text);
  if (bare.empty()) return std::nullopt;
  long long value = 0;
  const char* first = bare.data();
  const char* last = first + bare.size();
  // from_chars accepts a minus but not a plus, so a plus is skipped by hand.
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

bool AnaliticsFilter::empty() const {
  return title.empty() && minViews.empty() && maxViews.empty() && !start && !end;
}

AnaliticsSearchResult StartSearch(const std::vector<AnaliticsRow>& rows, const AnaliticsFilter& filter) {
  AnaliticsSearchResult result;
  if (filter.empty()) {
    result.reset = true;
    return result;
  }
  const int count = static_cast<int>(rows.size());
  // A title of blanks alone passes filter.empty() yet runs no title stage; if nothing else is
  // given, the result is no rows and no reset.
  const bool titleGiven = !web::RemoveSpaces(filter.title).empty();
  const bool viewsGiven = !filter.minViews.empty() || !filter.maxViews.empty();
  const bool datesGiven = filter.start.has_value() || filter.end.has_value();

  // Title.
  std::vector<int> T;
  if (titleGiven) {
    const QString wanted = upper(filter.title);
    for (int i = 0; i < count; ++i) {
      if (upper(rows[std::size_t(i)].title).contains(wanted)) T.push_back(i);
    }
  }
  const bool t = !T.empty();

  // Views.
  std::vector<int> V;
  if (viewsGiven) {
    const long long Min = ViewNumber(filter.minViews).value_or(-1);
    const long long Max = ViewNumber(filter.maxViews).value_or(-1);
    if (t) {
      for (const int i : T) {
        const long long views = ViewNumber(rows[std::size_t(i)].views).value_or(0);
        if ((Min < 0 || views > Min) && (Max < 0 || views < Max)) V.push_back(i);
      }
    } else {
      for (int i = 0; i < count; ++i) {
        const std::optional<long long> views = ViewNumber(rows[std::size_t(i)].views);
        if (views && *views >= 0 && (Min < 0 || *views >= Min) && (Max < 0 || *views <= Max)) V.push_back(i);
      }
    }
  }
  // Taken before V may be filled from T, so v speaks for the view stage alone.
  const bool v = !V.empty();
  if (!viewsGiven && V.empty()) V = T;

  // Dates.
  std::vector<int> D;
  if (datesGiven) {
    const auto passes = [&](int i, bool strict) {
      const std::optional<QDate>& date = rows[std::size_t(i)].uploaded;
      if (!date || !date->isValid()) return false;
      if (filter.start && (strict ? !(*date > *filter.start) : *date < *filter.start)) return false;
      if (filter.end && (strict ? !(*date < *filter.end) : *date > *filter.end)) return false;
      return true;
    };
    if (!V.empty()) {
      for (const int i : V) {
        if (passes(i, true)) D.push_back(i);
      }
    } else {
      for (int i = 0; i < count; ++i) {
        if (passes(i, false)) D.push_back(i);
      }
    }
  }

  if (datesGiven) {
    // An empty V sent the date stage over all rows; after a failed title or view stage those
    // matches must not be shown.
    if ((titleGiven && !t) || (viewsGiven && !v)) return result;
    result.rows = std::move(D);
  } else if (!viewsGiven) {
    result.rows = std::move(V);
  } else if (v && (!titleGiven || t)) {
    result.rows = std::move(V);
  }
  return result;
}

}  // namespace zt::app
