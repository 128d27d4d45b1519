#pragma once
// The rules of the statistics page without its widgets: the digit groups of
// its counts and the filter over its rows.
//
// The filter (StartSearch) looks at the rows as the main grid shows them:
// the title, the "Просмотры" cell and the upload date. Its five inputs are
// the title text, the minimum and maximum view texts and the two dates
// (none when an edit is empty). It runs in stages:
//   title: when the title without blanks is not empty, the rows whose
//     title contains it, both upper-cased by Unicode rules (T);
//   views: when a view text is given, Min and Max are its numbers (-1 when
//     empty or not a number). Over T when T has rows, a row passes when
//     (Min < 0 or views > Min) and (Max < 0 or views < Max), a view cell
//     that is no number counting as 0; else over every row, when its view
//     cell is a number >= 0 and (Min < 0 or views >= Min) and (Max < 0 or
//     views <= Max) (V). With both view texts empty and V empty, V := T;
//   dates: when a date is given, over V when V has rows, a row passes when
//     its date is after the start and before the end (each when given);
//     else over every row, when start <= date <= end (D).
// The result: with a date given, D, but nothing when the title or a view
// text was given and its stage found nothing; else V when no view text was
// given, or when its stage found rows and the title (if given) did too;
// else nothing. With all five inputs empty the filter is reset instead.

#include <QDate>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::app {

// A count as the grids show it: "0" for an empty text, up to three
// characters as they are, longer texts with a blank between groups of
// three counted from the right ("1234567" gives "1 234 567").
std::string DigitGroups(std::string_view text);

struct AnaliticsRow {
  std::string title;               // as the grid shows it
  std::string views;               // the "Просмотры" cell, with its digit groups
  std::optional<QDate> uploaded;   // the "Загружено" cell's date
};

struct AnaliticsFilter {
  std::string title;
  std::string minViews;
  std::string maxViews;
  std::optional<QDate> start;
  std::optional<QDate> end;
  bool empty() const;
};

struct AnaliticsSearchResult {
  bool reset = false;     // every input was empty: the filter is reset
  std::vector<int> rows;  // the rows found, in grid order
};

AnaliticsSearchResult StartSearch(const std::vector<AnaliticsRow>& rows, const AnaliticsFilter& filter);

// A view text's number: the whole text without blanks as a decimal
// (64 bits), nothing when it is not one.
std::optional<long long> ViewNumber(std::string_view text);

}  // namespace zt::app
