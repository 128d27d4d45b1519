/*
 * Cuts the values of a downloaded feed out of its text into a TYInfos or a comment total; empty
 * text, which the parser passes after a failed download, gives empty texts and zeros.
 */
#include "app/web/core/video_feed.h"

#include "app/web/core/feed_text.h"

namespace zt::app::web {

void ParseVideoFeed(std::string_view feed, TYInfos& Info) {
  const std::string_view entry = TextBetweenView("<id>", feed, "<author>");
  Info.DataPublished = TextBetween("<published>", entry, "</published>");
  Info.DataUpd = TextBetween("<updated>", entry, "</updated>");
  Info.VideoTitle = TextBetween("<title>", entry, "</title>");
  const std::string_view media = TextBetweenView("</media:title>", feed, "</entry>");
  Info.Duration = FeedNumber(TextBetweenView("<yt:duration seconds='", media, "'/>"));
  Info.DataUpload = TextBetween("<yt:uploaded>", media, "</yt:uploaded>");
  // The count markers name only the attribute, not its element, and the next quote ends the value:
  // viewCount='1234' gives the text "1234".
  Info.Like = TextBetween("numLikes='", media, "'");
  Info.Dislike = TextBetween("numDislikes='", media, "'");
  Info.ViewCount = TextBetween("viewCount='", media, "'");
  Info.FavCount = TextBetween("favoriteCount='", media, "'");
  Info.CommentValue = 0;
  Info.isDeleted = false;
}

int ParseCommentTotal(std::string_view feed) {
  return FeedNumber(TextBetweenView("<openSearch:totalResults>", feed, "</openSearch:totalResults>"));
}

}  // namespace zt::app::web
