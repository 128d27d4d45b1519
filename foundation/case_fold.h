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

// The reverse: the capitals that folding knows made small letters, every
// other byte kept (the texture manager keeps its paths this way).
std::string LowerCase(std::string_view text);

// Names of the program's own files and elements are plain ASCII: compare
// them ignoring the case of A..Z alone, without making copies.
constexpr bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// An order that ignores letter case; names that differ only in case are
// ordered by their bytes, so the order is total.
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zt
