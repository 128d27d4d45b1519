// A show of 50 photo slides (generated 12-megapixel JPEGs) opened in a
// process of its own, headless on EGL, until every picture is resident, from
// the process's start to its end; against the same photos decoded at the
// same reduced scale by `djpeg` processes, eight at a time, in the same run.
// The process does what the program does when it opens a project: texture
// managers and geometry containers on the driver's limits, the loader thread
// with its decode workers, the project read, and a render thread whose frames
// (one every half millisecond) ask for every slide's pictures until all are
// resident. The two sides alternate, after a round of each that is not
// counted; the median of the rounds' ratios is printed (target: 1.5, or a
// fifth above the floor that the driver's making of the 50 new textures
// sets, measured alone in a process of its own, whichever is more). The
// quick run (ZT_BENCH_QUICK=1) is one counted round.

#include <GL/gl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_folder.h"
#include "bench_photo_show.h"
#include "bench_quick.h"
#include "controls/model/track_list.h"
#include "engine/base/numeric.h"
#include "engine/base/usable_cpus.h"
#include "engine/document/project_document.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace {

using namespace zt::engine;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 50, kWidth = 4000, kHeight = 3000;
constexpr int kSide = 1024;  // the side cap of picture files without video mode
constexpr int kDecoders = 8;
constexpr auto kFrame = std::chrono::microseconds(500);
// The target: 1.5, or a fifth above the floor that making the textures sets,
// whichever is more.
constexpr double kTarget = 1.5, kFloorMargin = 1.2;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The child: the program's part of opening the project, until every picture
// is resident. Prints the number of slides whose pictures are resident.
int openUntilResident(const std::string& project) {
  zt::AppLog().SetLineWriter(nullptr);
  TGeometryContainer geometry[kGpuSlotCount];
  for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) GeometryContainers[slot] = &geometry[slot];
  CreateTextureManagers();
  InstallGeneratedPictures();
  TSlideContainer show;
  SlideShow.store(&show);

  std::mutex lock;
  std::condition_variable changed;
  bool ready = false, failed = false, opened = false;
  int resident = 0;
  std::thread render([&] {
    zt::gl::EglPbufferContext context({.width = 64, .height = 64});
    const bool made = context.create().message.empty() && LoadGLExtensions(context);
    if (made) {
      for (TGeometryContainer& g : geometry) g.Init();
      for (const auto& manager : TEXTURES) manager->Init(false);
    }
    {
      std::unique_lock guard(lock);
      ready = true;
      failed = !made;
      changed.notify_all();
      changed.wait(guard, [&] { return opened || failed; });
    }
    if (!made || failed) return;
    for (;;) {
      int loaded = 0;
      {
        TShowLock frame(show);
        for (int i = 0; i < show.Count(); ++i) loaded += show.Get(i)->wasLoad(0, 0) ? 1 : 0;
      }
      TEXTURES[0]->Frame();
      geometry[0].Frame();
      if (loaded == show.Count()) {
        resident = loaded;
        break;
      }
      std::this_thread::sleep_for(kFrame);
    }
    TEXTURES[0]->releaseAllThisThread();
    context.destroy();
  });
  {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return ready; });
  }
  bool read = false;
  if (!failed) {
    TLoadThread loader;
    zt::controls::TTrackList tracks(nullptr);
    TSlideShowSettings settings;
    read = LoadSlideShow(project, &tracks, &settings, nullptr, true);
    {
      TShowLock edit(show);
      // The show keeps references on the first slides; every other slide
      // is asked for as well.
      for (int i = 2; i < show.Count(); ++i) show.Get(i)->AddRef(0);
    }
    {
      std::lock_guard guard(lock);
      opened = true;
      failed = !read;
    }
    changed.notify_all();
    render.join();
    loader.Close();
  } else {
    render.join();
  }
  std::printf("%d\n", read ? resident : -1);
  std::fflush(stdout);
  // The process ends here, as the measure does.
  std::_Exit(read ? 0 : 1);
}

// The reduced scale M/8 the JPEG reader decodes a w x h photo at for the side
// cap: the smallest whose output still covers the fitted size.
int scaleEighths(int w, int h) {
  const double fit = std::min(1.0, std::min(double(kSide) / w, double(kSide) / h));
  const int fw = int(std::lround(w * fit)), fh = int(std::lround(h * fit));
  for (int m = 1; m < 8; ++m) {
    if ((w * m + 7) / 8 >= fw && (h * m + 7) / 8 >= fh) return m;
  }
  return 8;
}

