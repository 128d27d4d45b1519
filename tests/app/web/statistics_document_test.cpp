/*
 * Writes lists of videos to a statistics document and reads them back, and builds other documents
 * by hand to see how the reader takes odd values, wrong counts and files of another kind. The
 * tests work mainly on one path under TMPDIR, which has to be set before the fixture is built.
 * Tests that write several documents rely on each one replacing the last. Ages are measured from
 * the fixed `now`, so the results do not depend on the day of the run.
 */
#include "app/web/core/statistics_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "feed_samples.h"

namespace zt::app::web {
namespace {

// Fills CommentValue, which the minimal feed values leave alone, so that a round trip also shows
// whether the comment count survives.
TYInfos video(const std::string& id, const std::string& title, int found) {
  TYInfos v = testing::minimalFeedValues();
  v.YID = id;
  v.VideoTitle = title;
  v.CommentValue = 42;
  v.Found = found;
  return v;
}

class StatisticsDocumentTest : public ::testing::Test {
 protected:
  const std::string path = std::string(std::getenv("TMPDIR")) + "/" + kStatisticsFileName;
  const TDateTime now{2025, 6, 30, 14, 5, 0};

  // A document of our own making: the statistic element is filled by `fill`.
  void writeDocument(const std::function<void(TProjectFile&, TElementDocXML*)>& fill) {
    TProjectFile f;
    f.SetFileName(path);
    f.OpenFile(false);
    TElementDocXML* root = f.AddElementXML("ZentavoPRO", nullptr);
    fill(f, f.AddElementXML("YouTubeStatistic", root));
    // A failing ASSERT leaves only this helper; the test that called it goes on with whatever is
    // on disk.
    ASSERT_TRUE(f.FlushXML());
    ASSERT_TRUE(f.CloseFile());
  }

