// Photos from request to resident texture through the texture manager and
// its loader (the loader thread and its decode workers), against decoding the
// same files with the imaging layer alone, in the same run:
//  - many photos (50 of 12 megapixels unless ZT_BENCH_PHOTOS and
//    ZT_BENCH_MEGAPIXELS say otherwise) against the imaging layer decoding
//    them on every processor the process may run on;
//  - one photo against one plain decode on one thread.
// The phases alternate, round after round, so that load on the machine moves
// both sides alike; the median of the rounds' ratios is printed.
// ZT_BENCH_QUICK=1 (scripts/bench.sh) takes 16 photos and three rounds
// unless ZT_BENCH_PHOTOS says otherwise. One manager serves the whole run, as
// in the program: its per-frame turn runs on its own EGL render thread (a
// frame every half millisecond), its loader beside it. Its first run, which
// also makes the textures, is printed apart from the rounds, with its own
// target: a new texture is made with its picture in one step, and the run
// is held to 1.3 of the plain decode or to a fifth above the floor that the
// driver's making of as many new textures sets (measured alone, in a process
// of its own), whichever is more.

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_folder.h"
#include "bench_photo_show.h"
#include "engine/base/numeric.h"
#include "engine/base/usable_cpus.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using zt::engine::TID;
using zt::engine::TTextureContainerGroup;

constexpr int kSide = 1024;  // the side cap of picture files without video mode
// The first run's target: 1.3 of the plain decode, or a fifth more than the
// floor that making the textures sets it, whichever is more.
constexpr double kColdTarget = 1.3, kFloorMargin = 1.2;
// The render thread's frames follow each other this closely (a fast frame
// loop that leaves the loader its core).
constexpr auto kFrame = std::chrono::microseconds(500);

int envNumber(const char* name, int fallback, int low, int high) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  const int value = std::atoi(text);
  return value < low ? low : value > high ? high : value;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The plain decode of every file at the manager's side cap (the reader picks
// the same reduced JPEG scale), on `threads` threads taking the files in
// turn.
double plainRun(const std::vector<std::string>& paths, unsigned threads, std::size_t& pixels) {
  zt::imaging::DecodeOptions options;
  options.wantedWidth = kSide;
  options.wantedHeight = kSide;
  std::atomic<std::size_t> next{0}, decoded{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i = next++; i < paths.size(); i = next++) {
      const zt::imaging::DecodedImage d = zt::imaging::decodeImage(paths[i], options);
      if (!d.status.ok()) {
        std::fprintf(stderr, "%s: %s\n", paths[i].c_str(), d.status.message.c_str());
        failed = true;
        continue;
      }
      decoded += std::size_t(d.bitmap.width()) * std::size_t(d.bitmap.height());
    }
  };
  const auto start = Clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  const double took = seconds(Clock::now() - start);
  pixels = decoded;
  return failed ? -1 : took;
}

