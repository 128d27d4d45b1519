// The slide editor opened on a slide of 20 distinct 12-megapixel photo
// layers, from the double click on the main preview to the editor's first
// frame with every picture drawn, against a reference in the same run that
// decodes the same photos at the same scale on every processor the process
// may run on and uploads them to new textures on one GL thread. The program's
// own windows run offscreen with their real texture managers, loader and
// render threads, each render thread on an EGL pbuffer; the main preview has
// drawn the slide before the double click, as it has when a person opens
// the editor.
//
// Printed: the median of the rounds' time ratios (target <= 1.5, failing
// above 2.5), and the growth of the process's resident memory from the
// double click to the open editor with its slide drawn (read 0.2 s after the
// first whole frame) against the bytes of the pictures the reference decodes
// (target <= 1.5, failing above 2.0), measured at the first opening. A ratio
// above its fail line, or an editor that never draws its slide, makes the
// program exit with 1. ZT_BENCH_QUICK=1 (CI) takes one round, the full run
// five.

#include <GL/gl.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fakes.h"
#include "app/pbuffer_render_threads.h"
#include "app/editor/form_editor.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/engine_render_threads.h"
#include "app/storyboard/actions_story_board.h"
#include "bench_folder.h"
#include "bench_main_form.h"
#include "bench_photo_show.h"
#include "bench_photos.h"
#include "bench_quick.h"
#include "controls/widgets/timeline.h"
#include "engine/base/usable_cpus.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 20;
constexpr int kMegapixels = 12;
// The longest side the editor shows a photo at (its slot's side cap).
constexpr int kSide = 1024;
constexpr double kTimeTarget = 1.5, kTimeFail = 2.5;
constexpr double kMemoryTarget = 1.5, kMemoryFail = 2.0;
// Longer than any opening may take before it counts as never drawn.
constexpr auto kGiveUp = std::chrono::seconds(60);
// How long the open editor runs on after its first whole frame before its
// memory is read.
constexpr auto kSettle = std::chrono::milliseconds(200);
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs the event loop until `done` answers true, looking every millisecond
// (the loop sleeps in between, as the program's does); false when the
// deadline passed first.
bool waitFor(const std::function<bool()>& done, Clock::time_point deadline) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(1);
  bool reached = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) {
      reached = true;
      loop.quit();
    } else if (Clock::now() > deadline) {
      loop.quit();
    }
  });
  poll.start();
  loop.exec();
  return reached;
}

// One opening of the editor as the program makes it: the window, shown, its
// first frame with every picture; then "Отмена". What it saw goes to the
// fields.
struct Opening {
  Clock::time_point drawn{};
  long residentAtDrawn = 0;
  bool ok = false;
};

// The reference: the photos decoded at the editor's scale on `threads`
// threads, each picture handed to one GL thread that uploads it into a new
// texture as it comes. Seconds from the first decode to the last texture
// defined (glFinish); negative on failure. decodedBytes: the pictures'
// bytes as decoded.
double decodeAndUpload(const std::vector<std::string>& paths, unsigned threads, std::size_t& decodedBytes) {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<zt::raster::Bitmap32> ready;
  std::size_t handed = 0;
  bool failed = false, glReady = false;
  double took = -1;
  const auto start = Clock::now();
  std::thread gl([&] {
    zt::gl::EglPbufferContext context({.width = 16, .height = 16});
    const std::string error = context.create().message;
    {
      std::lock_guard guard(lock);
      if (!error.empty()) {
        std::fprintf(stderr, "EGL: %s\n", error.c_str());
        failed = true;
      }
      glReady = true;
    }
    changed.notify_all();
    if (!error.empty()) return;
    std::vector<GLuint> names;
    for (std::size_t uploaded = 0; uploaded < paths.size();) {
      zt::raster::Bitmap32 picture;
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return !ready.empty() || handed == paths.size(); });
        if (ready.empty()) break;
        picture = std::move(ready.front());
        ready.pop_front();
      }
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   picture.bits());
      names.push_back(name);
      ++uploaded;
    }
    glFinish();
    const bool ok = glGetError() == GL_NO_ERROR && names.size() == paths.size();
    {
      std::lock_guard guard(lock);
      if (!ok) failed = true;
      took = seconds(Clock::now() - start);
    }
    glDeleteTextures(GLsizei(names.size()), names.data());
    context.destroy();
  });
  zt::imaging::DecodeOptions options;
  options.wantedWidth = kSide;
  options.wantedHeight = kSide;
  std::atomic<std::size_t> next{0}, bytes{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < paths.size(); i = next++) {
      zt::imaging::DecodedImage d = zt::imaging::decodeImage(paths[i], options);
      std::lock_guard guard(lock);
      if (!d.status.ok() || d.bitmap.empty()) {
        std::fprintf(stderr, "%s: %s\n", paths[i].c_str(), d.status.message.c_str());
        failed = true;
      } else {
        bytes += std::size_t(d.bitmap.width()) * std::size_t(d.bitmap.height()) * 4;
        ready.push_back(std::move(d.bitmap));
      }
      ++handed;
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  gl.join();
  decodedBytes = bytes;
  return failed || !glReady ? -1 : took;
}

// The photo files, made on every usable processor.
std::vector<std::string> makeDistinctPhotos(const std::string& folder, int width, int height, unsigned threads) {
  std::vector<std::string> paths;
  for (int i = 0; i < kPhotos; ++i) paths.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (int i = next++; i < kPhotos; i = next++) {
      if (!zt::bench::makePhoto(paths[std::size_t(i)], width, height, i)) failed = true;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (failed) {
    std::fprintf(stderr, "cannot write the photos in %s\n", folder.c_str());
    return {};
  }
  return paths;
}

}  // namespace

