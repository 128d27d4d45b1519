#pragma once
// What one photo slide more costs the program: photos added to a new project
// by TActionsStoryBoard::AddImages on the main window, as a person adds them
// (each a slide with its background, photo layer and transition, and a
// timeline cell with its thumbnail), with the engine's real render thread,
// geometry containers and texture managers on an EGL pbuffer. A process of
// its own adds 50 photos, another 200 (each the bench program started again
// with "--add N project"); each waits until the preview has loaded what it
// shows and has settled, and reads its resident set, then saves the project
// once (a save keeps every slide's compressed preview) and reads it again.
// What one slide more costs is (RSS200 - RSS50) / 150 (GPU buffers count as
// well: with the software driver they are the process's memory; memory the
// allocator keeps free is handed back before each reading). The
// processes run a few times each and the smallest resident set of each
// counts.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_fakes.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "app/storyboard/actions_story_board.h"
#include "bench_pbuffer_preview.h"
#include "bench_photo_show.h"
#include "controls/widgets/timeline.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"

namespace zt::bench {

inline constexpr int kAddedFewSlides = 50, kAddedManySlides = 200;

inline void runEventsFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(int(time.count()), &loop, &QEventLoop::quit);
  loop.exec();
}

// The child: adds the first `count` photos, then prints its resident set in
// KiB, the slides and cells made and the resident set after one save to
// `project`.
inline int addPhotosAndMeasure(const std::vector<std::string>& photos, int count, const std::string& project) {
  // Before any context: the software driver reads it when it starts its
  // threads.
  setenv("LP_NUM_THREADS", "2", 0);
  AppLog().SetLineWriter(nullptr);
  const OffscreenApplication application("zt_bench_slide_memory");
  app::testing::FakeWorld world;
  PbufferRenderThreads& threads = usePbufferPreview(world, 1280, 720);
  app::installProjectDocuments(world.context);
  auto* form = new app::MainForm(world.context);
  form->show();
  form->FormActivate();
  form->TimerOnActivateTimer();
  runEventsFor(std::chrono::milliseconds(200));
  const std::vector<std::string> added(photos.begin(), photos.begin() + std::min<std::size_t>(photos.size(), count));
  if (threads.main == nullptr || !form->ActionsStoryBoard->AddImages(added)) {
    std::fprintf(stderr, "the photos were not added\n");
    std::_Exit(1);
  }
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!threads.main->allPicturesLoaded() && std::chrono::steady_clock::now() < guard) {
    runEventsFor(std::chrono::milliseconds(50));
  }
  runEventsFor(std::chrono::milliseconds(1000));
  // What the photo workers' decoding freed stays with the allocator's
  // arenas, more or less of it by how the work fell to the threads: handed
  // back first, so that the resident set is what the show and the window
  // hold.
  malloc_trim(0);
  const long kib = residentKiB();
  const int slides = form->ActionsOpenGL->Show()->Count();
  const int cells = form->TimeLine->core().FrameList().Count();
  std::size_t thumbnailBytes = 0;
  for (int i = 0; i < cells; ++i)
    thumbnailBytes += form->TimeLine->core().FrameList().GetFrame(i)->GetPicture().packedSize();
  form->ActionsProject->ProjectFile = project;
  if (!form->ActionsProject->SaveProject(false, false)) {
    std::fprintf(stderr, "cannot save %s\n", project.c_str());
    std::_Exit(1);
  }
  runEventsFor(std::chrono::milliseconds(300));
  malloc_trim(0);
  const long savedKib = residentKiB();
  std::printf("%ld %d %d %ld %zu\n", kib, slides, cells, savedKib, thumbnailBytes);
  std::fflush(stdout);
  // The process ends here: what it holds is the measure, not its tidying up.
  std::_Exit(0);
}

// What processes adding `count` photos measured: the smallest resident sets
// after adding and after the save, in KiB; 0 on failure.
struct AddedMeasure {
  long kib = 0;
  long savedKib = 0;
  double thumbnailBytes = 0;  // a cell's packed thumbnail, on average
};

inline AddedMeasure residentAfterAdding(const std::string& folder, int count, int times, const std::string& scratch) {
  AddedMeasure best;
  for (int i = 0; i < times; ++i) {
    if (runChild({"--add", std::to_string(count), folder}, scratch) != 0) return {};
    std::ifstream in(scratch);
    long kib = 0, savedKib = 0;
    int slides = 0, cells = 0;
    std::size_t thumbnailBytes = 0;
    if (!(in >> kib >> slides >> cells >> savedKib >> thumbnailBytes) || slides != count || cells != count) {
      std::fprintf(stderr, "slide memory: %d photos made %d slides and %d cells\n", count, slides, cells);
      return {};
    }
    best.kib = best.kib == 0 ? kib : std::min(best.kib, kib);
    best.savedKib = best.savedKib == 0 ? savedKib : std::min(best.savedKib, savedKib);
    best.thumbnailBytes = double(thumbnailBytes) / count;
  }
  return best;
}

// The photos the children add: made once in `folder`.
inline std::vector<std::string> addedPhotos(const std::string& folder, bool make) {
  if (make) return makePhotos(folder, kAddedManySlides, 10, 1600, 1200);
  std::vector<std::string> photos;
  for (int i = 0; i < kAddedManySlides; ++i) photos.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
  return photos;
}

}  // namespace zt::bench
