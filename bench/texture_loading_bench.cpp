// Photos from request to resident texture through the texture manager and
// its loader thread, against decoding the same files with the imaging layer
// alone, in the same run. The benchmark makes its own photos (12 megapixels,
// 50 of them unless ZT_BENCH_PHOTOS and ZT_BENCH_MEGAPIXELS say otherwise),
// drives the manager's per-frame turn on its own EGL render thread (a frame
// every half millisecond) and prints both times and their ratio.

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_folder.h"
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

// A photo-like picture of its own per index: smooth gradients, a few
// shapes and some grain, so the decoder has real work in every block.
bool makePhoto(const std::string& path, int width, int height, int index) {
  zt::raster::Bitmap32 b(width, height);
  std::uint32_t noise = std::uint32_t(index) * 2654435761u + 1;  // xorshift grain
  const int cx = width * (index % 5 + 1) / 6, cy = height * (index % 3 + 1) / 4;
  const long long r2 = (long long)(height / 4) * (height / 4);
  for (int y = 0; y < height; ++y) {
    zt::raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = int(noise % 20);
      const long long dx = x - cx, dy = y - cy;
      const bool disc = dx * dx + dy * dy < r2;
      const int r = (x * 255 / width + grain + index * 17) & 0xFF;
      const int g = (y * 255 / height + grain) & 0xFF;
      const int bl = disc ? 220 - grain : ((x + y) * 128 / (width + height) + 64 + grain) & 0xFF;
      row[x] = zt::raster::color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(bl));
    }
  }
  zt::imaging::SaveOptions options;
  options.jpegQuality = 90;
  return zt::imaging::saveImage(b, path, options).ok();
}

// The plain decode of every file at the manager's side cap (the reader picks
// the same reduced JPEG scale).
double plainRun(const std::vector<std::string>& paths, std::size_t& pixels) {
  zt::imaging::DecodeOptions options;
  options.wantedWidth = kSide;
  options.wantedHeight = kSide;
  pixels = 0;
  const auto start = Clock::now();
  for (const std::string& path : paths) {
    const zt::imaging::DecodedImage d = zt::imaging::decodeImage(path, options);
    if (!d.status.ok()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), d.status.message.c_str());
      return -1;
    }
    pixels += std::size_t(d.bitmap.width()) * std::size_t(d.bitmap.height());
  }
  return seconds(Clock::now() - start);
}

// Registration on this thread (the UI's part), the per-frame turn on an EGL
// render thread, decoding on the loader thread; timed from the first
// registration to the frame that finds the last picture resident.
double managerRun(const std::vector<std::string>& paths, std::size_t& frames) {
  auto manager = std::make_shared<TTextureContainerGroup>();
  std::mutex lock;
  std::condition_variable changed;
  bool ready = false, failed = false;
  std::vector<TID> ids;
  bool published = false;
  Clock::time_point end{};
  frames = 0;

  std::thread render([&] {
    zt::gl::EglPbufferContext context({.width = 16, .height = 16});
    const std::string error = context.create().message;
    {
      std::lock_guard guard(lock);
      if (!error.empty()) {
        std::fprintf(stderr, "EGL: %s\n", error.c_str());
        failed = true;
      } else {
        manager->Init(false);
      }
      ready = true;
    }
    changed.notify_all();
    if (!error.empty()) return;
    std::vector<TID> mine;
    {
      std::unique_lock guard(lock);
      changed.wait(guard, [&] { return published; });
      mine = ids;
    }
    for (;;) {
      bool all = true;
      for (const TID& id : mine) all = manager->load(id, 0) && all;
      manager->Frame();
      ++frames;
      if (all) break;
      std::this_thread::sleep_for(kFrame);
    }
    end = Clock::now();
    manager->releaseAllThisThread();
    context.destroy();
  });
  {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return ready; });
  }
  if (failed) {
    render.join();
    return -1;
  }
  zt::engine::TLoadThread loader({manager}, false);
  const auto start = Clock::now();
  std::vector<TID> registered;
  for (const std::string& path : paths) {
    std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
    const TID id = manager->loadTexture(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
                                        false, 0, 0, w, h, w2, h2);
    manager->addRef(id);
    registered.push_back(id);
  }
  {
    std::lock_guard guard(lock);
    ids = registered;
    published = true;
  }
  changed.notify_all();
  render.join();
  loader.Close();
  return seconds(end - start);
}

}  // namespace

int main() {
  const int photos = envNumber("ZT_BENCH_PHOTOS", 50, 1, 1000);
  const int megapixels = envNumber("ZT_BENCH_MEGAPIXELS", 12, 1, 48);
  // 4:3 photos of the asked size.
  const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4.0 / 3.0)));
  const int height = width * 3 / 4;
  // The texture manager's load lines are not what is measured.
  zt::AppLog().SetLineWriter(nullptr);

  const zt::bench::BenchFolder benchFolder("textures");
  if (benchFolder.path().empty()) return 1;
  const std::string& folder = benchFolder.path();

  std::printf("making %d photos of %d x %d (%.1f megapixels), %d of them distinct\n", photos, width, height,
              width * height / 1e6, photos < 10 ? photos : 10);
  std::fflush(stdout);
  // A few distinct photos, copied to as many files as asked: every file is
  // registered, decoded and uploaded on its own.
  constexpr int kDistinct = 10;
  std::vector<std::string> paths;
  for (int i = 0; i < photos; ++i) {
    const std::string path = folder + "/photo" + std::to_string(i) + ".jpg";
    std::error_code ec;
    const bool made = i < kDistinct ? makePhoto(path, width, height, i)
                                    : std::filesystem::copy_file(paths[std::size_t(i % kDistinct)], path, ec);
    if (!made) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    paths.push_back(path);
  }

  std::size_t pixels = 0, frames = 0;
  plainRun({paths.front()}, pixels);  // warm the decoder once
  const double plain = plainRun(paths, pixels);
  if (plain <= 0) return 1;
  const double managed = managerRun(paths, frames);
  if (managed <= 0) return 1;

  std::printf("plain imaging decode at the %d-pixel cap: %.3f s (%.1f ms per photo, %.2f megapixels out)\n", kSide,
              plain, plain * 1000 / photos, double(pixels) / 1e6);
  std::printf("request to resident texture through the manager: %.3f s (%.1f ms per photo, %zu frames)\n",
              managed, managed * 1000 / photos, frames);
  std::printf("ratio manager/plain: %.2f (target <= 1.20)\n", managed / plain);
  return 0;
}
