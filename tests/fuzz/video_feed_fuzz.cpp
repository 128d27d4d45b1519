// Parses any bytes as a video's data feed and as a comment feed, and takes
// a video id and a feed date out of them. Nothing may crash or take more
// than linear time, every text value must be a piece of the feed, and an id
// is a valid one or nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/web/core/feed_text.h"
#include "app/web/core/video_feed.h"
#include "foundation/project_file.h"

namespace {

void mustBeAPiece(const std::string& value, const std::string& feed) {
  if (!value.empty() && feed.find(value) == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zt::app::web;
  const std::string feed = StreamToUTF8Text(std::string_view(reinterpret_cast<const char*>(data), size));
  TYInfos info;
  ParseVideoFeed(feed, info);
  for (const std::string* value : {&info.VideoTitle, &info.DataPublished, &info.DataUpd, &info.DataUpload,
                                   &info.Like, &info.Dislike, &info.ViewCount, &info.FavCount}) {
    mustBeAPiece(*value, feed);
  }
  if (info.CommentValue != 0 || info.isDeleted) std::abort();
  (void)ParseCommentTotal(feed);

  const std::string id = ExtractYouTubeId(feed, "short.video.example");
  if (!id.empty() && !IsValidYouTubeId(id)) std::abort();
  mustBeAPiece(id, feed);

  const zt::TDateTime today{2025, 6, 30, 14, 5, 0};
  const zt::TDateTime date = ParseFeedDate(feed, today);
  if (date.Hour != 0 || date.Minute != 0 || date.Second != 0 || date.Millisecond != 0) std::abort();
  if (!(date == zt::TDateTime{}) && !zt::IsValidDate(date.Year, date.Month, date.Day)) std::abort();
  return 0;
}
