// The processor time of the idle main window against a fixed budget of 0.02
// of a core. The main window of the app tests' fakes, but with the real
// render thread on an EGL pbuffer and the real playback clock, gets a
// project of 50 photo slides through AddImages; once their pictures are
// resident and the window has settled, nothing plays and nothing is touched
// while the event loop runs for the measuring time (10 s; 3 s with
// ZT_BENCH_QUICK=1, as CI asks). The process's user and system time over it,
// per second, against 0.02 is printed as "ratio idle / budget" (target
// <= 1, failing above 5), with the frames the render thread drew meanwhile.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/engine_render_threads.h"
#include "app/preview/preview_render_thread.h"
#include "app/storyboard/actions_story_board.h"
#include "app/app_fakes.h"
#include "bench_folder.h"
#include "bench_pbuffer_preview.h"
#include "bench_photos.h"
#include "bench_quick.h"
#include "controls/widgets/timeline.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace {

using namespace zt;

constexpr double kBudget = 0.02;  // of a core
constexpr double kTarget = 1.0;
constexpr double kFailAbove = 5.0;
constexpr int kSlides = 50;
constexpr int kWidth = 1280, kHeight = 720;

// Each thread's processor time in seconds, by thread id, with its name.
std::map<std::string, std::pair<std::string, double>> threadSeconds() {
  std::map<std::string, std::pair<std::string, double>> threads;
  const long ticks = sysconf(_SC_CLK_TCK);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double user = 0, system = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) user = std::stod(field);
      if (i == 15) system = std::stod(field);
    }
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    threads[entry.path().filename().string()] = {name, (user + system) / double(ticks)};
  }
  return threads;
}

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEvents(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(int(time.count()), &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main() {
  // Before any context: llvmpipe reads it when it starts its threads.
  setenv("LP_NUM_THREADS", "2", 0);
  AppLog().SetLineWriter(nullptr);
  const bench::BenchFolder benchFolder("idle");
  if (benchFolder.path().empty()) return 1;
  benchFolder.useForXdgFolders();
  const std::vector<std::string> files = bench::makePhotos(benchFolder.path(), kSlides, 4, 1600, 1200);
  if (files.empty()) return 1;

  const bench::OffscreenApplication application("zt_bench_idle");
  app::testing::FakeWorld world;
  bench::PbufferRenderThreads& threads = bench::usePbufferPreview(world, kWidth, kHeight);
  int status = 0;
  {
    app::MainForm form(world.context);
    form.show();
    form.FormActivate();
    form.TimerOnActivateTimer();
    runEvents(std::chrono::milliseconds(200));
    if (threads.main == nullptr || !form.ActionsStoryBoard->AddImages(files) ||
        form.ActionsOpenGL->Show()->Count() != kSlides) {
      std::fprintf(stderr, "the project of %d photo slides was not made\n", kSlides);
      return 1;
    }
    // The pictures of the shown slides load, the pump settles.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!threads.main->allPicturesLoaded() && std::chrono::steady_clock::now() < guard) {
      runEvents(std::chrono::milliseconds(50));
    }
    runEvents(std::chrono::milliseconds(1500));
    if (form.ActionsOpenGL->IsPlaying()) {
      std::fprintf(stderr, "the preview plays\n");
      return 1;
    }

    const auto measure = std::chrono::milliseconds(bench::quickRun() ? 3000 : 10000);
    std::printf("measuring %.0f s\n", double(measure.count()) / 1000);
    std::fflush(stdout);
    const std::uint64_t framesBefore = threads.main->framesDrawn();
    const auto threadsBefore = threadSeconds();
    const double cpuBefore = processorSeconds();
    const auto begin = std::chrono::steady_clock::now();
    runEvents(measure);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double cpu = processorSeconds() - cpuBefore;
    const std::uint64_t frames = threads.main->framesDrawn() - framesBefore;
    // The threads that took any of it (clock ticks of 10 ms).
    for (const auto& [id, thread] : threadSeconds()) {
      const auto before = threadsBefore.find(id);
      const double used = thread.second - (before != threadsBefore.end() ? before->second.second : 0.0);
      if (used > 0) std::printf("  thread %s (%s): %.2f s\n", id.c_str(), thread.first.c_str(), used);
    }
    const double share = cpu / wall;
    const double ratio = share / kBudget;
    std::printf("idle window, %d photo slides, nothing playing: %.3f s of processor time in %.1f s (%.4f of a core), "
                "%llu frames drawn\n",
                kSlides, cpu, wall, share, static_cast<unsigned long long>(frames));
    std::printf("ratio idle / budget: %.2f (budget %.2f of a core; target <= %.1f, failing above %.1f)\n", ratio,
                kBudget, kTarget, kFailAbove);
    if (ratio > kFailAbove) {
      std::printf("FAILED: the idle window uses more than %.1f times its budget\n", kFailAbove);
      status = 1;
    }
  }
  return status;
}
