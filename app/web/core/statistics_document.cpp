/*
 * Loads and saves the video list with its count and time of writing. Reading checks the count
 * against the numbered elements actually present before it fills the caller's result, so a list
 * comes back whole or not at all. Writing numbers the kept videos without gaps, which is the form
 * the reader demands. Exceptions derived from std::exception raised in either direction become an
 * error text that starts with the file name.
 */
#include "app/web/core/statistics_document.h"

#include <exception>
#include <limits>

#include "foundation/date_time.h"

namespace zt::app::web {
namespace {

constexpr std::string_view kRootName = "ZentavoPRO";
constexpr std::string_view kStatisticName = "YouTubeStatistic";
constexpr std::string_view kVideoPrefix = "Video";

// The index of an element named "Video" + a decimal index written without
// leading zeros; -1 for any other name or an index of `count` or more.
std::int64_t videoIndex(std::string_view name, std::int64_t count) {
  if (name.size() <= kVideoPrefix.size() || name.substr(0, kVideoPrefix.size()) != kVideoPrefix) return -1;
  const std::string_view digits = name.substr(kVideoPrefix.size());
  // Refusing "Video07" leaves one spelling for each index, so two different names cannot claim the
  // same slot.
  if (digits.size() > 1 && digits.front() == '0') return -1;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value stays below count and a long digit string cannot overflow
    // it. With count 12, "Video12" reaches 12 and is refused; with count 0 every index is.
    if (value >= count) return -1;
  }
  return value;
}

int readInt(const TProjectFile& file, const TElementDocXML* e, std::string_view name) {
  const std::int64_t value = file.ReadInteger(e, name, 0);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(value);
}

TYInfos readVideo(const TProjectFile& file, const TElementDocXML* e) {
  TYInfos v;
  v.YID = file.ReadString(e, "YID", "");
  v.VideoTitle = file.ReadString(e, "VideoTitle", "");
  v.DataPublished = file.ReadString(e, "DataPublished", "");
  v.DataUpd = file.ReadString(e, "DataUpd", "");
  v.DataUpload = file.ReadString(e, "DataUpload", "");
  v.Duration = readInt(file, e, "Duration");
  v.Like = file.ReadString(e, "Like", "");
  v.Dislike = file.ReadString(e, "Dislike", "");
  v.ViewCount = file.ReadString(e, "ViewCount", "");
  v.FavCount = file.ReadString(e, "FavCount", "");
  v.CommentValue = readInt(file, e, "Comments");
  // The mark is not stored: deleted videos are dropped on writing, so whatever is read is live.
  v.isDeleted = false;
  v.Found = readInt(file, e, "Found");
  return v;
}

bool readDocument(const std::string& FileName, const TDateTime& now, StatisticsRead& read, std::string& error) {
  TProjectFile file;
  file.SetFileName(FileName);
  try {
    file.OpenFile(true);
  } catch (const EProjectFileError& e) {
    error = FileName + ": " + e.what();
    return false;
  }
  TElementDocXML* statistic = file.GetElementXML(kStatisticName, nullptr);
  // Success with read left as it came, so hasList stays false and the caller can tell "no list"
  // from an empty one.
  if (statistic == nullptr || !file.TagExists(statistic, "YTVideoCount")) return true;
  // A negative count is taken as 0, which leads to a present but empty list.
  const std::int64_t count = std::max<std::int64_t>(file.ReadInteger(statistic, "YTVideoCount", 0), 0);
  // Must precede the vector below, whose size comes straight from the file.
  if (count > kMaxStatisticsVideos) {
    error = FileName + ": the document names " + std::to_string(count) + " videos, more than the " +
            std::to_string(kMaxStatisticsVideos) + " it may hold";
    return false;
  }
  // Each "Video" + i, found in one pass over the children (the first of a
  // name counts).
  std::vector<const TElementDocXML*> elements(static_cast<std::size_t>(count), nullptr);
  std::int64_t found = 0;
  for (const auto& child : statistic->Elements()) {
    const std::int64_t i = videoIndex(child->Name(), count);
    // A repeated name is not counted again, so found is the number of distinct indexes. Video0,
    // Video0 and Video2 with count 3 give found 2, and the document is refused.
    if (i >= 0 && elements[std::size_t(i)] == nullptr) {
      elements[std::size_t(i)] = child.get();
      ++found;
    }
  }
  // Once this passes, no slot is null, which the readVideo loop below relies on. The slots also
  // put the videos in index order, whatever their order in the file.
  if (found < count) {
    error = FileName + ": the document names " + std::to_string(count) + " videos but holds " +
            std::to_string(found) + " of them";
    return false;
  }
  const TDateTime written = file.ReadDateTime(statistic, "YTLastUpdate", now);
  read.hasList = true;
  // Exactly 5 whole days do not yet ask for an update; 6 do.
  read.NeedUpdate = WholeDaysBetween(written, now) > kStatisticsStaleDays;
  read.videos.clear();
  read.videos.reserve(elements.size());
  for (const TElementDocXML* e : elements) read.videos.push_back(readVideo(file, e));
  return true;
}

}  // namespace

