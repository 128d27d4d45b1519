// How the time of four readers grows with their input, from 1 MB to 16 MB
// in doublings: the XML dialect on a text full of unterminated CDATA
// markers, the settings file on one section of distinct value names
// (opening its key on a file this process has not parsed yet), a video's
// data feed whose title is a run of near-miss closing tags, and the
// statistics document with as many videos as fit. Each size is
// measured a few times, in rounds over all sizes, and the best processor
// time of the thread kept. Prints the times, the ratio
// of every doubling and their mean; a reader whose time grows linearly gives
// ratios near 2. Exits with 1 when the growth is clearly above linear (a mean
// ratio above kMeanLimit or one doubling above kStepLimit) or a size takes
// longer than kGiveUp.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <map>

#include "app/web/core/feed_text.h"
#include "app/web/core/statistics_document.h"
#include "app/web/core/video_feed.h"
#include "bench_folder.h"
#include "foundation/xml_dialect.h"
#include "platform/settings/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kSizesMiB[] = {1, 2, 4, 8, 16};
// Rounds over all sizes. The smallest readings take a few milliseconds, and
// a slow spell of the machine over five rounds could still leave one of
// them off by a third, which is enough to make one doubling look above
// linear.
constexpr int kRounds = 9;
// Linear growth doubles the time. The limits leave room for measurement
// noise and for the step in cost per byte where a reader's memory outgrows
// the processor's caches (a ratio near 2.3 around there), far below the 4 of
// quadratic growth.
constexpr double kMeanLimit = 2.5;
constexpr double kStepLimit = 3.0;
constexpr double kGiveUp = 20.0;  // seconds for one reading

// Prepares the input of a size (bytes) for one round; the run reads it
// and answers whether it read what it should.
struct Reader {
  const char* name;
  std::function<void(std::size_t bytes, int round)> prepare;
  std::function<bool()> run;
};

// "<a>" then unterminated markers, each followed by a letter, then "</a>".
std::string cdataText(std::size_t bytes) {
  std::string text = "<a>";
  text.reserve(bytes);
  while (text.size() + 10 + 4 <= bytes) text += "<![CDATA[x";
  text += "</a>";
  return text;
}

// One section of distinct value names, just below `bytes` (the settings file
// takes up to 16 MiB).
std::string settingsText(std::size_t bytes, std::string& lastName) {
  std::string text = "[Software\\Orvane Software\\Zentavo]\n";
  text.reserve(bytes);
  char line[64];
  for (long i = 0;; ++i) {
    const int n = std::snprintf(line, sizeof line, "Value%08ld=%ld\n", i, i * 7);
    if (text.size() + std::size_t(n) > bytes - 64) break;
    text.append(line, std::size_t(n));
    lastName = "value" + std::to_string(100000000 + i).substr(1);  // letter case differs on purpose
  }
  return text;
}

// A video feed of about `bytes` whose title is "</titl" over and over, so
// that every search for a closing tag meets a near miss at each step; the
// title's length is `title`.
std::string feedText(std::size_t bytes, std::size_t& title) {
  std::string text = "<entry><id>v</id><published>2013-05-02T10:20:30.000Z</published><title>";
  text.reserve(bytes);
  const std::size_t start = text.size();
  while (text.size() + 6 + 200 <= bytes) text += "</titl";
  title = text.size() - start;
  text += "</title><author>a</author><media:title>t</media:title><yt:duration seconds='215'/>"
          "<yt:statistics favoriteCount='17' viewCount='1234567'/></entry>";
  return text;
}

// The statistics entries of a document of about `bytes` (each takes about
// 600 bytes of its UTF-16 text).
std::vector<zt::app::web::TYInfos> statisticsVideos(std::size_t bytes) {
  zt::app::web::TYInfos v;
  v.YID = "Ab3_dEf-9Xy";
  v.VideoTitle = "Наша поездка на море";
  v.DataPublished = v.DataUpload = "2013-05-02T10:20:30.000Z";
  v.DataUpd = "2013-06-11T08:00:01.000Z";
  v.Duration = 215;
  v.Like = "321";
  v.Dislike = "4";
  v.ViewCount = "1234567";
  v.FavCount = "17";
  v.Found = 1;
  v.CommentValue = 42;
  return std::vector<zt::app::web::TYInfos>(bytes / 600, v);
}

struct Growth {
  std::vector<double> seconds;  // the best time of every size measured
  bool complete = true;
  bool correct = true;
};

// The processor time of this thread: a reader runs on one thread, and other
// programs on the machine then slow it far less than they slow a wall clock.
double threadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Every round measures every size once, so that a slow spell of the machine
// touches all sizes alike; the best time of each size is kept.
Growth measure(const Reader& reader) {
  constexpr std::size_t kSizes = std::size(kSizesMiB);
  Growth g;
  g.seconds.assign(kSizes, -1);
  // A reading that takes too long keeps its time and ends the measuring of
  // its size and those above.
  std::size_t sizes = kSizes, measured = kSizes;
  for (int round = 0; round < kRounds && g.correct; ++round) {
    for (std::size_t k = 0; k < measured && g.correct; ++k) {
      reader.prepare(std::size_t(kSizesMiB[k]) * kMiB, round);
      const double begin = threadSeconds();
      if (!reader.run()) g.correct = false;
      const double s = threadSeconds() - begin;
      if (g.seconds[k] < 0 || s < g.seconds[k]) g.seconds[k] = s;
      if (s > kGiveUp) {
        sizes = k + 1;
        measured = k;
        g.complete = false;
      }
    }
  }
  g.seconds.resize(sizes);
  for (std::size_t k = 0; k < sizes; ++k) {
    std::printf("  %-19s %2d MiB: %8.1f ms\n", reader.name, kSizesMiB[k], g.seconds[k] * 1000);
  }
  std::fflush(stdout);
  return g;
}

