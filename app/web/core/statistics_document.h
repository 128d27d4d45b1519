#pragma once
// The statistics document "YStatistics.xml": a document container without
// embedded files whose XML is
//   ZentavoPRO
//     YouTubeStatistic
//       YTVideoCount   the number of videos
//       YTLastUpdate   when it was written ("d.m.yyyy h:n:s")
//       Video0 … Video<n-1>, each: YID, VideoTitle, DataPublished, DataUpd,
//         DataUpload, Duration, Like, Dislike, ViewCount, FavCount, Found,
//         Comments (the CommentValue)
//
// Writing replaces the file only when the whole document was written (a
// temporary file renamed over it); entries marked isDeleted are left out,
// and the others are numbered from 0 in list order.
//
// Reading takes values by name without regard to letter case (a missing
// one is empty or 0, a number outside 32 bits is 0). A document whose
// YouTubeStatistic holds no YTVideoCount has no list (the call succeeds and
// changes nothing). A file that is no container, a count above
// kMaxStatisticsVideos, or a count of videos the document does not hold
// is damaged: the call fails with the reason.

#include <string>
#include <vector>

#include "app/web/core/y_infos.h"
#include "foundation/project_file.h"

namespace zt::app::web {

inline constexpr char kStatisticsFileName[] = "YStatistics.xml";
inline constexpr int kMaxStatisticsVideos = 100'000;
// More whole days than this since YTLastUpdate ask for an update.
inline constexpr int kStatisticsStaleDays = 5;

struct StatisticsRead {
  bool hasList = false;     // YTVideoCount was there: `videos` is the list
  bool NeedUpdate = false;  // with a list: written more than 5 whole days from now
  std::vector<TYInfos> videos;
};

// False with `error` for a damaged document. `now` stands in for a missing
// YTLastUpdate (whose time of day is not read).
bool ReadStatisticsDocument(const std::string& FileName, const TDateTime& now, StatisticsRead& read,
                            std::string& error);

// False with `error` when the file could not be written (the old one is
// then kept as it was).
bool WriteStatisticsDocument(const std::string& FileName, const std::vector<TYInfos>& videos, const TDateTime& now,
                             std::string& error);

}  // namespace zt::app::web