bool ReadStatisticsDocument(const std::string& FileName, const TDateTime& now, StatisticsRead& read,
                            std::string& error) {
  read = StatisticsRead{};
  error.clear();
  try {
    if (readDocument(FileName, now, read, error)) return true;
  } catch (const std::exception& e) {
    error = FileName + ": " + e.what();
  }
  // Both failure paths arrive here with error set, by readDocument or by the handler. Clearing
  // again drops anything filled in before an exception, such as one thrown midway through the
  // videos.
  read = StatisticsRead{};
  return false;
}

bool WriteStatisticsDocument(const std::string& FileName, const std::vector<TYInfos>& videos, const TDateTime& now,
                             std::string& error) {
  error.clear();
  try {
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(false);
    TElementDocXML* root = file.AddElementXML(std::string(kRootName), nullptr);
    TElementDocXML* statistic = file.AddElementXML(std::string(kStatisticName), root);
    std::int64_t count = 0;
    // The count has to match the elements written below, or the next read would call the document
    // damaged. For A, deleted B and C it is 2.
    for (const TYInfos& v : videos) count += v.isDeleted ? 0 : 1;
    file.WriteInteger(statistic, "YTVideoCount", count);
    file.WriteDateTime(statistic, "YTLastUpdate", now);
    std::int64_t index = 0;
    for (const TYInfos& v : videos) {
      if (v.isDeleted) continue;
      // The index advances only for kept videos: A, deleted B and C become Video0 and Video1.
      TElementDocXML* e = file.AddElementXML(std::string(kVideoPrefix) + std::to_string(index++), statistic);
      file.WriteString(e, "YID", v.YID);
      file.WriteString(e, "VideoTitle", v.VideoTitle);
      file.WriteString(e, "DataPublished", v.DataPublished);
      file.WriteString(e, "DataUpd", v.DataUpd);
      file.WriteString(e, "DataUpload", v.DataUpload);
      file.WriteInteger(e, "Duration", v.Duration);
      file.WriteString(e, "Like", v.Like);
      file.WriteString(e, "Dislike", v.Dislike);
      file.WriteString(e, "ViewCount", v.ViewCount);
      file.WriteString(e, "FavCount", v.FavCount);
      file.WriteInteger(e, "Found", v.Found);
      file.WriteInteger(e, "Comments", v.CommentValue);
    }
    const bool flushed = file.FlushXML();
    // CloseFile stands first in the condition so that it runs even after a failed flush; success
    // needs both.
    if (file.CloseFile() && flushed) return true;
    error = FileName + ": the statistics could not be written";
  } catch (const std::exception& e) {
    error = FileName + ": " + e.what();
  }
  return false;
}

}  // namespace zt::app::web
