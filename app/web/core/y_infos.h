#pragma once
// One tracked video of the statistics page, as its feed gave it and the
// statistics document keeps it.

#include <string>

namespace zt::app::web {

// States of the last fetch of a video (TYInfos::Found).
inline constexpr int kFoundNotFound = 0;   // the last failure was HTTP 404; also the first state
inline constexpr int kFoundLoaded = 1;     // the feed was downloaded
inline constexpr int kFoundForbidden = 2;  // the last failure was HTTP 403

struct TYInfos {
  std::string YID;            // the 11-character id
  std::string VideoTitle;     // from the feed's text as it is (entities not decoded)
  std::string DataPublished;  // time texts of the feed
  std::string DataUpd;
  std::string DataUpload;     // its first ten characters are a YYYY-MM-DD date
  int Duration = 0;           // seconds
  std::string Like;           // the counts as the feed's digit texts
  std::string Dislike;
  std::string ViewCount;
  std::string FavCount;
  int CommentValue = 0;       // comments in all
  bool isDeleted = false;     // only while the page takes the entry out
  int Found = kFoundNotFound;

  friend bool operator==(const TYInfos&, const TYInfos&) = default;
};

}  // namespace zt::app::web
