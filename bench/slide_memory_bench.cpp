// The memory a photo slide holds before its picture is resident: a project of
// 50 generated photo slides and one of 500 are each opened in a process of
// their own, set up as the program's preview is (texture managers and
// geometry containers on the driver's limits, an EGL context current), and
// the resident set is read once the project is open, before any picture is
// loaded. What one slide more costs is (RSS500 - RSS50) / 450, printed
// against the target of 64 KiB (GPU buffers count as well: with Mesa's
// software driver they are the process's memory). The two processes run a
// few times each and the smallest resident set of each counts. The quick
// run (ZT_BENCH_QUICK=1) opens each once.

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_photo_show.h"
#include "bench_quick.h"
#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace {

using namespace zt::engine;

constexpr int kFewSlides = 50, kManySlides = 500;
constexpr double kTargetKiB = 64;

// The child: opens the project and prints its resident set in KiB.
int openAndMeasure(const std::string& project) {
  zt::AppLog().SetLineWriter(nullptr);
  zt::gl::EglPbufferContext context({.width = 64, .height = 64});
  if (const std::string error = context.create().message; !error.empty()) {
    std::fprintf(stderr, "EGL: %s\n", error.c_str());
    return 1;
  }
  if (!LoadGLExtensions(context)) return 1;
  TGeometryContainer geometry[kGpuSlotCount];
  for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
    geometry[slot].Init();
    GeometryContainers[slot] = &geometry[slot];
  }
  CreateTextureManagers();
  for (const auto& manager : TEXTURES) manager->Init(false);
  InstallGeneratedPictures();
  TSlideContainer show;
  SlideShow.store(&show);
  zt::controls::TTrackList tracks(nullptr);
  TSlideShowSettings settings;
  if (!LoadSlideShow(project, &tracks, &settings, nullptr, true)) {
    std::fprintf(stderr, "cannot open %s\n", project.c_str());
    return 1;
  }
  std::printf("%ld %d\n", zt::bench::residentKiB(), show.Count());
  std::fflush(stdout);
  // The process ends here: what it holds is the measure, not its tidying up.
  std::_Exit(0);
}

// The smallest resident set of `times` processes opening the project, in
// KiB; 0 on failure.
long residentAfterOpening(const std::string& project, int slides, int times, const std::string& scratch) {
  long best = 0;
  for (int i = 0; i < times; ++i) {
    if (zt::bench::runChild({"--open", project}, scratch) != 0) return 0;
    std::ifstream in(scratch);
    long kib = 0;
    int count = 0;
    if (!(in >> kib >> count) || count != slides) {
      std::fprintf(stderr, "slide memory: %s opened with %d slides, not %d\n", project.c_str(), count, slides);
      return 0;
    }
    best = best == 0 ? kib : std::min(best, kib);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open") return openAndMeasure(argv[2]);
  zt::AppLog().SetLineWriter(nullptr);
  const zt::bench::BenchFolder folder("slide-memory");
  if (folder.path().empty()) return 1;
  // Photos of 4:3; only their headers are read while the projects open.
  const std::vector<std::string> photos = zt::bench::makePhotos(folder.path(), kManySlides, 10, 1600, 1200);
  if (photos.empty()) return 1;
  const std::string few = folder.path() + "/few.zent", many = folder.path() + "/many.zent";
  if (!zt::bench::writePhotoShow(few, {photos.begin(), photos.begin() + kFewSlides}) ||
      !zt::bench::writePhotoShow(many, photos))
    return 1;
  const int times = zt::bench::quickRun() ? 1 : 3;
  const std::string scratch = folder.path() + "/child.txt";
  const long fewKiB = residentAfterOpening(few, kFewSlides, times, scratch);
  const long manyKiB = residentAfterOpening(many, kManySlides, times, scratch);
  if (fewKiB <= 0 || manyKiB <= 0) {
    std::fprintf(stderr, "slide memory: a project could not be opened\n");
    return 1;
  }
  const double perSlide = double(manyKiB - fewKiB) / (kManySlides - kFewSlides);
  std::printf("slide memory: resident after opening %d photo slides %ld KiB, %d slides %ld KiB: %.1f KiB per slide\n",
              kFewSlides, fewKiB, kManySlides, manyKiB, perSlide);
  std::printf("ratio per-slide / 64 KiB: %.2f (target <= 1)\n", perSlide / kTargetKiB);
  return 0;
}
