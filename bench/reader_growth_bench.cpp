// How the time of two text readers grows with their input, from 1 MB to
// 16 MB in doublings: the XML dialect on a text full of unterminated CDATA
// markers, and the settings file on one section of distinct value names
// (opening its key on a file this process has not parsed yet). Each size is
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
    std::printf("  %-9s %2d MiB: %8.1f ms\n", reader.name, kSizesMiB[k], g.seconds[k] * 1000);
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

  const bool xmlOk = report("xml", measure(xmlReader));
  const bool settingsOk = report("settings", measure(settingsReader));
  return xmlOk && settingsOk ? 0 : 1;
}
