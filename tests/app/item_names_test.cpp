// The name check of templates and styles: what it refuses, with which
// message, for either kind.

#include <gtest/gtest.h>

#include <string>

#include "app/content/item_names.h"

namespace zt::app {
namespace {

// Checks CheckItemName() against a table that pairs each name with the problem expected, then
// checks the Russian message that ItemNameRefusal() builds for such problems. The first test
// settles the classification and the second the wording, which depends on the kind of item.
struct NameCase {
  std::string name;
  ItemNameProblem problem;
};

TEST(ItemNames, RefusesNamesThatWouldLeaveOrHideTheFolderAndTheTenCharacters) {
  using P = ItemNameProblem;
  // Where two rules apply, Invalid wins: "../up" starts with a dot and also has a slash. "x/../.."
  // starts with a letter, so only the slash counts. The name with a zero byte is given its length
  // of 3, as a plain literal would end at "a", which is accepted.
  const NameCase cases[] = {
      {"Новый шаблон", P::None},
      {"a.b", P::None},
      {"trailing.", P::None},
      {" leading blank", P::None},
      {"", P::Invalid},
      {".", P::Invalid},
      {"..", P::Invalid},
      {"...", P::Invalid},
      {"   ", P::Invalid},
      {". .", P::Invalid},
      {".hidden", P::Invalid},
      {"..x", P::Invalid},
      {std::string("a\0b", 3), P::Invalid},
      {"tab\there", P::Invalid},
      {"line\nbreak", P::Invalid},
      {"del\x7f", P::Invalid},
      // A control character counts before a forbidden one.
      {"a/\x01", P::Invalid},
      {"../up", P::Invalid},
      {"a/b", P::ForbiddenCharacter},
      {"a\\b", P::ForbiddenCharacter},
      {"what?", P::ForbiddenCharacter},
      {"star*", P::ForbiddenCharacter},
      {"pipe|", P::ForbiddenCharacter},
      {"c:", P::ForbiddenCharacter},
      {"\"quoted\"", P::ForbiddenCharacter},
      {"<>", P::ForbiddenCharacter},
      {"it's", P::ForbiddenCharacter},
      {"x/../..", P::ForbiddenCharacter},
  };
  for (const NameCase& c : cases) EXPECT_EQ(CheckItemName(c.name), c.problem) << "name \"" << c.name << "\"";
}

TEST(ItemNames, MessagesNameTheKindAndListTheCharactersInOrder) {
  const std::string list = "\n\\ / : * ? \" > < | '";
  EXPECT_EQ(ItemNameRefusal("..", ItemNameKind::Template), "Недопустимое имя шаблона.");
  EXPECT_EQ(ItemNameRefusal("..", ItemNameKind::Style), "Недопустимое имя стиля.");
  EXPECT_EQ(ItemNameRefusal("a/b", ItemNameKind::Template), "Имя шаблона не должно содержать следующих знаков:" + list);
  EXPECT_EQ(ItemNameRefusal("a/b", ItemNameKind::Style), "Имя стиля не должно содержать следующих знаков:" + list);
  // An empty message means that the name is accepted.
  EXPECT_EQ(ItemNameRefusal("Мой стиль", ItemNameKind::Style), "");
}

}  // namespace
}  // namespace zt::app