// The texture manager as the program keeps it: one manager, one EGL render
// thread running its per-frame turn, one loader thread with its decode
// workers, alive for the whole benchmark. A run registers photos on this
// thread (the UI's part) and is timed from the first registration to the
// frame that finds the last picture resident; then its references are given
// back, so that the next run's pictures go into the textures left empty, as
// they do while a show moves on.
class ManagerRig {
 public:
  ManagerRig() : manager_(std::make_shared<TTextureContainerGroup>()) {
    render_ = std::thread([this] { renderLoop(); });
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return ready_; });
    if (!failed_) loader_ = std::make_unique<zt::engine::TLoadThread>(
                      std::vector<std::shared_ptr<TTextureContainerGroup>>{manager_}, false);
  }
  ~ManagerRig() {
    {
      std::lock_guard guard(lock_);
      quit_ = true;
    }
    changed_.notify_all();
    render_.join();
    if (loader_) loader_->Close();
  }
  bool failed() const { return failed_; }

  // Seconds from the first registration to all resident; frames counts the
  // render thread's turns. Negative on failure.
  double run(const std::vector<std::string>& paths, std::size_t& frames) {
    if (failed_) return -1;
    const auto start = Clock::now();
    std::vector<TID> registered;
    for (const std::string& path : paths) {
      std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
      const TID id = manager_->loadTexture(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
                                           false, 0, 0, w, h, w2, h2);
      manager_->addRef(id);
      registered.push_back(id);
    }
    Clock::time_point end{};
    {
      std::unique_lock guard(lock_);
      job_ = registered;
      hasJob_ = true;
      changed_.notify_all();
      changed_.wait(guard, [&] { return !hasJob_; });
      end = end_;
      frames = frames_;
    }
    for (const TID& id : registered) manager_->release(id);
    return seconds(end - start);
  }

 private:
  void renderLoop() {
    zt::gl::EglPbufferContext context({.width = 16, .height = 16});
    const std::string error = context.create().message;
    {
      std::lock_guard guard(lock_);
      if (!error.empty()) {
        std::fprintf(stderr, "EGL: %s\n", error.c_str());
        failed_ = true;
      } else {
        manager_->Init(false);
      }
      ready_ = true;
    }
    changed_.notify_all();
    if (!error.empty()) return;
    for (;;) {
      std::vector<TID> mine;
      {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return hasJob_ || quit_; });
        if (quit_) break;
        mine = job_;
      }
      std::size_t frames = 0;
      for (;;) {
        bool all = true;
        for (const TID& id : mine) all = manager_->load(id, 0) && all;
        manager_->Frame();
        ++frames;
        if (all) break;
        std::this_thread::sleep_for(kFrame);
      }
      {
        std::lock_guard guard(lock_);
        end_ = Clock::now();
        frames_ = frames;
        hasJob_ = false;
      }
      changed_.notify_all();
    }
    manager_->releaseAllThisThread();
    context.destroy();
  }

  std::shared_ptr<TTextureContainerGroup> manager_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool ready_ = false, failed_ = false, quit_ = false, hasJob_ = false;
  std::vector<TID> job_;
  Clock::time_point end_{};
  std::size_t frames_ = 0;
  std::thread render_;
  std::unique_ptr<zt::engine::TLoadThread> loader_;
};

