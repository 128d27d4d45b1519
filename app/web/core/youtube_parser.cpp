/*
 * Keeps the tracked videos in memory and moves them between the feeds, the data folder and the
 * statistics document. A fetch goes from address to file to text to TYInfos: DownLoadParseXML
 * writes the file, readFeed loads it back and the video_feed functions cut out the values. A
 * failed download ends as empty values, with lastError_ and, for some HTTP answers, DownLoadErr
 * telling why. A successful download clears neither of them, so they mean something only after a
 * failure.
 */
#include "app/web/core/youtube_parser.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/web/core/feed_text.h"
#include "app/web/core/statistics_document.h"
#include "app/web/core/video_addresses.h"
#include "app/web/core/video_feed.h"
#include "foundation/text_helpers.h"
#include "platform/shell/file_descriptor.h"

namespace zt::app::web {

TYouTybeParser::TYouTybeParser(Services services) : services_(std::move(services)) {
  DownLoadErr = kFoundNotFound;
  YouTubeElements.clear();
}

TYouTybeParser::~TYouTybeParser() { YouTubeElements.clear(); }

bool TYouTybeParser::DownLoadParseXML(const std::string& url, const std::string& LoadTo, bool CommMode) {
  (void)CommMode;
  std::error_code ec;
  // The old file goes first, even when the address is empty, so that a failed download does not
  // leave an earlier video's feed to be taken for this one's.
  std::filesystem::remove(LoadTo, ec);
  std::filesystem::create_directories(std::filesystem::path(LoadTo).parent_path(), ec);
  if (url.empty()) {
    lastError_ = "no address for the download";
    return false;
  }
  if (services_.http == nullptr) {
    lastError_ = url + ": no HTTP client";
    return false;
  }
  platform::HttpAnswer answer;
  const platform::Status s = services_.http->getToFile(url, services_.feedLimits, LoadTo, &answer, services_.cancel);
  if (s.ok()) return true;
  lastError_ = s.message;
  // Only an answer with status 403 or 404 changes the state. After a 403 for one video, a time-out
  // on the next leaves DownLoadErr at 2, and that video's Found becomes 2 as well.
  if (s.kind == platform::ErrorKind::Rejected) {
    if (answer.statusCode == 403) {
      DownLoadErr = kFoundForbidden;
    } else if (answer.statusCode == 404) {
      DownLoadErr = kFoundNotFound;
    }
  }
  return false;
}

std::optional<std::string> TYouTybeParser::readFeed(const std::string& path) {
  std::string bytes;
  if (const platform::Status s = platform::readWholeFile(path, bytes, services_.feedLimits.maxBytes); !s.ok()) {
    lastError_ = s.message;
    return std::nullopt;
  }
  return StreamToUTF8Text(bytes);
}

// YID is taken by value because a caller may pass Info.YID itself: the reset of Info below would
// empty a reference to it before the id is put back.
void TYouTybeParser::GetYouTubeVideoInfo(TYInfos& Info, std::string YID) {
  const std::string path = services_.dataFolder + kVideoFeedFileName;
  std::optional<std::string> feed;
  // A downloaded file that cannot be read back counts as a failed download.
  if (DownLoadParseXML(VideoFeedUrl(services_.hosts, YID), path, false)) feed = readFeed(path);
  const bool loaded = feed.has_value();
  Info = TYInfos{};
  ParseVideoFeed(feed.value_or(std::string()), Info);
  Info.YID = std::move(YID);
  Info.Found = loaded ? kFoundLoaded : DownLoadErr;
}

void TYouTybeParser::GetYouTubeComments(std::string_view Text, TYInfos& Info) {
  Info.CommentValue = ParseCommentTotal(Text);
}

void TYouTybeParser::GetYouTubeAllComments(TYInfos& Info, std::string YID) {
  const std::string path = services_.dataFolder + kCommentFeedFileName;
  std::optional<std::string> feed;
  if (DownLoadParseXML(CommentFeedUrl(services_.hosts, YID), path, true)) feed = readFeed(path);
  // Without a feed the total becomes 0, while Found goes on telling about the video feed alone.
  GetYouTubeComments(feed.value_or(std::string()), Info);
}

void TYouTybeParser::GetYouTubeAllInfo(TYInfos& Info, std::string YID) {
  // The video feed comes first: its fetch resets the whole of Info, CommentValue included, and
  // would wipe a total stored earlier.
  GetYouTubeVideoInfo(Info, YID);
  GetYouTubeAllComments(Info, std::move(YID));
}

std::string TYouTybeParser::StatisticsFileName() const { return services_.dataFolder + kStatisticsFileName; }

bool TYouTybeParser::FillYTubeElementInfo() {
  YouTubeElements.clear();
  const std::string path = StatisticsFileName();
  if (!IsRegularFile(path)) return false;
  bool NeedUpdate = false;
  (void)LoadAnaliticXML(path, NeedUpdate);
  return NeedUpdate;
}

bool TYouTybeParser::LoadAnaliticXML(const std::string& FileName, bool& NeedUpdate) {
  if (TrimText(FileName).empty()) return false;
  const TDateTime now = services_.now ? services_.now() : TDateTime{};
  StatisticsRead read;
  if (!ReadStatisticsDocument(FileName, now, read, lastError_)) {
    // Kept aside for the user instead of deleted; the list starts empty.
    std::error_code ec;
    std::filesystem::rename(FileName, FileName + kDamagedSuffix, ec);
    YouTubeElements.clear();
    return false;
  }
  // A document without a list leaves the present videos and NeedUpdate untouched, yet counts as
  // read.
  if (read.hasList) {
    YouTubeElements = std::move(read.videos);
    NeedUpdate = read.NeedUpdate;
  }
  return true;
}

bool TYouTybeParser::SaveAnaliticXML(const std::string& FileName) {
  if (TrimText(FileName).empty()) return false;
  const TDateTime now = services_.now ? services_.now() : TDateTime{};
  return WriteStatisticsDocument(FileName, YouTubeElements, now, lastError_);
}

int TYouTybeParser::FindByYID(std::string_view YID) const {
  for (std::size_t i = 0; i < YouTubeElements.size(); ++i) {
    if (YouTubeElements[i].YID == YID) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace zt::app::web
