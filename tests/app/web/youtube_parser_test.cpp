/*
 * Drives the video parser against a loopback HTTP server, covering fetches, redirects,
 * cancellation and the saved list without any outside network. The fixture serves the feed and the
 * comments of one video. A test replaces a route where needed, calls the parser, then compares the
 * filled record, the DownLoadErr state that the parser carries from one fetch to the next, and the
 * files in the data folder. Client, cancellation and clock belong to the fixture and are lent to
 * the parsers, so no parser may outlive the test that made it.
 */
#include "app/web/core/youtube_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/web/core/statistics_document.h"
#include "app/web/core/video_addresses.h"
#include "feed_samples.h"
#include "support/eventually.h"
#include "support/loopback_http_server.h"

namespace zt::app::web {
namespace {

using namespace zt::testing;
using testing::feedSample;

// Eleven characters including a dash and an underscore. The parser checks this shape before it
// fetches, so a changed id must keep it.
constexpr char kId[] = "Ab3_dEf-9Xy";
const std::string kFeedTarget = std::string("/feeds/api/videos/") + kId + "?v=2";
const std::string kCommentTarget = std::string("/feeds/api/videos/") + kId + "/comments?v=2";

bool exists(const std::string& path) { return std::filesystem::exists(path); }

class YouTubeParserTest : public ::testing::Test {
 protected:
  YouTubeParserTest() {
    server.setRoute(kFeedTarget, answerRoute(feedSample("video_minimal.xml"), 200, "application/atom+xml"));
    server.setRoute(kCommentTarget, answerRoute(feedSample("comments.xml"), 200, "application/atom+xml"));
  }

  // The clock lambda reads the fixture's member at each call, so a test that changes `now` also
  // moves the time for parsers it has already made.
  std::unique_ptr<TYouTybeParser> makeParser(const std::string& feedHost) {
    TYouTybeParser::Services s;
    s.http = http.get();
    s.hosts.videoFeed = feedHost;
    s.dataFolder = folder;
    s.now = [this] { return now; };
    s.feedLimits = VideoFeedLimits();
    // Half a second in all, so the routes that delay for 60 seconds fail quickly by timeout.
    s.feedLimits.totalTimeout = std::chrono::milliseconds(500);
    s.cancel = &cancel;
    return std::make_unique<TYouTybeParser>(std::move(s));
  }

  // The feed of kId answered by `route` instead.
  TYInfos fetchWith(TYouTybeParser& p, const HttpRoute& route) {
    server.setRoute(kFeedTarget, route);
    // A new record for each fetch, so no value seen afterwards can come from an earlier one.
    TYInfos info;
    p.GetYouTubeVideoInfo(info, kId);
    return info;
  }

