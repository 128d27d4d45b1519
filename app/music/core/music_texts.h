#pragma once
// Texts of the music page without Qt: the shortened path of a music list
// line and the time texts of the cut popup's edits.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zt::app {

// The pixel width of a text in the list's font.
using TextWidth = std::function<int(std::string_view)>;

// The music list gives a line's path this much less than its own width.
inline constexpr int kMusicListPathMargin = 120;

// A path shortened to fit `width` pixels: folders are dropped from the end
// and replaced by "..", keeping the first folder and the file name; ".."
// and the file name when even that is too wide. Both "/" and "\" separate.
std::string DrawDotedText(std::string_view Text, int width, const TextWidth& measure);

// "h:mm:ss" (8 characters, the hour one or two digits, a blank allowed
// before or after a part's digit) to ms. Another length gives 0; a part that is not a number counts
// 0; minutes and seconds above 59 count 59.
std::int64_t TimeTextToMs(std::string_view Text);

// The cut popup's edit text of a time: " h:mm:ss" (a leading blank for a
// one-digit hour), always 8 characters below 100 hours.
std::string CutEditText(std::int64_t ms);

}  // namespace zt::app

namespace zt::app {

// A music collection file's name as the picker shows it: the name without
// its extension, the seven pieces of the program's collection (by their
// exact names) in Russian.
std::string MusicDisplayName(std::string_view baseName);

}  // namespace zt::app
