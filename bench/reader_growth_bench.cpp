// How the time of the readers grows with their input, in four doublings: the
// XML dialect on a text full of unterminated CDATA markers and the settings
// file on one section of distinct value names (opening its key on a file
// this process has not parsed yet), from 1 MB to 16 MB; the 2D library's XML
// on one element of distinct attributes, from 1 MB to 16 MB; a video's data
// feed whose title is a run of near-miss closing tags and the statistics
// document with as many videos as fit, from 1 MB to 16 MB; and projects of
// one slide of many picture layers and of many 3D text layers, whose memory
// is measured too (the heap the opened show holds). Each size is measured a
// few times, in rounds over all sizes, and the best processor time kept (of
// the thread, or of the process for the project reader, which has helper
// threads). Prints the times, the ratio of every doubling and their mean; a
// reader whose time (or memory) grows linearly gives ratios near 2. Exits
// with 1 when the growth is clearly above linear (a mean ratio above
// kMeanLimit or one doubling above kStepLimit) or a size takes longer than
// kGiveUp.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/web/core/feed_text.h"
#include "app/web/core/statistics_document.h"
#include "app/web/core/video_feed.h"
#include "bench_folder.h"
#include "engine/document/project_document.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/project_file.h"
#include "foundation/xml_dialect.h"
#include "platform/settings/settings.h"
#include "platform/xml/xml_document.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
constexpr std::size_t kDoublings = 4;
// The smallest input of each kind of reader; each doubles it kDoublings times.
constexpr std::size_t kTextStart = kMiB;
// Every picture layer holds its meshes and key frames before its picture
// arrives, and every letter of a 3D text its meshes: these documents stay
// small enough that the largest opened show fits a few hundred megabytes.
constexpr std::size_t kPictureLayersStart = 32 * kKiB;
constexpr std::size_t kTextLayersStart = 8 * kKiB;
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
// and answers whether it read what it should. A reader with `memory` has its
// heap measured too: what the run leaves held (prepare frees what the run
// before kept).
struct Reader {
  const char* name;
  std::size_t start;  // the smallest input, in bytes
  std::function<void(std::size_t bytes, int round)> prepare;
  std::function<bool()> run;
  bool allThreads = false;  // the processor time of every thread is counted
  bool memory = false;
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
  std::vector<std::size_t> bytes;  // the input of every size measured
  std::vector<double> seconds;     // the best time of every size measured
  std::vector<double> heap;        // the least heap the run left held, bytes
  bool complete = true;
  bool correct = true;
};

