#pragma once
// Splitting a text into lines at CR LF, LF or CR; a line break at the very
// end ends the last line without starting another.

#include <string>
#include <string_view>
#include <vector>

namespace zt::engine {

std::vector<std::string> SplitTextLines(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace zt::engine