  LoopbackHttpServer server;
  std::unique_ptr<platform::HttpClient> http = platform::makeCurlHttpClient();
  platform::HttpCancellation cancel;
  // Lies under XDG_DATA_HOME, which the test run has to set. The closing slash lets file names be
  // appended directly.
  const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Orvane Software/Zentavo/";
  TDateTime now{2025, 6, 30, 14, 5, 0};
};

TEST_F(YouTubeParserTest, AVideoIsFetchedWithItsComments) {
  auto parser = makeParser(server.host());
  TYInfos info;
  info.isDeleted = true;
  parser->GetYouTubeAllInfo(info, kId);
  TYInfos expected = testing::minimalFeedValues();
  expected.CommentValue = 42;
  EXPECT_EQ(info, expected);
  // Exactly two requests, the feed before the comments.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{kFeedTarget, kCommentTarget}));
  // The last feeds stay in the data folder (made when missing).
  EXPECT_EQ(feedSample("video_minimal.xml").size(), std::filesystem::file_size(folder + "video.xml"));
  EXPECT_EQ(feedSample("comments.xml").size(), std::filesystem::file_size(folder + "comment.xml"));
}

TEST_F(YouTubeParserTest, TheFetchStateFollowsTheStatusOfTheLastFailure) {
  auto parser = makeParser(server.host());
  struct Step {
    const char* what;
    HttpRoute route;
    int found;
  };
  // One parser takes all the steps, so their order matters. A timeout brings no status and repeats
  // the last state: the first one follows 403 and gives kFoundForbidden, the second follows 404
  // and gives kFoundNotFound.
  const Step steps[] = {
      {"403", answerRoute("denied", 403), kFoundForbidden},
      {"too slow", delayedRoute("x", std::chrono::seconds(60)), kFoundForbidden},
      {"cut", cutRoute("<entry><id>", 4000), kFoundForbidden},
      {"500", answerRoute("error", 500), kFoundForbidden},
      {"404", answerRoute("gone", 404), kFoundNotFound},
      {"too slow again", delayedRoute("x", std::chrono::seconds(60)), kFoundNotFound},
      {"an HTML page", answerRoute(feedSample("not_a_feed.html"), 200, "text/html"), kFoundLoaded},
      {"403 again", answerRoute("denied", 403), kFoundForbidden},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const TYInfos info = fetchWith(*parser, s.route);
    EXPECT_EQ(info.Found, s.found);
    EXPECT_EQ(info.YID, kId);
    // These hold for the HTML page as well: it downloads properly and counts as loaded, but has no
    // feed markers to take values from.
    EXPECT_TRUE(info.VideoTitle.empty());
    EXPECT_TRUE(info.ViewCount.empty());
    EXPECT_EQ(info.Duration, 0);
    // A failed download leaves no feed behind, not even an older one.
    EXPECT_EQ(exists(folder + "video.xml"), s.found == kFoundLoaded);
  }
}

TEST_F(YouTubeParserTest, ARefusedConnectionKeepsTheStateOfTheLastFailure) {
  RefusingLoopbackPort refused;
  auto parser = makeParser(refused.host());
  for (const int state : {kFoundForbidden, kFoundNotFound}) {
    parser->DownLoadErr = state;
    TYInfos info;
    // An old title that the failed fetch has to wipe, so stale text is not shown beside a failure
    // state.
    info.VideoTitle = "old";
    parser->GetYouTubeAllInfo(info, kId);
    EXPECT_EQ(info.Found, state);
    EXPECT_EQ(parser->DownLoadErr, state);
    EXPECT_EQ(info.VideoTitle, "");
    EXPECT_NE(parser->LastError().find("could not connect"), std::string::npos) << parser->LastError();
  }
}

TEST_F(YouTubeParserTest, FeedsFollowUpToFiveRedirectsAndStayUnder8MiB) {
  auto parser = makeParser(server.host());
  for (int i = 0; i < 6; ++i) {
    // Builds the chain /r0 to /r6, where only /r6 answers. The feed's own redirect counts too:
    // feed to r2, r3, r4, r5 and r6 makes 5 hops, and starting at r1 makes 6.
    server.setRoute("/r" + std::to_string(i), redirectRoute(server.url("/r" + std::to_string(i + 1))));
  }
  server.setRoute("/r6", answerRoute(feedSample("video_minimal.xml")));
  EXPECT_EQ(fetchWith(*parser, redirectRoute(server.url("/r2"))).Found, kFoundLoaded);  // 5 redirects
  // Sets a known state for the failures below to report.
  parser->DownLoadErr = kFoundForbidden;
  EXPECT_EQ(fetchWith(*parser, redirectRoute(server.url("/r1"))).Found, kFoundForbidden);  // 6
  // 8388609 bytes, one more than the limit.
  EXPECT_EQ(fetchWith(*parser, generatedRoute(8 * 1024 * 1024 + 1, false)).Found, kFoundForbidden);
  EXPECT_EQ(fetchWith(*parser, redirectRoute("file:///etc/hostname")).Found, kFoundForbidden);
}

TEST_F(YouTubeParserTest, AnIdThatIsNoVideoIdIsNeverFetched) {
  auto parser = makeParser(server.host());
  parser->DownLoadErr = kFoundForbidden;
  // Two ids have the right length but hold path or query characters, one is a character short, and
  // one is empty.
  for (const char* id : {"../../etc/p", "Ab3_dEf-9X", "Ab3?dEf#9Xy", ""}) {
    SCOPED_TRACE(id);
    TYInfos info;
    parser->GetYouTubeAllInfo(info, id);
    EXPECT_EQ(info.YID, id);
    EXPECT_EQ(info.Found, kFoundForbidden);
    EXPECT_EQ(info.CommentValue, 0);
  }
  // The ids are refused before any connection is made; the record still receives the id as given.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(YouTubeParserTest, AFetchIsCancelledFromAnotherThread) {
  auto parser = makeParser(server.host());
  server.setRoute(kFeedTarget, delayedRoute("x", std::chrono::seconds(60)));
  TYInfos info;
  std::thread worker([&] { parser->GetYouTubeAllInfo(info, kId); });
  // Waits until the request has reached the server, so the cancel meets a running fetch and not
  // one that has yet to start.
  ASSERT_TRUE(eventually([&] { return server.requestCount() == 1; }));
  cancel.cancel();
  // The worker writes into `info`, which may be read only after the join.
  worker.join();
  EXPECT_EQ(info.Found, kFoundNotFound);
  EXPECT_EQ(server.requestCount(), 1u);  // the comments were not asked for either
}

TEST_F(YouTubeParserTest, TheListIsKeptInTheStatisticsDocument) {
  auto parser = makeParser(server.host());
  EXPECT_FALSE(parser->FillYTubeElementInfo());  // no file yet
  EXPECT_TRUE(parser->YouTubeElements.empty());
  parser->YouTubeElements.resize(3);
  parser->GetYouTubeAllInfo(parser->YouTubeElements[0], kId);
  parser->YouTubeElements[1].YID = "ZZZZZZZZZZZ";
  // Repeats the id of element 0 on purpose: the search below must return the first match, 0 and
  // not 2.
  parser->YouTubeElements[2].YID = kId;
  // create_directories returns false when the folder is already there, as it is after the fetch
  // above, hence the second condition.
  ASSERT_TRUE(std::filesystem::create_directories(folder) || exists(folder));
  ASSERT_TRUE(parser->SaveAnaliticXML(parser->StatisticsFileName())) << parser->LastError();
  EXPECT_EQ(parser->StatisticsFileName(), folder + "YStatistics.xml");

  auto again = makeParser(server.host());
  // False because the document was written at the same `now`; the list is filled all the same.
  EXPECT_FALSE(again->FillYTubeElementInfo());
  EXPECT_EQ(again->YouTubeElements, parser->YouTubeElements);
  EXPECT_EQ(again->FindByYID(kId), 0);
  EXPECT_EQ(again->FindByYID("ZZZZZZZZZZZ"), 1);
  EXPECT_EQ(again->FindByYID("zzzzzzzzzzz"), -1);  // letter case counts
  EXPECT_EQ(again->FindByYID(""), -1);

  // The dates are seven days apart, though the save was made at 14:05 and no time of day is given
  // here.
  now = TDateTime{2025, 7, 7};
  EXPECT_TRUE(again->FillYTubeElementInfo());  // written 7 days ago
}

TEST_F(YouTubeParserTest, ADamagedDocumentIsPutAsideAndTheListStartsEmpty) {
  auto parser = makeParser(server.host());
  std::filesystem::create_directories(folder);
  const std::string path = parser->StatisticsFileName();
  const std::string damaged = "not a container at all";
  std::ofstream(path, std::ios::binary) << damaged;
  // Two leftover elements, which the failed load has to remove.
  parser->YouTubeElements.resize(2);
  bool need = true;
  EXPECT_FALSE(parser->LoadAnaliticXML(path, need));
  EXPECT_TRUE(parser->YouTubeElements.empty());
  EXPECT_FALSE(parser->LastError().empty());
  EXPECT_FALSE(exists(path));
  std::ifstream kept(path + ".bad", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, damaged);
  // With the damaged file renamed, this behaves as if nothing had ever been saved.
  EXPECT_FALSE(parser->FillYTubeElementInfo());
  EXPECT_TRUE(parser->YouTubeElements.empty());
}

}  // namespace
}  // namespace zt::app::web
