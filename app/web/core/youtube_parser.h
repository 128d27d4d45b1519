#pragma once
// The tracked videos of the statistics page and their downloads.
//
// TYouTybeParser keeps the list (YouTubeElements, in the order the user
// added them), fetches a video's data feed into "video.xml" and its comment
// feed into "comment.xml" in the per-user data folder, and reads and writes
// the list as "YStatistics.xml" there (statistics_document.h).
//
// A download that fails leaves its entry with empty texts and 0 numbers
// and its state in Found: 1 after a downloaded feed, else DownLoadErr, the
// state of the last failure that named its HTTP status: 2 for 403, 0 for
// 404. Other failures (a refused connection, a time-out, a cut answer, a
// cancellation) leave DownLoadErr as it was. An entry whose id is no valid
// video id is never fetched: it fails the same way, without touching the
// network.
//
// A statistics document that cannot be read is not lost: it is renamed to
// "YStatistics.xml.bad" (replacing an older one) and the list starts empty.
// A list that cannot be written keeps the previous file.
//
// One call at a time: the page may run a fetch on a worker thread while it
// waits, but never two at once. The cancellation, when given, breaks off
// the transfer under way.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/web/core/video_addresses.h"
#include "app/web/core/y_infos.h"
#include "foundation/identity.h"
#include "foundation/project_file.h"
#include "platform/http/http_client.h"

namespace zt::app::web {

inline constexpr char kVideoFeedFileName[] = "video.xml";
inline constexpr char kCommentFeedFileName[] = "comment.xml";
inline constexpr char kDamagedSuffix[] = ".bad";

class TYouTybeParser {
 public:
  struct Services {
    platform::HttpClient* http = nullptr;
    WebHosts hosts;
    std::string dataFolder;           // the per-user data folder, with a final "/"
    std::function<TDateTime()> now;   // the wall clock in local time
    platform::HttpLimits feedLimits = VideoFeedLimits();  // a test may shorten the time-outs
    platform::HttpCancellation* cancel = nullptr;
  };

  explicit TYouTybeParser(Services services);
  ~TYouTybeParser();

  std::vector<TYInfos> YouTubeElements;
  int DownLoadErr = kFoundNotFound;

  // Downloads url into the file LoadTo (deleted first; its folder made);
  // true on success. CommMode has no effect.
  bool DownLoadParseXML(const std::string& url, const std::string& LoadTo, bool CommMode);
  // Fetches and parses the video feed of YID into Info.
  void GetYouTubeVideoInfo(TYInfos& Info, std::string YID);
  // Takes the comment total out of a comment feed's text.
  void GetYouTubeComments(std::string_view Text, TYInfos& Info);
  // Fetches the comment feed of YID and takes its total.
  void GetYouTubeAllComments(TYInfos& Info, std::string YID);
  // Both of the above.
  void GetYouTubeAllInfo(TYInfos& Info, std::string YID);

  // Empties the list and loads "YStatistics.xml" when it exists; the
  // need-update flag of the load (false without a file).
  bool FillYTubeElementInfo();
  // The statistics document; true when it was read or written. A failed
  // read renames the file (above) and empties the list.
  bool LoadAnaliticXML(const std::string& FileName, bool& NeedUpdate);
  bool SaveAnaliticXML(const std::string& FileName);

  // The index of the first entry whose id is YID exactly, -1 when none.
  int FindByYID(std::string_view YID) const;

  // Where the statistics document lives.
  std::string StatisticsFileName() const;
  // Why the last load, save or download failed.
  const std::string& LastError() const { return lastError_; }
  const Services& services() const { return services_; }
  // The cancellation the downloads from now on are given (null for none).
  void SetCancellation(platform::HttpCancellation* cancel) { services_.cancel = cancel; }

 private:
  // The downloaded file's text; nothing when it cannot be read.
  std::optional<std::string> readFeed(const std::string& path);

  Services services_;
  std::string lastError_;
};

}  // namespace zt::app::web