int main() {
  const int rounds = zt::bench::quickRun() ? 1 : 5;
  const unsigned cores = zt::engine::UsableCpuCount();
  // The texture managers' load lines are not what is measured.
  zt::AppLog().SetLineWriter(nullptr);
  const zt::bench::BenchFolder benchFolder("editor-opening");
  if (benchFolder.path().empty()) return 1;
  // The windows read and write their settings: in the bench's folder.
  benchFolder.useForXdgFolders();

  const int width = int(std::lround(std::sqrt(kMegapixels * 1e6 * 4.0 / 3.0)));
  const int height = width * 3 / 4;
  std::printf("making %d distinct photos of %d x %d; %u cores\n", kPhotos, width, height, cores);
  std::fflush(stdout);
  const std::vector<std::string> photos = makeDistinctPhotos(benchFolder.path(), width, height, cores);
  if (photos.empty()) return 1;

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "zt_bench_editor_opening";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  zt::app::testing::FakeWorld world;
  world.context.renderThreads = std::make_unique<zt::app::testing::PbufferRenderThreads>();
  world.context.clockTicks = nullptr;
  Opening opening;
  world.context.runSlideEditor = [&](zt::app::MainForm& owner, bool) {
    zt::app::TFormEditor editor(owner, world.context);
    editor.show();
    opening.ok = waitFor([&] { return editor.RenderThread && editor.RenderThread->allPicturesLoaded(); },
                         Clock::now() + kGiveUp);
    opening.drawn = Clock::now();
    // What the open editor holds once its slide is drawn and the window has
    // taken up what that frame changed.
    waitFor([&] { return Clock::now() >= opening.drawn + kSettle; }, opening.drawn + kSettle);
    opening.residentAtDrawn = zt::bench::residentKiB();
    editor.ButtonCancel->click();
    return int(editor.result());
  };

  zt::app::MainForm form(world.context);
  const bool filled = zt::bench::startWithSlides(form, [&](zt::engine::TSlideContainer& slides) {
    zt::engine::TSlideShowSettings settings;
    auto slide = std::make_unique<zt::engine::TSlide>();
    bool added = zt::engine::AddBackgroundLayer(slide.get(), nullptr, &slides);
    for (const std::string& photo : photos) {
      added = zt::engine::AddPhotoLayer(slide.get(), photo, &settings, 1.0, zt::engine::fpmFit) != nullptr && added;
    }
    slides.Add(std::move(slide));
    return added;
  });
  if (!filled) {
    std::fprintf(stderr, "the photo layers could not be added\n");
    return 1;
  }
  // As after any change of the show: the main preview holds the slide's
  // pictures and draws it.
  form.ActionsOpenGL->StartRender(false);
  zt::app::IRenderThread* preview = form.ActionsOpenGL->RenderThread.get();
  if (preview == nullptr) {
    std::fprintf(stderr, "the main preview has no render thread\n");
    return 1;
  }

  std::vector<double> ratios;
  double memoryRatio = 0;
  for (int round = 0; round < rounds; ++round) {
    // The main preview shows the slide whole, as a person sees it before
    // the double click.
    bool shown = false;
    for (const auto deadline = Clock::now() + kGiveUp; !shown && Clock::now() < deadline;) {
      shown = preview->renderOneFrameAndWait();
    }
    if (!shown) {
      std::fprintf(stderr, "the main preview did not draw the slide\n");
      return 1;
    }
    opening = {};
    const long residentBefore = zt::bench::residentKiB();
    const auto start = Clock::now();
    form.PanelPlayerDblClick(false);
    if (!opening.ok) {
      std::fprintf(stderr, "the editor did not draw the slide within %lld s\n",
                   static_cast<long long>(kGiveUp.count()));
      return 1;
    }
    const double editorSeconds = seconds(opening.drawn - start);
    std::size_t decodedBytes = 0;
    const double reference = decodeAndUpload(photos, cores, decodedBytes);
    if (reference <= 0 || decodedBytes == 0) return 1;
    ratios.push_back(editorSeconds / reference);
    const double growth = double(opening.residentAtDrawn - residentBefore) * 1024.0;
    if (round == 0) memoryRatio = growth / double(decodedBytes);
    std::printf("round %d: editor opening %.3f s, decode and upload on %u threads %.3f s, ratio %.2f; memory "
                "growth %.1f MiB, decoded pictures %.1f MiB\n",
                round + 1, editorSeconds, cores, reference, ratios.back(), growth / 1048576.0,
                double(decodedBytes) / 1048576.0);
    std::fflush(stdout);
  }
  const double ratio = zt::bench::median(ratios);
  const bool timeOk = ratio <= kTimeFail;
  const bool memoryOk = memoryRatio <= kMemoryFail;
  std::printf("ratio editor opening / decode and upload: %.2f (median of %d rounds; target <= %.1f, failing above "
              "%.1f)%s\n",
              ratio, rounds, kTimeTarget, kTimeFail, timeOk ? "" : ": FAILED");
  std::printf("ratio editor memory growth / decoded pictures: %.2f (target <= %.1f, failing above %.1f)%s\n",
              memoryRatio, kMemoryTarget, kMemoryFail, memoryOk ? "" : ": FAILED");
  std::fflush(stdout);
  return timeOk && memoryOk ? 0 : 1;
}