  // Ties the two ways of reporting together: success must leave the error empty and failure must
  // fill it. The result is returned in both cases, so a caller can check that a refused document
  // left nothing behind.
  StatisticsRead read(bool expectOk = true) {
    StatisticsRead r;
    std::string error;
    EXPECT_EQ(ReadStatisticsDocument(path, now, r, error), expectOk) << error;
    EXPECT_EQ(error.empty(), expectOk) << error;
    return r;
  }
};

TEST_F(StatisticsDocumentTest, AListComesBackAsItWasWritten) {
  // The title holds "&amp;" as plain text and must come back with all five characters, not as "&".
  // The last entry has an invalid id, no title and no view count, and still has to survive
  // unchanged.
  std::vector<TYInfos> videos = {video("Ab3_dEf-9Xy", "Наша поездка на море", kFoundLoaded),
                                 video("ZZZZZZZZZZZ", "Tom &amp; Jerry", kFoundForbidden),
                                 video("not an id!", "", kFoundNotFound)};
  videos[2].Duration = 0;
  videos[2].ViewCount.clear();
  std::string error;
  ASSERT_TRUE(WriteStatisticsDocument(path, videos, now, error)) << error;
  const StatisticsRead r = read();
  EXPECT_TRUE(r.hasList);
  EXPECT_FALSE(r.NeedUpdate);
  EXPECT_EQ(r.videos, videos);

  // Opens the document without the statistics reader, since a writer and reader that agreed on a
  // wrong name would pass the round trip. Entries count from 0, so Video1 is the second video, and
  // the date carries no leading zeros.
  TProjectFile f;
  f.SetFileName(path);
  f.OpenFile(true);
  TElementDocXML* statistic = f.GetElementXML("YouTubeStatistic", nullptr);
  EXPECT_EQ(f.ReadInteger(statistic, "YTVideoCount", -1), 3);
  EXPECT_EQ(f.ReadString(statistic, "YTLastUpdate", ""), "30.6.2025 14:5:0");
  EXPECT_EQ(f.ReadString(f.GetElementXML("Video1", statistic), "Comments", ""), "42");
}

TEST_F(StatisticsDocumentTest, EntriesBeingTakenOutAreNotWritten) {
  std::vector<TYInfos> videos = {video("aaaaaaaaaaa", "a", 1), video("bbbbbbbbbbb", "b", 1),
                                 video("ccccccccccc", "c", 1)};
  // The entries that stay must be numbered without a gap: a count whose VideoN is missing is
  // refused, so the third video has to be stored as Video1.
  videos[1].isDeleted = true;
  std::string error;
  ASSERT_TRUE(WriteStatisticsDocument(path, videos, now, error)) << error;
  const StatisticsRead r = read();
  ASSERT_EQ(r.videos.size(), 2u);
  EXPECT_EQ(r.videos[0].YID, "aaaaaaaaaaa");
  EXPECT_EQ(r.videos[1].YID, "ccccccccccc");
}

TEST_F(StatisticsDocumentTest, AListWrittenMoreThanFiveWholeDaysAgoNeedsAnUpdate) {
  struct Case {
    TDateTime written;
    bool stale;
  };
  // Only the written date counts, from its midnight. From 24 June 00:00 to `now` is 6 days and 14
  // hours, so the list is stale; counted from 23:59:59 it would be 5 whole days and still fresh.
  const Case cases[] = {
      {TDateTime{2025, 6, 24, 23, 59, 59}, true},  // the date is 6 days ago (its time is not read)
      {TDateTime{2025, 6, 25, 0, 0, 1}, false},    // 5 days ago
      {TDateTime{2025, 6, 30, 9}, false},
      {TDateTime{2025, 7, 7}, true},  // ahead counts too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.Day);
    std::string error;
    ASSERT_TRUE(WriteStatisticsDocument(path, {video("aaaaaaaaaaa", "a", 1)}, c.written, error));
    EXPECT_EQ(read().NeedUpdate, c.stale);
  }
  writeDocument([](TProjectFile& f, TElementDocXML* s) { f.WriteInteger(s, "YTVideoCount", 0); });
  EXPECT_FALSE(read().NeedUpdate);  // no date: now
}

TEST_F(StatisticsDocumentTest, ValuesAreReadByNameInAnyLetterCase) {
  writeDocument([](TProjectFile& f, TElementDocXML* s) {
    f.WriteString(s, "ytvideocount", "1");
    TElementDocXML* v = f.AddElementXML("Video0", s);
    f.WriteString(v, "comments", "12");
    f.WriteString(v, "viewcount", "99");
    f.WriteString(v, "yid", "Ab3_dEf-9Xy");
    f.WriteString(v, "Duration", "4294967296");  // beyond 32 bits
    f.WriteString(v, "Found", "x");
  });
  const StatisticsRead r = read();
  ASSERT_EQ(r.videos.size(), 1u);
  // Starts from a default TYInfos, so the overflowing Duration and the "x" in Found must leave the
  // default values and not spoil the rest of the entry.
  TYInfos expected;
  expected.YID = "Ab3_dEf-9Xy";
  expected.ViewCount = "99";
  expected.CommentValue = 12;
  EXPECT_EQ(r.videos[0], expected);
}

// A missing count and a negative one are both read without an error, but only the missing one
// means there is no list; -4 gives a list with no videos.
TEST_F(StatisticsDocumentTest, ADocumentWithoutACountHasNoList) {
  writeDocument([](TProjectFile& f, TElementDocXML* s) { f.WriteString(s, "Video0", "x"); });
  EXPECT_FALSE(read().hasList);
  writeDocument([](TProjectFile& f, TElementDocXML* s) { f.WriteString(s, "YTVideoCount", "-4"); });
  const StatisticsRead negative = read();
  EXPECT_TRUE(negative.hasList);
  EXPECT_TRUE(negative.videos.empty());
}

TEST_F(StatisticsDocumentTest, CountsAreCheckedAgainstWhatTheDocumentHolds) {
  struct Case {
    const char* what;
    std::function<void(TProjectFile&, TElementDocXML*)> fill;
  };
  // The count comes from the file, so it has to be refused before anything is sized or looped by
  // it.
  const Case damaged[] = {
      {"more than may be held",
       [](TProjectFile& f, TElementDocXML* s) { f.WriteInteger(s, "YTVideoCount", kMaxStatisticsVideos + 1); }},
      {"more than are there",
       [](TProjectFile& f, TElementDocXML* s) {
         // Five elements stand against a count of 3, so comparing totals would pass. The names
         // must match exactly: Video0 and Video2 are there, Video1 is not, and one missing entry
         // rejects the whole list.
         f.WriteInteger(s, "YTVideoCount", 3);
         f.AddElementXML("Video0", s);
         f.AddElementXML("Video2", s);
         f.AddElementXML("Video2", s);
         f.AddElementXML("Video01", s);  // not Video1
         f.AddElementXML("video1", s);   // nor this
       }},
      {"a huge count", [](TProjectFile& f, TElementDocXML* s) { f.WriteString(s, "YTVideoCount", "9223372036854775807"); }},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.what);
    writeDocument(c.fill);
    const StatisticsRead r = read(false);
    EXPECT_FALSE(r.hasList);
    EXPECT_TRUE(r.videos.empty());
  }
  // Extra elements beyond the count are no damage.
  writeDocument([](TProjectFile& f, TElementDocXML* s) {
    // With a count of 1 only Video0 is taken, and of two elements with that name the first wins.
    f.WriteInteger(s, "YTVideoCount", 1);
    f.AddElementXML("Video1", s);
    f.WriteString(f.AddElementXML("Video0", s), "YID", "first");
    f.WriteString(f.AddElementXML("Video0", s), "YID", "second");
  });
  const StatisticsRead r = read();
  ASSERT_EQ(r.videos.size(), 1u);
  EXPECT_EQ(r.videos[0].YID, "first");
}

TEST_F(StatisticsDocumentTest, AFileThatIsNoContainerIsDamaged) {
  for (const std::string& bytes : {std::string(), std::string("<?xml version=\"1.0\"?><ZentavoPRO/>"),
                                   std::string(300, '\xff')}) {
    std::ofstream(path, std::ios::binary) << bytes;
    read(false);
  }
  // A file that does not exist is an error as well, not an empty list.
  std::remove(path.c_str());
  read(false);
}

TEST_F(StatisticsDocumentTest, AFailedWriteSaysWhy) {
  std::string error;
  // The folder "missing" is not there, so the file cannot be created; the error must name the
  // path.
  EXPECT_FALSE(WriteStatisticsDocument(std::string(std::getenv("TMPDIR")) + "/missing/YStatistics.xml",
                                       {video("aaaaaaaaaaa", "a", 1)}, now, error));
  EXPECT_NE(error.find("missing/YStatistics.xml"), std::string::npos) << error;
}

}  // namespace
}  // namespace zt::app::web
