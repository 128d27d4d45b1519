/*
 * Judges a typed name and words the refusal. ItemNameRefusal chains the two steps: CheckItemName
 * picks the problem, and ItemNameMessage turns it into text for a style or a template. An empty
 * string means that the name passed. Nothing here keeps state.
 */
#include "app/content/item_names.h"

#include <algorithm>

namespace zt::app {

namespace {

constexpr char kInvalidTemplateName[] = "Недопустимое имя шаблона.";
constexpr char kInvalidStyleName[] = "Недопустимое имя стиля.";
constexpr char kTemplateCharacters[] = "Имя шаблона не должно содержать следующих знаков:";
constexpr char kStyleCharacters[] = "Имя стиля не должно содержать следующих знаков:";
// The characters as the message lists them.
constexpr char kCharacterList[] = "\\ / : * ? \" > < | '";

bool isControl(char c) {
  // Where char is signed, the bytes of a UTF-8 Cyrillic letter are negative and would count as
  // below 0x20 without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

ItemNameProblem CheckItemName(std::string_view name) {
  const bool dotsOrBlanks = std::all_of(name.begin(), name.end(), [](char c) { return c == '.' || c == ' '; });
  // all_of is true for an empty name, so dotsOrBlanks must be tested before name.front(), which
  // needs at least one character.
  if (dotsOrBlanks || name.front() == '.' || std::any_of(name.begin(), name.end(), isControl)) {
    return ItemNameProblem::Invalid;
  }
  if (name.find_first_of(kItemNameForbiddenCharacters) != std::string_view::npos) {
    return ItemNameProblem::ForbiddenCharacter;
  }
  return ItemNameProblem::None;
}

std::string ItemNameMessage(ItemNameProblem problem, ItemNameKind kind) {
  const bool style = kind == ItemNameKind::Style;
  switch (problem) {
    case ItemNameProblem::None: return {};
    case ItemNameProblem::Invalid: return style ? kInvalidStyleName : kInvalidTemplateName;
    case ItemNameProblem::ForbiddenCharacter:
      return std::string(style ? kStyleCharacters : kTemplateCharacters) + "\n" + kCharacterList;
  }
  return {};
}

std::string ItemNameRefusal(std::string_view name, ItemNameKind kind) {
  return ItemNameMessage(CheckItemName(name), kind);
}

}  // namespace zt::app