// Another name for each file (a hard link: the same bytes in the page cache),
// so that a run's pictures are new to the manager.
std::vector<std::string> renamed(const std::vector<std::string>& paths, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    const std::filesystem::path p(path);
    const std::string name = (p.parent_path() / (prefix + p.filename().string())).string();
    std::error_code ec;
    std::filesystem::create_hard_link(p, name, ec);
    if (ec) std::filesystem::copy_file(p, name, ec);
    out.push_back(ec ? path : name);
  }
  return out;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--store")
    return zt::bench::storeTextures(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  const char* quickText = std::getenv("ZT_BENCH_QUICK");
  const bool quick = quickText != nullptr && *quickText != 0 && *quickText != '0';
  const int photos = envNumber("ZT_BENCH_PHOTOS", quick ? 16 : 50, 1, 1000);
  const int megapixels = envNumber("ZT_BENCH_MEGAPIXELS", 12, 1, 48);
  const int rounds = quick ? 3 : 5;
  // The processors this process may run on (its affinity mask), as the
  // loader sizes its pool.
  const unsigned cores = zt::engine::UsableCpuCount();
  // 4:3 photos of the asked size.
  const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4.0 / 3.0)));
  const int height = width * 3 / 4;
  // The texture manager's load lines are not what is measured.
  zt::AppLog().SetLineWriter(nullptr);

  const zt::bench::BenchFolder benchFolder("textures");
  if (benchFolder.path().empty()) return 1;
  const std::string& folder = benchFolder.path();

  // A few distinct photos, copied to as many files as asked: every file is
  // registered, decoded and uploaded on its own.
  constexpr int kDistinct = 10;
  std::printf("making %d photos of %d x %d (%.1f megapixels), %d of them distinct; %u cores\n", photos, width,
              height, width * height / 1e6, std::min(photos, kDistinct), cores);
  std::fflush(stdout);
  std::vector<std::string> paths;
  for (int i = 0; i < photos; ++i) {
    const std::string path = folder + "/photo" + std::to_string(i) + ".jpg";
    std::error_code ec;
    const bool made = i < kDistinct ? zt::bench::makePhoto(path, width, height, i)
                                    : std::filesystem::copy_file(paths[std::size_t(i % kDistinct)], path, ec);
    if (!made) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    paths.push_back(path);
  }

  std::size_t pixels = 0, frames = 0;
  // Both sides warmed once: the plain decoder, and the manager with its
  // threads and a first picture.
  plainRun({paths.front()}, 1, pixels);
  // The first run makes the manager's textures (a show's first pictures);
  // later runs find them left empty by the run before, as while a show
  // moves on. The first is printed on its own; the ratios are of the later.
  ManagerRig rig;
  const double coldPlain = plainRun(paths, cores, pixels);
  const double cold = rig.failed() ? -1 : rig.run(renamed(paths, "cold_"), frames);
  if (coldPlain <= 0 || cold <= 0) return 1;
  // What the first run cannot go below: the plain decode, with the driver's
  // part of making the new textures spread over the same processors, or
  // that part alone where it is the longer. The manager gives a picture a
  // texture of the powers of two that hold its fitted size.
  const int fitWidth = width >= height ? kSide : int(std::lround(double(kSide) * width / height));
  const int fitHeight = width >= height ? int(std::lround(double(kSide) * height / width)) : kSide;
  const int textureWidth = int(zt::engine::PowerOfTwoNotBelow(std::uint32_t(fitWidth)));
  const int textureHeight = int(zt::engine::PowerOfTwoNotBelow(std::uint32_t(fitHeight)));
  const double store = zt::bench::storeRun(photos, textureWidth, textureHeight, folder + "/store.txt");
  if (store <= 0) return 1;
  const double floorRatio = std::max(coldPlain + store / cores, store) / coldPlain;
  const double coldTarget = std::max(kColdTarget, kFloorMargin * floorRatio);
  std::printf("first run, new textures: plain %.3f s, through the manager %.3f s, ratio %.2f (target <= %.2f); "
              "%d new textures of %d x %d alone %.3f s, the floor %.2f\n",
              coldPlain, cold, cold / coldPlain, coldTarget, photos, textureWidth, textureHeight, store, floorRatio);
  std::fflush(stdout);
  std::vector<double> manyRatios, oneRatios;
  for (int round = 0; round < rounds; ++round) {
    const double plain = plainRun(paths, cores, pixels);
    if (plain <= 0) return 1;
    const std::string prefix = "r" + std::to_string(round) + "_";
    const double managed = rig.run(renamed(paths, prefix), frames);
    if (managed <= 0) return 1;
    const std::vector<std::string> one{paths[std::size_t(round) % paths.size()]};
    std::size_t onePixels = 0, oneFrames = 0;
    const double plainOne = plainRun(one, 1, onePixels);
    if (plainOne <= 0) return 1;
    const double managedOne = rig.run(renamed(one, prefix + "one_"), oneFrames);
    if (managedOne <= 0) return 1;
    manyRatios.push_back(managed / plain);
    oneRatios.push_back(managedOne / plainOne);
    std::printf("round %d: %d photos: plain decode on %u threads %.3f s (%.2f megapixels out), through the manager "
                "%.3f s (%zu frames), ratio %.2f; one photo: plain %.1f ms, manager %.1f ms, ratio %.2f\n",
                round + 1, photos, cores, plain, double(pixels) / 1e6, managed, frames, managed / plain,
                plainOne * 1000, managedOne * 1000, managedOne / plainOne);
    std::fflush(stdout);
  }
  std::printf("ratio manager/plain for %d photos (median of %d rounds): %.2f (target <= 1.20)\n", photos, rounds,
              median(manyRatios));
  std::printf("ratio manager/plain for one photo (median of %d rounds): %.2f (target <= 1.20)\n", rounds,
              median(oneRatios));
  return 0;
}
