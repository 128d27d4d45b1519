#pragma once
// Comparing names ignoring letter case, as the program's block lists and
// folder listings do. Folding maps ASCII, Latin-1 and Cyrillic (U+0400 to
// U+045F) small letters to capitals; every other byte is kept, so invalid
// UTF-8 still compares, byte by byte. Capitals are the target so that the
// order of LessIgnoringCase puts "_" after the letters, as the folder order
// of the program's first home did.

#include <string>
#include <string_view>

namespace zt {

// The text with its small letters made capitals (see above).
std::string FoldCase(std::string_view text);

bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// An order that ignores letter case; names that differ only in case are
// ordered by their bytes, so the order is total.
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zt
