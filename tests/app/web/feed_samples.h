#pragma once
// The feed samples of tests/data/feeds (our own documents in the form of
// the video service's feeds) and the values they give.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/web/core/y_infos.h"

namespace zt::app::web::testing {

// The values tests/data/feeds/video_minimal.xml gives, with its id and a
// downloaded state.
inline TYInfos minimalFeedValues() {
  TYInfos v;
  v.YID = "Ab3_dEf-9Xy";
  v.Found = kFoundLoaded;
  v.VideoTitle = "Our summer slide show";
  v.DataPublished = "2013-05-02T10:20:30.000Z";
  v.DataUpd = "2013-06-11T08:00:01.000Z";
  v.DataUpload = "2013-05-02T10:20:30.000Z";
  v.Duration = 215;
  v.Like = "321";
  v.Dislike = "4";
  v.ViewCount = "1234567";
  v.FavCount = "17";
  return v;
}

inline std::string feedSample(const std::string& name) {
  std::ifstream in(std::filesystem::path(ZT_FEED_SAMPLES) / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace zt::app::web::testing
