#pragma once
// The values of a video's data feed and of its comment feed, cut out of the
// feed's text by fixed markers (no XML parser: nothing is expanded or
// decoded). A marker that is missing leaves its value empty or 0. Time
// grows linearly with the text.
//
// Video feed, W the whole text:
//   E = TextBetween("<id>", W, "<author>"): "<published>", "<updated>" and
//       "<title>" up to their closing tags give DataPublished, DataUpd and
//       VideoTitle;
//   M = TextBetween("</media:title>", W, "</entry>"): the number of
//       "<yt:duration seconds='" … "'/>" gives Duration, "<yt:uploaded>" …
//       "</yt:uploaded>" DataUpload, and the quoted values after
//       "numLikes='", "numDislikes='", "viewCount='" and "favoriteCount='"
//       Like, Dislike, ViewCount and FavCount.
// Comment feed: the number between "<openSearch:totalResults>" and its
// closing tag.

#include <string_view>

#include "app/web/core/y_infos.h"

namespace zt::app::web {

// Fills every value of `Info` the feed gives, and sets CommentValue to 0
// and isDeleted to false; YID and Found are left to the caller.
void ParseVideoFeed(std::string_view feed, TYInfos& Info);

// The comment total of a comment feed, 0 when it names none.
int ParseCommentTotal(std::string_view feed);

}  // namespace zt::app::web
