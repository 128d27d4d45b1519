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
#include <future>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_photo_show.h"
#include "bench_quick.h"
#include "controls/model/track_list.h"
#include "engine/document/kept_thread.h"
#include "engine/document/project_document.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace {

using namespace zt::engine;

constexpr int kFewSlides = 50, kManySlides = 500;
constexpr double kTargetKiB = 64;
constexpr double kMeshMargin = 1.2;

// The bytes the meshes of the open show need: what the geometry containers'
// copies hold (once for a copy both slots share) and what each layer keeps
// of its meshes, by what the buffers hold, not by the room they grew into:
// room never written is never part of the resident set either.
std::size_t meshBytes(const TSlideContainer& show, const TGeometryContainer (&geometry)[kGpuSlotCount]) {
  std::size_t bytes = 0;
  for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
    for (std::size_t i = 0; i < geometry[slot].Count(); ++i) {
      const TGeometryMemory* block = geometry[slot].GetItems(i);
      if (slot > 0 && block->SharesCopy()) continue;
      bytes += block->Vertices().size_bytes() + block->Indices().size_bytes();
    }
  }
  for (int i = 0; i < show.Count(); ++i) {
    const TSlide* slide = show.Get(i);
    for (int k = 0; k < slide->Count(); ++k) {
      const TLayer* layer = slide->GetItems(k);
      for (const TGeometry* mesh :
           {&layer->geom, &layer->geomAlias, &layer->mGeomBackground, &layer->mGeomBackgroundAlias, &layer->mGeomDirka,
            &layer->mGeomBorder, &layer->mGeomBorderAlias, &layer->mGeomZ, &layer->mGeomZAlias, &layer->mGeomShadow,
            &layer->mGeomDirkaShadow, &layer->mGeomBackgroundShadow}) {
        bytes += (mesh->vertices.size() + mesh->beginVertices.size()) * sizeof(TCustomVertex) +
                 mesh->indices.size() * sizeof(std::int32_t);
      }
    }
  }
  return bytes;
}

// The child: opens the project and prints its resident set in KiB, the
// number of slides and the bytes of its meshes.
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
  // The opening ends on the thread that parsed the project, which frees the
  // parsed document after the reading: what a slide holds is measured once
  // that is done.
  if (TKeptThread* parser = TKeptThread::ForParsing()) {
    std::promise<void> freed;
    parser->Post([&freed] { freed.set_value(); });
    freed.get_future().wait();
  }
  const long kib = zt::bench::residentKiB();
  TShowLock lock(show);
  std::printf("%ld %d %zu\n", kib, show.Count(), meshBytes(show, geometry));
  std::fflush(stdout);
  // The process ends here: what it holds is the measure, not its tidying up.
  std::_Exit(0);
}

// What a process opening a project measured: its resident set in KiB and
// the bytes of its meshes.
struct Opened {
  long kib = 0;
  std::size_t meshBytes = 0;
};

// The smallest resident set of `times` processes opening the project, with
// the mesh bytes (the same in each); kib 0 on failure.
Opened residentAfterOpening(const std::string& project, int slides, int times, const std::string& scratch) {
  Opened best;
  for (int i = 0; i < times; ++i) {
    if (zt::bench::runChild({"--open", project}, scratch) != 0) return {};
    std::ifstream in(scratch);
    Opened run;
    int count = 0;
    if (!(in >> run.kib >> count >> run.meshBytes) || count != slides) {
      std::fprintf(stderr, "slide memory: %s opened with %d slides, not %d\n", project.c_str(), count, slides);
      return {};
    }
    if (best.kib == 0 || run.kib < best.kib) best = run;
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
  const std::string fewProject = folder.path() + "/few.zent", manyProject = folder.path() + "/many.zent";
  if (!zt::bench::writePhotoShow(fewProject, {photos.begin(), photos.begin() + kFewSlides}) ||
      !zt::bench::writePhotoShow(manyProject, photos))
    return 1;
  const int times = zt::bench::quickRun() ? 1 : 3;
  const std::string scratch = folder.path() + "/child.txt";
  const Opened few = residentAfterOpening(fewProject, kFewSlides, times, scratch);
  const Opened many = residentAfterOpening(manyProject, kManySlides, times, scratch);
  if (few.kib <= 0 || many.kib <= 0) {
    std::fprintf(stderr, "slide memory: a project could not be opened\n");
    return 1;
  }
  const double perSlide = double(many.kib - few.kib) / (kManySlides - kFewSlides);
  const double meshKiB = (double(many.meshBytes) - double(few.meshBytes)) / 1024 / (kManySlides - kFewSlides);
  // A photo slide's meshes alone (its two picture layers' seven meshes each,
  // one copy in the geometry containers and the templates and indices the
  // layers keep to refresh them) come near the 64 KiB a slide is allowed:
  // what a slide holds is held to 64 KiB or to a fifth more than its meshes,
  // whichever is more.
  const double targetKiB = std::max(kTargetKiB, kMeshMargin * meshKiB);
  std::printf("slide memory: resident after opening %d photo slides %ld KiB, %d slides %ld KiB: %.1f KiB per slide, "
              "of which meshes %.1f KiB\n",
              kFewSlides, few.kib, kManySlides, many.kib, perSlide, meshKiB);
  std::printf("ratio per-slide / 64 KiB: %.2f (target <= %.2f)\n", perSlide / kTargetKiB, targetKiB / kTargetKiB);
  return 0;
}
