#pragma once
// The one check of a name the user types for something the program keeps
// in a folder of its own: a slide template ("Templates/Slides/<name>/") or a
// style ("Templates/Styles/<name>/"). It runs before anything touches the
// disk, so that no name reaches outside those folders or makes a hidden
// one: ".", "..", names made only of dots or blanks (the empty name among
// them), names that begin with a dot and names holding a control character
// or NUL are invalid; names holding one of the ten characters a file name
// may not hold on the systems the documents travel to are refused with the
// list of those characters.

#include <string>
#include <string_view>

namespace zt::app {

enum class ItemNameKind { Template, Style };

enum class ItemNameProblem {
  None,
  Invalid,             // ".", "..", dots or blanks only, a leading dot, control characters
  ForbiddenCharacter,  // one of kItemNameForbiddenCharacters
};

// The ten characters no template or style name may hold.
inline constexpr std::string_view kItemNameForbiddenCharacters = "?*\\/|:\"><'";

ItemNameProblem CheckItemName(std::string_view name);

// What the user is told about the problem (empty for None).
std::string ItemNameMessage(ItemNameProblem problem, ItemNameKind kind);

// The message for the name, empty when the name may be used.
std::string ItemNameRefusal(std::string_view name, ItemNameKind kind);

}  // namespace zt::app
