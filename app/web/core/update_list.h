#pragma once
// The update list of the product's web site and what it tells.
//
// The list is UTF-16 little-endian text behind the byte-order mark FF FE.
// Its lines: 1 the newest version ("1.25", "." as the decimal mark), 2 its
// release date (not shown), 3 to 7 up to five change notes; later lines are
// ignored. A body without the mark is no update list (an HTML page of a
// proxy or a portal answers 200 too), and a check that got one failed.
//
// A list tells of a newer version when it has at least 3 lines, its line 1
// (without the blanks around it) is not the program's version, and that
// line is greater than the program's version as single-precision numbers,
// where a line that is not a number counts as 99.99.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::app::web {

inline constexpr int kUpdateListMinLines = 3;
inline constexpr int kMaxUpdateNotes = 5;
inline constexpr float kUnknownVersionNumber = 99.99f;

// The lines of a body: after the two bytes FF FE every pair of bytes is one
// UTF-16 code unit, low byte first (a last odd byte is dropped, an unpaired
// surrogate becomes U+FFFD), and the text is split at CR LF, CR and LF (a
// break at the very end ends the last line). Nothing for a body that does
// not start with FF FE.
std::optional<std::vector<std::string>> DecodeUpdateList(std::string_view body);

// A version's number: the text with "." as the decimal mark (blanks around
// it allowed), 99.99 when it is not a number.
float VersionNumber(std::string_view text);

enum class UpdateOutcome {
  CheckFailed,   // no list came
  UpToDate,      // the list names no newer version
  NewerVersion,  // it does
};

struct UpdateVerdict {
  UpdateOutcome outcome = UpdateOutcome::CheckFailed;
  std::string version;             // line 1 as it is, for a newer version
  std::vector<std::string> notes;  // lines 3 to 7, as far as present, for a newer version
};

// What the lines of a list tell against the program's version.
UpdateVerdict JudgeUpdateList(const std::vector<std::string>& lines, std::string_view programVersion);

}  // namespace zt::app::web
