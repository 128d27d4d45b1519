#pragma once
// Small text, time and file-name helpers shared by the windows and readers.

#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

// The file name of a path without its folder and without its extension
// ("C:\Docs\Photo.2.jpg" → "Photo.2", "/a/b.bvf" → "b"). Both "\" and "/"
// separate folders. The extension starts at the last "." of the name; a name
// whose only "." is its first character (".config") has none.
std::string FileNameWithoutExt(std::string_view path);

// The text without the blanks and control characters (every byte up to
// " ") at its two ends: "\t 1.25 \r" gives "1.25".
std::string_view TrimText(std::string_view text);

// The decimal text of value with zeros put in front of the digits until the
// text is at least width characters long; a minus sign stays in front of the
// zeros: (7, 3) "007", (1234, 2) "1234", (-5, 3) "-05".
std::string ZeroPad(std::int64_t value, int width);

// A time in milliseconds as "m:ss", with "h:" in front when withHours, ".fff"
// behind when withMs, and two-digit minutes when padMinutes. The minutes are
// those of the hour also when the hours are not shown (3,725,000 → "2:05"):
// callers that show long times ask for the hours. A negative time is the
// text of its magnitude with "-" in front.
std::string MsToTimeText(bool withMs, bool withHours, bool padMinutes, std::int64_t ms);

// Converts 8-bit text in a Windows code page (1251, 866, 1252, 65001 for
// UTF-8, 20866 for KOI8-R, 2859x for ISO-8859-x ...) to UTF-8, up to its first
// NUL. Code page 0 (the system's ANSI code page) is 1251 and 1 (the OEM code
// page) is 866, the code pages of the Russian user interface. Bytes the code
// page does not define become U+FFFD. Empty for an empty text and for a code
// page the system's converter does not know.
std::string AnsiToUnicodeCP(std::string_view text, int codePage);

// True when the path has a folder part and names an existing file (not a
// folder). A stored path with "\" separators is accepted.
bool FileExistsWithFolder(std::string_view path);

// True when the native path names an existing regular file (links followed).
bool IsRegularFile(const std::string& nativePath);

}  // namespace zt