// Processor time: of this thread (a reader on one thread; other programs on
// the machine then slow it far less than they slow a wall clock), or of the
// whole process for readers with helper threads.
double cpuSeconds(bool allThreads) {
  timespec t{};
  ::clock_gettime(allThreads ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The heap in use: all of it comes from the main arena (see main).
double heapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

// Every round measures every size once, so that a slow spell of the machine
// touches all sizes alike; the best time of each size is kept.
Growth measure(const Reader& reader) {
  constexpr std::size_t kSizes = kDoublings + 1;
  Growth g;
  for (std::size_t k = 0; k < kSizes; ++k) g.bytes.push_back(reader.start << k);
  g.seconds.assign(kSizes, -1);
  g.heap.assign(kSizes, -1);
  // A reading that takes too long keeps its time and ends the measuring of
  // its size and those above.
  std::size_t sizes = kSizes, measured = kSizes;
  for (int round = 0; round < kRounds && g.correct; ++round) {
    for (std::size_t k = 0; k < measured && g.correct; ++k) {
      reader.prepare(g.bytes[k], round);
      const double heapBefore = reader.memory ? heapInUse() : 0;
      const double begin = cpuSeconds(reader.allThreads);
      if (!reader.run()) g.correct = false;
      const double s = cpuSeconds(reader.allThreads) - begin;
      if (g.seconds[k] < 0 || s < g.seconds[k]) g.seconds[k] = s;
      if (reader.memory) {
        const double held = heapInUse() - heapBefore;
        if (g.heap[k] < 0 || held < g.heap[k]) g.heap[k] = held;
      }
      if (s > kGiveUp) {
        sizes = k + 1;
        measured = k;
        g.complete = false;
      }
    }
  }
  g.seconds.resize(sizes);
  g.heap.resize(reader.memory ? sizes : 0);
  for (std::size_t k = 0; k < sizes; ++k) {
    std::printf("  %-19s %6zu KiB: %8.1f ms", reader.name, g.bytes[k] / kKiB, g.seconds[k] * 1000);
    if (reader.memory) std::printf(", %8.1f MiB held", g.heap[k] / double(kMiB));
    std::printf("\n");
  }
  std::fflush(stdout);
  return g;
}

// Prints the ratios of one series; true when its growth is linear within
// the limits.
bool reportSeries(const char* name, const char* what, const std::vector<double>& values) {
  bool ok = true;
  double logSum = 0;
  std::printf("%s: %s ratios per doubling:", name, what);
  for (std::size_t i = 1; i < values.size(); ++i) {
    const double ratio = values[i] / std::max(values[i - 1], 1e-9);
    logSum += std::log(ratio);
    if (ratio > kStepLimit) ok = false;
    std::printf(" %.2f", ratio);
  }
  const std::size_t steps = values.size() > 1 ? values.size() - 1 : 1;
  const double mean = std::exp(logSum / double(steps));
  if (mean > kMeanLimit) ok = false;
  std::printf("; mean %.2f (target <= 2.0, failing above %.1f or one step above %.1f): %s\n", mean, kMeanLimit,
              kStepLimit, ok ? "linear" : "ABOVE LINEAR");
  return ok;
}

// Prints the ratios; true when the growth is linear within the limits.
bool report(const char* name, const Growth& g) {
  if (!g.correct) {
    std::printf("%s: read the input wrongly\n", name);
    return false;
  }
  if (!g.complete) {
    std::printf("%s: stopped at %zu KiB (one reading took over %.0f s): growth far above linear\n", name,
                g.bytes[g.seconds.size() - 1] / kKiB, kGiveUp);
  }
  bool ok = reportSeries(name, "time", g.seconds) && g.complete;
  if (!g.heap.empty()) ok = reportSeries(name, "memory", g.heap) && ok;
  return ok;
}

// A project of one slide of layers of one class, each as the element makes
// it, just below `bytes` of document text.
std::string slideOfLayers(std::size_t bytes, const std::function<std::string(std::size_t)>& layer,
                          std::size_t& layers) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>1"
                           "</SlideCount></Settings><Slide0><Ver>3</Ver><LayerCount>";
  const std::string tail = "</Slide0></VelmoraPRO>";
  std::string body;
  layers = 0;
  for (;;) {
    const std::string next = "<Layer" + std::to_string(layers) + ">" + layer(layers) + "</Layer" +
                             std::to_string(layers) + ">";
    if (head.size() + 12 + body.size() + next.size() + tail.size() > bytes) break;
    body += next;
    ++layers;
  }
  return head + std::to_string(layers) + "</LayerCount>" + body + tail;
}

// Writes the document text as a project container.
bool writeProject(const std::string& path, const std::string& xml) {
  zt::TProjectFile f;
  f.SetFileName(path);
  try {
    f.OpenFile(false);
  } catch (const zt::EProjectFileError&) {
    return false;
  }
  return f.RevazeXML().LoadFromString(xml) && f.FlushXML() && f.CloseFile();
}

// The reader of projects of one slide of `layer` elements: the document is
// written once for each size, then opened into the global show every round.
Reader projectReader(const char* name, std::size_t start, const std::string& folder,
                     std::function<std::string(std::size_t)> layer, std::function<bool(zt::engine::TSlide&)> check) {
  struct State {
    std::string path;
    std::size_t layers = 0;
    std::map<std::size_t, std::pair<std::string, std::size_t>> written;  // by size: the file and its layers
  };
  auto state = std::make_shared<State>();
  Reader reader{name, start,
                [=](std::size_t bytes, int) {
                  zt::engine::TSlideContainer& show = *zt::engine::SlideShow.load();
                  show.Clear();  // what the reading before kept
                  auto it = state->written.find(bytes);
                  if (it == state->written.end()) {
                    std::size_t layers = 0;
                    const std::string path = folder + "/" + name + "-" + std::to_string(bytes) + ".zent";
                    if (!writeProject(path, slideOfLayers(bytes, layer, layers))) layers = 0;
                    it = state->written.emplace(bytes, std::pair{path, layers}).first;
                  }
                  state->path = it->second.first;
                  state->layers = it->second.second;
                },
                [=] {
                  zt::engine::TSlideContainer& show = *zt::engine::SlideShow.load();
                  if (state->layers == 0 || !zt::engine::LoadSlideShow(state->path, nullptr, nullptr, nullptr, false))
                    return false;
                  zt::engine::TSlide* slide = show.Get(0);
                  return show.Count() == 1 && slide != nullptr && std::size_t(slide->Count()) == state->layers &&
                         check(*slide);
                }};
  reader.allThreads = true;
  reader.memory = true;
  return reader;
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
  const Reader xmlReader{"xml", kTextStart, [&](std::size_t bytes, int) { xml = cdataText(bytes); },
                         [&] {
                           zt::TRevazeXML doc;
                           // Every marker loses its first two characters and stays as text.
                           const std::size_t markers = (xml.size() - 7) / 10;
                           return doc.LoadFromString(xml) && doc.Root() != nullptr && doc.Root()->Name() == "a" &&
                                  doc.Root()->Text().size() == 8 * markers;
                         }};

  std::string iniPath, lastName;
  const Reader settingsReader{
      "settings", kTextStart,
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

  // One element of distinct attributes, as a paste into the 2D library may
  // hold: the check for an attribute given twice sees every one.
  std::string attributes;
  std::size_t attributeCount = 0;
  const Reader attributesReader{"vrx-xml", kTextStart,
                                [&](std::size_t bytes, int) {
                                  attributes = "<a";
                                  attributes.reserve(bytes);
                                  attributeCount = 0;
                                  while (attributes.size() + 24 + 3 <= bytes)
                                    attributes += " n" + std::to_string(attributeCount++) + "=\"1\"";
                                  attributes += "/>";
                                },
                                [&] {
                                  zt::platform::XmlDocument doc;
                                  return doc.loadText(attributes) &&
                                         doc.root().attributeNames().size() == attributeCount;
                                }};

  std::string feed;
  std::size_t titleLength = 0;
  const Reader feedReader{"video feed", kTextStart,
                          [&](std::size_t bytes, int) { feed = feedText(bytes, titleLength); },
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
  const zt::TDateTime written{2025, 6, 30};
  const Reader statisticsReader{
      "statistics document", kTextStart,
      [&](std::size_t bytes, int) {
        auto& [path, count] = documents[bytes];
        if (path.empty()) {
          path = folder + "/statistics-" + std::to_string(bytes) + ".xml";
          const auto videos = statisticsVideos(bytes);
          count = videos.size();
          std::string error;
          if (!zt::app::web::WriteStatisticsDocument(path, videos, written, error)) path.clear();
        }
        documentPath = path;
        documentVideos = count;
      },
      [&] {
        zt::app::web::StatisticsRead read;
        std::string error;
        return !documentPath.empty() &&
               zt::app::web::ReadStatisticsDocument(documentPath, written, read, error) &&
               read.videos.size() == documentVideos;
      }};

  // The projects open into a show of their own, with texture managers
  // (nothing is drawn, so nothing reaches a GPU).
  for (auto& manager : zt::engine::TEXTURES) {
    manager = std::make_shared<zt::engine::TTextureContainerGroup>();
    manager->Init(false, 4096);
  }
  zt::engine::TSilentShowGraphics graphics;
  zt::engine::TSlideContainer show(&graphics);
  zt::engine::SlideShow.store(&show);
  const Reader pictureLayers = projectReader(
      "picture-layers", kPictureLayersStart, folder,
      [](std::size_t i) {
        return "<Z>" + std::to_string(i % 7) + "</Z><Level>" + std::to_string(100000 + i % 3) +
               "</Level><Class>TLayerImage</Class>";
      },
      [](zt::engine::TSlide& slide) {
        for (int i = 1; i < slide.Count(); ++i)
          if (slide.GetItems(i - 1)->renderLevel > slide.GetItems(i)->renderLevel) return false;  // painter's order
        return true;
      });
  const Reader textLayers = projectReader(
      "3d-text-layers", kTextLayersStart, folder,
      [](std::size_t i) {
        return "<Class>TOrvLayer3DText</Class><Txt>Ab" + std::to_string(i % 10) + "</Txt><Bld>" +
               std::string(i % 2 ? "-1" : "0") + "</Bld>";
      },
      [](zt::engine::TSlide& slide) {
        const auto* last = dynamic_cast<const zt::engine::TOrvLayer3DText*>(slide.GetItems(slide.Count() - 1));
        return last != nullptr && last->fText.size() == 3 && !last->geom.vertices.empty();
      });

  bool ok = true;
  for (const Reader* reader : {&xmlReader, &settingsReader, &attributesReader, &feedReader, &statisticsReader,
                               &pictureLayers, &textLayers})
    ok = report(reader->name, measure(*reader)) && ok;
  show.Clear();
  zt::engine::SlideShow.store(nullptr);
  return ok ? 0 : 1;
}
