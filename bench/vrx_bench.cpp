// The 2D library's persistence and history.
//
// 1. A list of 10,000 objects saved to XML text and loaded back through the
//    library's persistence, against pugixml alone parsing and writing the same
//    text in the same run. Prints both times and the ratio (target: within 3x;
//    the library also makes the objects and converts every attribute).
// 2. N recorded changes undone and redone, for N = 10,000 and 100,000, each in
//    child processes so its peak memory (getrusage) is its own. Prints times,
//    memory growth and the ratios of 100,000 to 10,000 (linear growth is 10;
//    target: within 12).
// Times are the processor time of the measuring thread, the best of several
// rounds: the machine is shared, and other programs then slow a wall clock
// far more than they slow this. ZT_BENCH_QUICK=1 runs fewer history passes
// and children; the persistence rounds take well under a second in all, so
// the quick run keeps every one of them.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_quick.h"
#include "vrx/object_levels.h"

namespace {

using namespace zt::vrx;
// The processor time of this thread, in seconds.
double threadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double secondsSince(double start) { return threadSeconds() - start; }

class TBenchShape : public TVrxObject6 {
  ZT_VRX_CLASS(TBenchShape, TVrxObject6)

  static inline const TFloatRect kDefaultLocation{0, 0, 100, 100};
  TFloatRect location = kDefaultLocation;
  float angle = 0;
  TColor32 color = 0xFF000000u;
  int value = 0;

  void SetValue(int v) {
    if (v == value) return;
    Updated(kUpdateRebuild, [&] {
      RecordValue("Value", std::int64_t{v}, std::int64_t{value});
      value = v;
    });
  }
  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override {
    TVrxHistoryValue v;
    if ((Action == fha_Undo || Action == fha_Redo) && Note.GetValue(this, "Value", Action, v))
      value = static_cast<int>(VrxValueToInt(v));
    TVrxObject6::ApplyHistory(Action, Note);
  }
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override {
    if (!TVrxObject6::LoadNoteProp(Note, Pack)) return false;
    location = Note.GetProperty("Location", kDefaultLocation);
    angle = Note.GetProperty("Angle", 0.0f);
    color = Note.GetProperty("Color", TColor32{0xFF000000u});
    value = Note.GetProperty("Value", 0);
    return true;
  }
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override {
    if (!TVrxObject6::SaveNoteProp(Note, Pack)) return false;
    Note.SetProperty("Location", location, kDefaultLocation);
    Note.SetProperty("Angle", angle, 0.0f);
    Note.SetProperty("Color", color, TColor32{0xFF000000u});
    Note.SetProperty("Value", value, 0);
    return true;
  }
};

class TBenchDocument : public TVrxObjectList2 {
  ZT_VRX_CLASS(TBenchDocument, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

// Collects pugixml's output in a string, as the library's documents do.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void persistence() {
  constexpr int kObjects = 10000;
  auto list = createOwned<TVrxObjectList2>();
  for (int i = 0; i < kObjects; ++i) {
    auto* s = create<TBenchShape>(list.get());
    s->location = {i * 0.5f, i * 0.25f, 100.0f + i, 50.0f + i * 0.1f};
    s->angle = (i % 360) * 0.1f;
    s->color = 0xFF000000u | static_cast<TColor32>(i * 2654435761u >> 8);
    s->value = i;
    if (i % 7 == 0) s->SetVisible(false);
  }

  // The quickest of several rounds of each step: the machine is shared, and
  // with fewer rounds one slow spell on either side decided the ratio.
  const int rounds = 9;
  double saveTime = 1e9, loadTime = 1e9, parseTime = 1e9, writeTime = 1e9;
  std::string text;
  {
    TVrxXml xml;
    if (!list->Save(xml, nullptr)) std::abort();
    text = xml.text();
  }
  // The bare pass first in each round, on the text of the round before.
  for (int round = 0; round < rounds; ++round) {
    double start = threadSeconds();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8))
      std::abort();
    parseTime = std::min(parseTime, secondsSince(start));
    start = threadSeconds();
    StringWriter out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string& written = out.text;
    writeTime = std::min(writeTime, secondsSince(start));
    if (written.size() < text.size() / 2) std::abort();
    start = threadSeconds();
    TVrxXml xml;
    if (!list->Save(xml, nullptr)) std::abort();
    text = xml.text();
    saveTime = std::min(saveTime, secondsSince(start));