// Prints the ratios; true when the growth is linear within the limits.
bool report(const char* name, const Growth& g) {
  if (!g.correct) {
    std::printf("%s: read the input wrongly\n", name);
    return false;
  }
  if (!g.complete) {
    std::printf("%s: stopped at %d MiB (one reading took over %.0f s): growth far above linear\n", name,
                kSizesMiB[g.seconds.size() - 1], kGiveUp);
  }
  bool ok = g.complete;
  double logSum = 0;
  std::printf("%s: ratios per doubling:", name);
  for (std::size_t i = 1; i < g.seconds.size(); ++i) {
    const double ratio = g.seconds[i] / std::max(g.seconds[i - 1], 1e-9);
    logSum += std::log(ratio);
    if (ratio > kStepLimit) ok = false;
    std::printf(" %.2f", ratio);
  }
  const std::size_t steps = g.seconds.size() > 1 ? g.seconds.size() - 1 : 1;
  const double mean = std::exp(logSum / double(steps));
  if (mean > kMeanLimit) ok = false;
  std::printf("; mean %.2f (target <= 2.0, failing above %.1f or one step above %.1f): %s\n", mean, kMeanLimit,
              kStepLimit, ok ? "linear" : "ABOVE LINEAR");
  return ok;
}

}  // namespace

int main() {
  // Every size's memory comes from the heap and stays there between
  // readings, so that the allocator's switch to fresh mappings above its
  // thresholds (and the page faults that follow) does not step the times.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const zt::bench::BenchFolder benchFolder("readers");
  if (benchFolder.path().empty()) return 1;
  const std::string& folder = benchFolder.path();

  std::string xml;
  const Reader xmlReader{"xml", [&](std::size_t bytes, int) { xml = cdataText(bytes); },
                         [&] {
                           zt::TRevazeXML doc;
                           // Every marker loses its first two characters and stays as text.
                           const std::size_t markers = (xml.size() - 7) / 10;
                           return doc.LoadFromString(xml) && doc.Root() != nullptr && doc.Root()->Name() == "a" &&
                                  doc.Root()->Text().size() == 8 * markers;
                         }};

  std::string iniPath, lastName;
  const Reader settingsReader{
      "settings",
      [&](std::size_t bytes, int round) {
        // A file of its own for every reading, so that none was parsed before.
        if (!iniPath.empty()) std::remove(iniPath.c_str());
        iniPath = folder + "/settings-" + std::to_string(bytes) + "-" + std::to_string(round) + ".ini";
        std::ofstream(iniPath, std::ios::binary) << settingsText(bytes, lastName);
      },
      [&] {
        zt::platform::Settings settings(iniPath);
        const bool ok = settings.openKey("\\Software\\Orvane Software\\Zentavo", false) &&
                        settings.readString(lastName).has_value();
        return settings.closeKey().ok() && ok;
      }};

  std::string feed;
  std::size_t titleLength = 0;
  const Reader feedReader{"video feed", [&](std::size_t bytes, int) { feed = feedText(bytes, titleLength); },
                          [&] {
                            zt::app::web::TYInfos info;
                            zt::app::web::ParseVideoFeed(zt::app::web::StreamToUTF8Text(feed), info);
                            return info.VideoTitle.size() == titleLength && info.ViewCount == "1234567" &&
                                   info.Duration == 215;
                          }};

  // One document of each size, written once (reading leaves it as it is).
  std::map<std::size_t, std::pair<std::string, std::size_t>> documents;
  std::string documentPath;
  std::size_t documentVideos = 0;
  const Reader statisticsReader{
      "statistics document",
      [&](std::size_t bytes, int) {
        auto& [path, count] = documents[bytes];
        if (path.empty()) {
          path = folder + "/statistics-" + std::to_string(bytes) + ".xml";
          const auto videos = statisticsVideos(bytes);
          count = videos.size();
          std::string error;
          if (!zt::app::web::WriteStatisticsDocument(path, videos, zt::TDateTime{2025, 6, 30}, error)) path.clear();
        }
        documentPath = path;
        documentVideos = count;
      },
      [&] {
        zt::app::web::StatisticsRead read;
        std::string error;
        return !documentPath.empty() &&
               zt::app::web::ReadStatisticsDocument(documentPath, zt::TDateTime{2025, 6, 30}, read, error) &&
               read.videos.size() == documentVideos;
      }};

  const bool xmlOk = report("xml", measure(xmlReader));
  const bool settingsOk = report("settings", measure(settingsReader));
  const bool feedOk = report("video feed", measure(feedReader));
  const bool statisticsOk = report("statistics document", measure(statisticsReader));
  return xmlOk && settingsOk && feedOk && statisticsOk ? 0 : 1;
}
