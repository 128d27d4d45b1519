// Photos added to the storyboard against decoding them for their
// thumbnails alone on every usable core, in the same run: 40 camera-size
// photos (12 megapixels;
// four distinct JPEG files under forty names) go into a new project through
// TActionsStoryBoard::AddImages, as the program adds them (in the progress
// window, under the show change protocol, each a slide with its background,
// photo layer, transition and timeline cell), on the main window of the
// app tests' fakes: the render thread only records, the texture managers
// only register pictures. The reference decodes every file at 150 x 150
// with LoadPictureToBitmap32, as the thumbnails are decoded, on one thread
// per usable processor taking the files in turn. The two sides alternate
// round after round, each round begun by the side that went second before,
// after both paid their one-time costs; the median of the rounds' ratios is
// printed as "ratio add photos / all-core decode" (target <= 1.5, failing
// above 2.5). ZT_BENCH_QUICK=1 (CI) takes three rounds, the full run seven.
// ZT_BENCH_PHOTOS sets another count of files.

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main/main_form.h"
#include "app/storyboard/actions_story_board.h"
#include "app/app_fakes.h"
#include "bench_folder.h"
#include "bench_photos.h"
#include "bench_quick.h"
#include "controls/widgets/timeline.h"
#include "engine/base/usable_cpus.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/picture_utils.h"
#include "app/preview/actions_opengl.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000, kHeight = 3000;  // 12 megapixels
constexpr int kDistinct = 4;
constexpr double kTarget = 1.5;
constexpr double kFailAbove = 2.5;

double secondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int photoCount() {
  const char* text = std::getenv("ZT_BENCH_PHOTOS");
  const int n = text != nullptr && *text != 0 ? std::atoi(text) : 40;
  return n < 1 ? 1 : n > 1000 ? 1000 : n;
}

}  // namespace

int main() {
  const int photos = photoCount();
  const int rounds = zt::bench::quickRun() ? 3 : 7;
  zt::AppLog().SetLineWriter(nullptr);
  const zt::bench::BenchFolder benchFolder("add-photos");
  if (benchFolder.path().empty()) return 1;
  const std::string& folder = benchFolder.path();
  // The main window reads and writes its settings: in the bench's folder.
  benchFolder.useForXdgFolders();

  std::printf("making %d photos of %d x %d, %d of them distinct\n", photos, kWidth, kHeight, kDistinct);
  std::fflush(stdout);
  // The distinct files are drawn and written at once, each on a thread of
  // its own; the others are hard links to them (copies where links fail).
  std::vector<std::string> files;
  for (int i = 0; i < photos; ++i) files.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
  const int distinct = std::min(kDistinct, photos);
  std::vector<char> made(std::size_t(distinct), 0);
  {
    std::vector<std::thread> writers;
    for (int i = 0; i < distinct; ++i) {
      writers.emplace_back([&, i] { made[std::size_t(i)] = zt::bench::makePhoto(files[std::size_t(i)], kWidth, kHeight, i); });
    }
    for (std::thread& writer : writers) writer.join();
  }
  for (int i = 0; i < photos; ++i) {
    bool ok = i < distinct ? made[std::size_t(i)] != 0 : true;
    if (i >= distinct) {
      std::error_code error;
      std::filesystem::create_hard_link(files[std::size_t(i % distinct)], files[std::size_t(i)], error);
      ok = !error || std::filesystem::copy_file(files[std::size_t(i % distinct)], files[std::size_t(i)], error);
    }
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", files[std::size_t(i)].c_str());
      return 1;
    }
  }
  std::uintmax_t bytes = 0;
  for (int i = 0; i < distinct; ++i) bytes += std::filesystem::file_size(files[std::size_t(i)]);
  std::printf("distinct files of %.1f MB on average\n", double(bytes) / distinct / 1e6);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "zt_bench_add_photos";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  zt::app::testing::FakeWorld world;
  zt::app::MainForm form(world.context);
  form.show();
  form.FormActivate();
  form.TimerOnActivateTimer();
  zt::app::TActionsStoryBoard& story = *form.ActionsStoryBoard;
  zt::controls::TTimeLineCore& timeline = form.TimeLine->core();

  std::atomic<bool> failed{false};
  const unsigned cores = zt::engine::UsableCpuCount();
  const auto reference = [&](const std::vector<std::string>& list) {
    std::atomic<std::size_t> next{0};
    const auto decode = [&] {
      for (std::size_t k = next++; k < list.size(); k = next++) {
        zt::raster::Bitmap32 thumbnail;
        const std::string error = zt::LoadPictureToBitmap32(&thumbnail, list[k], zt::app::kThumbnailDecodeSide,
                                                            zt::app::kThumbnailDecodeSide);
        if (!error.empty()) {
          std::fprintf(stderr, "%s: %s\n", list[k].c_str(), error.c_str());
          failed = true;
        }
      }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::min<std::size_t>(cores, list.size()); ++i) workers.emplace_back(decode);
    decode();
    for (std::thread& worker : workers) worker.join();
  };
  const auto added = [&](const std::vector<std::string>& list) {
    if (!story.AddImages(list)) failed = true;
  };
  // Back to a new project, not timed: every cell deleted.
  const auto clear = [&](int expected) {
    if (timeline.FrameList().Count() != expected || form.ActionsOpenGL->Show()->Count() != expected) {
      std::fprintf(stderr, "AddImages made %d cells and %d slides of %d photos\n", timeline.FrameList().Count(),
                   form.ActionsOpenGL->Show()->Count(), expected);
      failed = true;
    }
    timeline.SelectAll();
    story.DeleteSelected();
  };

  // One-time costs paid on both sides before the rounds: the decoder's on
  // one file, the storyboard's (the progress window, the first masks and
  // pictures registered) on a few.
  const std::vector<std::string> few(files.begin(),
                                     files.begin() + std::min<std::size_t>(files.size(), zt::app::kProgressWindowFiles));
  reference({files.front()});
  added(few);
  clear(int(few.size()));
  std::vector<double> ratios;
  for (int round = 0; round < rounds && !failed; ++round) {
    double plain = 0, storyboard = 0;
    if (round % 2 == 0) {
      plain = secondsOf([&] { reference(files); });
      storyboard = secondsOf([&] { added(files); });
    } else {
      storyboard = secondsOf([&] { added(files); });
      plain = secondsOf([&] { reference(files); });
    }
    clear(photos);
    ratios.push_back(storyboard / plain);
    std::printf("round %d: %d photos: decoded at %d x %d on %u cores %.3f s, added to the storyboard %.3f s, ratio %.2f\n",
                round + 1, photos, zt::app::kThumbnailDecodeSide, zt::app::kThumbnailDecodeSide, cores, plain,
                storyboard, storyboard / plain);
    std::fflush(stdout);
  }
  if (failed) return 1;
  const double ratio = zt::bench::median(ratios);
  std::printf("ratio add photos / all-core decode: %.2f (%d photos, median of %d rounds; target <= %.1f, failing above %.1f)\n",
              ratio, photos, rounds, kTarget, kFailAbove);
  if (ratio > kFailAbove) {
    std::printf("FAILED: adding photos takes more than %.1f times decoding their thumbnails on every core\n", kFailAbove);
    return 1;
  }
  return 0;
}