// Seconds for `decoders` djpeg processes at a time to decode every photo at
// scale M/8 (output thrown away); negative when one failed.
double djpegRun(const std::vector<std::string>& photos, int eighths) {
  const std::string scale = std::to_string(eighths) + "/8";
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i = next++; i < photos.size(); i = next++) {
      std::vector<std::string> args{"djpeg", "-scale", scale, "-outfile", "/dev/null", photos[i]};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      int status = 0;
      if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv.data(), environ) != 0 ||
          waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failed = true;
    }
  };
  const auto start = Clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < kDecoders; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  const double took = seconds(Clock::now() - start);
  return failed ? -1 : took;
}

// Seconds of a child process opening the project until every picture is
// resident; negative when it failed.
double openRun(const std::string& project, const std::string& scratch) {
  const auto start = Clock::now();
  const int status = zt::bench::runChild({"--open", project}, scratch);
  const double took = seconds(Clock::now() - start);
  std::ifstream in(scratch);
  int resident = 0;
  if (status != 0 || !(in >> resident) || resident != kPhotos) return -1;
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open") return openUntilResident(argv[2]);
  if (argc == 5 && std::string(argv[1]) == "--store")
    return zt::bench::storeTextures(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  zt::AppLog().SetLineWriter(nullptr);
  const zt::bench::BenchFolder folder("show-opening");
  if (folder.path().empty()) return 1;
  // Every file is a photo of its own to the program; making fewer distinct
  // ones keeps the quick run short.
  const int distinct = zt::bench::quickRun() ? 5 : 10;
  std::printf("making %d photos of %d x %d, %d of them distinct\n", kPhotos, kWidth, kHeight, distinct);
  std::fflush(stdout);
  const std::vector<std::string> photos = zt::bench::makePhotos(folder.path(), kPhotos, distinct, kWidth, kHeight);
  if (photos.empty()) return 1;
  const std::string project = folder.path() + "/photos.zent", scratch = folder.path() + "/child.txt";
  if (!zt::bench::writePhotoShow(project, photos)) return 1;
  const int eighths = scaleEighths(kWidth, kHeight);
  // The quick run counts its one round without a warm-up: the photos were
  // just written, so both sides find them in the page cache.
  const int rounds = zt::bench::quickRun() ? 1 : 5;
  std::vector<double> ratios;
  for (int round = zt::bench::quickRun() ? 0 : -1; round < rounds; ++round) {
    const double reference = djpegRun(photos, eighths);
    const double opened = openRun(project, scratch);
    if (reference <= 0) {
      std::fprintf(stderr, "show opening: djpeg failed (is libjpeg-turbo-progs installed?)\n");
      return 1;
    }
    if (opened <= 0) {
      std::fprintf(stderr, "show opening: the show did not open with every picture resident\n");
      return 1;
    }
    if (round < 0) continue;  // the warm-up
    ratios.push_back(opened / reference);
    std::printf("round %d: %d djpeg at a time, scale %d/8: %.3f s; the show opened until resident: %.3f s; "
                "ratio %.2f\n",
                round + 1, kDecoders, eighths, reference, opened, opened / reference);
    std::fflush(stdout);
  }
  std::sort(ratios.begin(), ratios.end());
  // What the opening cannot go below: the decoding, here as long as djpeg's,
  // with the driver's part of making the new textures spread over the same
  // processors (or that part alone where it is the longer).
  // The manager gives each photo a texture of the powers of two that hold
  // its fitted size.
  const int fitHeight = int(std::lround(double(kSide) * kHeight / kWidth));
  const int textureWidth = int(PowerOfTwoNotBelow(std::uint32_t(kSide)));
  const int textureHeight = int(PowerOfTwoNotBelow(std::uint32_t(fitHeight)));
  std::vector<double> floors;
  for (int round = 0; round < (zt::bench::quickRun() ? 1 : 3); ++round) {
    const double reference = djpegRun(photos, eighths);
    const double store = zt::bench::storeRun(kPhotos, textureWidth, textureHeight, folder.path() + "/store.txt");
    if (reference <= 0 || store <= 0) {
      std::fprintf(stderr, "show opening: the floor could not be measured\n");
      return 1;
    }
    const unsigned cores = UsableCpuCount();
    floors.push_back(std::max(reference + store / cores, store) / reference);
    std::printf("floor round %d: djpeg %.3f s, %d new textures of %d x %d alone %.3f s: floor %.2f\n", round + 1,
                reference, kPhotos, textureWidth, textureHeight, store, floors.back());
  }
  std::sort(floors.begin(), floors.end());
  const double floor = floors[floors.size() / 2];
  const double target = std::max(kTarget, kFloorMargin * floor);
  std::printf("ratio show opening/djpeg for %d photo slides (median of %d rounds): %.2f (target <= %.2f; floor %.2f)\n",
              kPhotos, rounds, ratios[ratios.size() / 2], target, floor);
  return 0;
}
