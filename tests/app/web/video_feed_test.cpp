#include "app/web/core/video_feed.h"

#include <gtest/gtest.h>

#include <string>

#include "feed_samples.h"

namespace zt::app::web {
namespace {

using testing::feedSample;

TYInfos parsed(const std::string& feed) {
  TYInfos info;
  info.YID = "kept";
  info.Found = kFoundForbidden;
  info.CommentValue = 9;
  info.isDeleted = true;
  ParseVideoFeed(feed, info);
  return info;
}

// What the parser gives for the minimal sample: its values, with the id
// and state that parsed() left in place.
TYInfos minimalValues() {
  TYInfos v = testing::minimalFeedValues();
  v.YID = "kept";
  v.Found = kFoundForbidden;
  return v;
}

TEST(VideoFeed, AMinimalEntryGivesEveryValue) {
  const TYInfos info = parsed(feedSample("video_minimal.xml"));
  EXPECT_EQ(info, minimalValues());
  EXPECT_EQ(info.CommentValue, 0);
  EXPECT_FALSE(info.isDeleted);
}

TEST(VideoFeed, AMissingPartLeavesOnlyItsOwnValues) {
  TYInfos noDuration = minimalValues();
  noDuration.Duration = 0;
  EXPECT_EQ(parsed(feedSample("video_no_duration.xml")), noDuration);

  TYInfos noRating = minimalValues();
  noRating.Like.clear();
  noRating.Dislike.clear();
  EXPECT_EQ(parsed(feedSample("video_no_rating.xml")), noRating);
}

TEST(VideoFeed, TitlesAreTakenAsTheyStand) {
  EXPECT_EQ(parsed(feedSample("video_entity_title.xml")).VideoTitle, "Tom &amp; Jerry &lt;3 at the sea");
  EXPECT_EQ(parsed(feedSample("video_cyrillic_title.xml")).VideoTitle, "Наша поездка на море — лето 2013");
}

TEST(VideoFeed, ACutFeedKeepsWhatItsHeadHolds) {
  TYInfos cut = minimalValues();
  // No "</entry>": the media part is not found at all.
  cut.Duration = 0;
  cut.DataUpload.clear();
  cut.Like.clear();
  cut.Dislike.clear();
  cut.ViewCount.clear();
  cut.FavCount.clear();
  EXPECT_EQ(parsed(feedSample("video_truncated.xml")), cut);
}

TEST(VideoFeed, APageThatIsNoFeedGivesNothing) {
  TYInfos nothing;
  nothing.YID = "kept";
  nothing.Found = kFoundForbidden;
  EXPECT_EQ(parsed(feedSample("not_a_feed.html")), nothing);
  EXPECT_EQ(parsed(""), nothing);
}

TEST(VideoFeed, HostileMarkersStayInsideTheirParts) {
  // A title marker after the author is not the entry's.
  EXPECT_EQ(parsed("<id>x<author></author><title>late</title>").VideoTitle, "");
  // Values are cut at the first quote, whatever follows.
  const TYInfos q = parsed("</media:title> viewCount='12'3' numLikes='<x>' </entry>");
  EXPECT_EQ(q.ViewCount, "12");
  EXPECT_EQ(q.Like, "<x>");
  // A duration that is no number, or out of range, is 0.
  EXPECT_EQ(parsed("</media:title><yt:duration seconds='1e9'/></entry>").Duration, 0);
  EXPECT_EQ(parsed("</media:title><yt:duration seconds='99999999999'/></entry>").Duration, 0);
  EXPECT_EQ(parsed("</media:title><yt:duration seconds=' 61 '/></entry>").Duration, 61);
  // Markers without their ends give nothing.
  EXPECT_EQ(parsed("<id><title>open <published>2013").VideoTitle, "");
}

TEST(VideoFeed, TheCommentTotal) {
  EXPECT_EQ(ParseCommentTotal(feedSample("comments.xml")), 42);
  EXPECT_EQ(ParseCommentTotal(feedSample("video_minimal.xml")), 0);
  EXPECT_EQ(ParseCommentTotal(feedSample("not_a_feed.html")), 0);
  EXPECT_EQ(ParseCommentTotal("<openSearch:totalResults>many</openSearch:totalResults>"), 0);
  EXPECT_EQ(ParseCommentTotal("<openSearch:totalResults>7"), 0);
}

}  // namespace
}  // namespace zt::app::web
