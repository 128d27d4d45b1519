// The statistics page's filter as a pure function over its rows, and the
// digit groups of its counts.

#include "app/web/analitics_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zt::app {
namespace {

// The default date lets the title and view tests leave dates out; a row without a date has to pass
// std::nullopt explicitly.
AnaliticsRow row(std::string title, std::string views, std::optional<QDate> uploaded = QDate(2013, 5, 2)) {
  return {std::move(title), std::move(views), uploaded};
}

// Gives the positions of the matching rows in `rows`, and the comparisons with vectors make their
// order count too. A reset result fails the test here, so an empty list from this helper means
// that the filter ran and matched nothing.
std::vector<int> found(const std::vector<AnaliticsRow>& rows, const AnaliticsFilter& filter) {
  const AnaliticsSearchResult r = StartSearch(rows, filter);
  EXPECT_FALSE(r.reset);
  return r.rows;
}

TEST(AnaliticsDigitGroups, GroupsOfThreeFromTheRight) {
  // An incomplete group stands at the left: seven characters split as 1 + 3 + 3. The letters show
  // that characters are grouped without a check that they are digits, and an empty count is shown
  // as "0".
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"", "0"},        {"7", "7"},          {"123", "123"},         {"1234", "1 234"},
               {"12345", "12 345"}, {"123456", "123 456"}, {"1234567", "1 234 567"}, {"abcdefg", "a bcd efg"}};
  for (const auto& c : cases) EXPECT_EQ(DigitGroups(c.text), c.shown) << c.text;
}

TEST(AnaliticsViewNumber, ReadsGroupedDigitsAndRefusesTheRest) {
  EXPECT_EQ(ViewNumber("1 234 567"), 1234567);
  EXPECT_EQ(ViewNumber("9 000 000 000"), 9000000000LL) << "64 bits";
  EXPECT_EQ(ViewNumber("0"), 0);
  EXPECT_FALSE(ViewNumber(""));
  EXPECT_FALSE(ViewNumber("12a"));
  // A separator with no digit around it has to give no number, not 0.
  EXPECT_FALSE(ViewNumber(" "));
}

TEST(AnaliticsSearch, AllInputsEmptyResetTheFilter) {
  const std::vector<AnaliticsRow> rows = {row("a", "1")};
  // The reset flag tells "no filter given" apart from "nothing matched", which is an empty list
  // without the flag.
  EXPECT_TRUE(StartSearch(rows, {}).reset);
  AnaliticsFilter blanks;
  blanks.title = " ";
  EXPECT_FALSE(StartSearch(rows, blanks).reset) << "a title of blanks is not empty";
}

TEST(AnaliticsSearch, TitlesMatchIgnoringCaseByUnicodeRules) {
  // Case differs in both directions: a lower-case filter meets an upper-case title, then the
  // reverse. Ё lies outside the contiguous А-я range of Unicode, so folding by a fixed offset over
  // that range would miss it.
  const std::vector<AnaliticsRow> rows = {row("Поездка на МОРЕ", "10"), row("Горы зимой", "20"),
                                          row("ёлка и Ёж", "30"), row("Sea trip", "40"),
                                          row("Ελλάδα ταξίδι", "50")};
  AnaliticsFilter f;
  f.title = "море";
  EXPECT_EQ(found(rows, f), std::vector<int>{0});
  f.title = "ЗИМ";
  EXPECT_EQ(found(rows, f), std::vector<int>{1});
  f.title = "ЁЖ";
  EXPECT_EQ(found(rows, f), std::vector<int>{2});
  f.title = "SEA";
  EXPECT_EQ(found(rows, f), std::vector<int>{3});
  f.title = "ΕΛΛΆΔΑ";
  EXPECT_EQ(found(rows, f), std::vector<int>{4}) << "Greek as well as Cyrillic";
  f.title = "река";
  EXPECT_TRUE(found(rows, f).empty());
}

TEST(AnaliticsSearch, AMinimumAloneIsInclusiveAndAfterAMatchingTitleStrict) {
  const std::vector<AnaliticsRow> rows = {row("Море 1", "99"), row("Море 2", "100"), row("Море 3", "101"),
                                          row("Горы", "1 000"), row("Пусто", "нет")};
  AnaliticsFilter f;
  f.minViews = "100";
  // "1 000" is compared as the number 1000, so row 3 passes.
  EXPECT_EQ(found(rows, f), (std::vector<int>{1, 2, 3}));
  f.title = "море";
  // The title keeps rows 0 to 2 with 99, 100 and 101 views; the strict bound then drops 100
  // itself.
  EXPECT_EQ(found(rows, f), std::vector<int>{2});
  // The maximum likewise: inclusive alone, strict after a title.
  AnaliticsFilter m;
  m.maxViews = "100";
  EXPECT_EQ(found(rows, m), (std::vector<int>{0, 1}));
  m.title = "море";
  EXPECT_EQ(found(rows, m), std::vector<int>{0});
  // A title that matches nothing leaves no rows, whatever the views.
  m.title = "река";
  EXPECT_TRUE(found(rows, m).empty());
  // A view text that is no number counts as no bound.
  AnaliticsFilter any;
  any.minViews = "много";
  EXPECT_EQ(found(rows, any), (std::vector<int>{0, 1, 2, 3})) << "a cell that is no number never passes alone";
}

TEST(AnaliticsSearch, DatesAreInclusiveAloneStrictAfterOtherStagesAndAnInvertedRangeFindsNothing) {
  const std::vector<AnaliticsRow> rows = {row("a", "1", QDate(2013, 5, 1)), row("b", "2", QDate(2013, 5, 2)),
                                          row("c", "3", QDate(2013, 5, 3)), row("d", "4", std::nullopt)};
  AnaliticsFilter f;
  f.start = QDate(2013, 5, 2);
  EXPECT_EQ(found(rows, f), (std::vector<int>{1, 2}));
  f.end = QDate(2013, 5, 2);
  // Both bounds on the same day select that day, since each is inclusive here.
  EXPECT_EQ(found(rows, f), std::vector<int>{1});
  AnaliticsFilter inverted;
  inverted.start = QDate(2013, 5, 3);
  inverted.end = QDate(2013, 5, 1);
  EXPECT_TRUE(found(rows, inverted).empty());
  // After a title stage the bounds are strict.
  AnaliticsFilter titled;
  titled.title = "b";
  titled.start = QDate(2013, 5, 2);
  // Row b matches the title, but its date equals the start; a start one day earlier lets it
  // through.
  EXPECT_TRUE(found(rows, titled).empty());
  titled.start = QDate(2013, 5, 1);
  EXPECT_EQ(found(rows, titled), std::vector<int>{1});
  // A title or view stage that found nothing empties the result.
  titled.title = "zzz";
  EXPECT_TRUE(found(rows, titled).empty());
  AnaliticsFilter viewed;
  viewed.minViews = "1000";
  viewed.start = QDate(2013, 1, 1);
  // No row reaches 1000 views, while the start date alone would admit a, b and c: the date stage
  // must not start again from all rows.
  EXPECT_TRUE(found(rows, viewed).empty());
  viewed.minViews = "3";
  EXPECT_EQ(found(rows, viewed), std::vector<int>{2}) << "views >= 3 gives c and d, and d has no date";
}

}  // namespace
}  // namespace zt::app