    start = threadSeconds();
    TVrxXml in;
    auto back = createOwned<TVrxObjectList2>();
    if (!in.loadText(text) || !back->Load(in, nullptr) || back->Count() != kObjects) std::abort();
    loadTime = std::min(loadTime, secondsSince(start));

  }
  const double library = saveTime + loadTime;
  const double bare = parseTime + writeTime;
  std::printf("xml: %d objects, %zu bytes; save %.2f ms, load %.2f ms; pugixml parse %.2f ms, write %.2f ms\n",
              kObjects, text.size(), saveTime * 1e3, loadTime * 1e3, parseTime * 1e3, writeTime * 1e3);
  std::printf("xml ratio (save + load) / (parse + write): %.2f (target <= 3)\n", library / bare);
}

struct HistoryRun {
  double seconds = 0;
  long maxRssKb = 0;
};

// Records `changes` notes, then undoes and redoes them all; the time of the
// undo and redo passes.
double historyWork(int changes) {
  TVrxHistory history;
  history.SetDepth(changes);
  auto doc = createOwned<TBenchDocument>();
  doc->Link(&history);
  auto* shape = create<TBenchShape>(doc.get());
  history.SetEnable(true);
  for (int i = 1; i <= changes; ++i) shape->SetValue(i);
  if (history.Count() != changes) std::abort();
  // The quickest of several passes.
  double seconds = 1e9;
  const int passes = zt::bench::quickRun() ? 3 : 7;
  for (int pass = 0; pass < passes; ++pass) {
    const double start = threadSeconds();
    for (int i = 0; i < changes; ++i) history.Undo();
    if (shape->value != 0) std::abort();
    for (int i = 0; i < changes; ++i) history.Redo();
    if (shape->value != changes) std::abort();
    seconds = std::min(seconds, secondsSince(start));
  }
  history.SetEnable(false);
  doc.reset();
  return seconds;
}

HistoryRun inChild(int changes) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const double seconds = changes > 0 ? historyWork(changes) : 0.0;
    if (::write(fds[1], &seconds, sizeof seconds) != sizeof seconds) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  HistoryRun run;
  if (::read(fds[0], &run.seconds, sizeof run.seconds) != sizeof run.seconds) std::abort();
  ::close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  run.maxRssKb = usage.ru_maxrss;
  return run;
}

// The best of several children for each size, taken in turn: a child's time
// depends on where the system put its memory (the same child program runs
// 1.6 or 2.8 ms for the small size), and one child per size let that luck
// decide the ratio.
HistoryRun bestOf(HistoryRun best, const HistoryRun& run) {
  best.seconds = std::min(best.seconds, run.seconds);
  best.maxRssKb = std::min(best.maxRssKb, run.maxRssKb);
  return best;
}

void history() {
  const int children = zt::bench::quickRun() ? 3 : 5;
  HistoryRun base = inChild(0), small = inChild(10000), large = inChild(100000);
  for (int child = 1; child < children; ++child) {
    base = bestOf(base, inChild(0));
    small = bestOf(small, inChild(10000));
    large = bestOf(large, inChild(100000));
  }
  const long smallKb = std::max(1L, small.maxRssKb - base.maxRssKb);
  const long largeKb = std::max(1L, large.maxRssKb - base.maxRssKb);
  std::printf("history: 10000 changes undone and redone in %.2f ms, +%ld KiB peak\n", small.seconds * 1e3, smallKb);
  std::printf("history: 100000 changes undone and redone in %.2f ms, +%ld KiB peak\n", large.seconds * 1e3, largeKb);
  std::printf("history ratio 100000 / 10000: time %.2f, memory %.2f (linear is 10, target <= 12)\n",
              large.seconds / small.seconds, double(largeKb) / double(smallKb));
}

}  // namespace

int main(int argc, char** argv) {
  RegisterVrxClass<TBenchShape>();
  // "xml" runs the persistence pass alone (for profiling).
  if (argc > 1 && std::string(argv[1]) == "xml") {
    persistence();
    return 0;
  }
  // The history first: memory the persistence pass frees would otherwise be
  // reused by the children without showing in their peaks.
  history();
  persistence();
  return 0;
}
