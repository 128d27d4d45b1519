#pragma once
// Text helpers of the video statistics: values cut out of a feed's text by
// fixed markers, the bytes of a download as text, a video's id from a
// pasted link, and a feed's date.
//
// A video id is exactly 11 characters of A-Z, a-z, 0-9, "_" and "-"; no
// other text is ever taken for one, since ids go into web addresses.

#include <string>
#include <string_view>

#include "foundation/project_file.h"

namespace zt::app::web {

inline constexpr std::size_t kVideoIdLength = 11;

// The rest of `text` after the first `start` up to (not including) the
// first `end` in that rest; empty when any of the three is empty or a
// marker is missing. Letter case counts.
std::string TextBetween(std::string_view start, std::string_view text, std::string_view end);
// The same without a copy: a view into `text`.
std::string_view TextBetweenView(std::string_view start, std::string_view text, std::string_view end);

// The bytes as UTF-8 text; every ill-formed sequence becomes U+FFFD.
std::string StreamToUTF8Text(std::string_view bytes);

// The text without any " ".
std::string RemoveSpaces(std::string_view text);

bool IsValidYouTubeId(std::string_view id);

// The id in a pasted link: after "v=" (exactly the 11 characters there, or
// the first 11 of a longer rest); else, in a link holding the short-link
// host, the 11 characters after the last "/". Empty when neither form is
// found or what was found is no valid id.
std::string ExtractYouTubeId(std::string_view link, std::string_view shortLinkHost);

// The date of a feed's time text ("2013-05-02T10:20:30.000Z"): `today` for
// a text that is empty once trimmed; the zero date (TDateTime{}) when the
// first ten characters do not have "-" at the 5th and 8th place; `today`
// again when year, month and day (characters 1-4, 6-7, 9-10, digits only)
// make no valid date. Always at midnight.
TDateTime ParseFeedDate(std::string_view text, const TDateTime& today);

// A feed's number: a whole decimal text (blanks around and a sign allowed)
// in the range of a 32-bit integer, else 0.
int FeedNumber(std::string_view text);

}  // namespace zt::app::web
