// What a photo slide and a 3D text layer cost in memory.
//
// Slides: a project of 50 generated photo slides and one of 200 are each
// opened in a process of their own, set up as the program's preview is
// (texture managers and geometry containers on the driver's limits, an EGL
// context current), and the resident set is read once the project is open,
// before any picture is loaded, and again after the project is saved once
// (a save keeps every slide's compressed preview). What one slide more
// costs is (RSS200 - RSS50) / 150, printed against the fixed budget of
// 46 KiB (GPU buffers count as well: with Mesa's software driver they are
// the process's memory); the bench fails past twice the budget. The two
// processes run a few times each and the smallest resident set of each
// counts.
//
// 3D text: a process set up the same way builds default "New Text" layers
// and draws each once (so that the driver holds whatever buffers it keeps);
// the resident set's growth per layer, its drawn mesh, the plate's copies
// in the geometry containers and the driver's buffers together, is printed
// against 116 KB; the bench fails past twice that.
//
// The quick run (ZT_BENCH_QUICK=1) opens each project once.

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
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
#include "engine/text3d/layer_text.h"
#include "engine/text/generated_pictures.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace {

using namespace zt::engine;

constexpr int kFewSlides = 50, kManySlides = 200;
constexpr double kTargetKiB = 46;
constexpr double kFailRatio = 2;
constexpr int kTextLayers = 200;
constexpr double kTextTargetBytes = 116e3;
constexpr double kTextFailRatio = 2;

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

// What the program's preview sets up before a show is open: an EGL context
// current, the geometry containers of both slots and the texture managers.
struct PreviewSetup {
  zt::gl::EglPbufferContext context{{.width = 64, .height = 64}};
  TGeometryContainer geometry[kGpuSlotCount];

  bool create() {
    if (const std::string error = context.create().message; !error.empty()) {
      std::fprintf(stderr, "EGL: %s\n", error.c_str());
      return false;
    }
    if (!LoadGLExtensions(context)) return false;
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      geometry[slot].Init();
      GeometryContainers[slot] = &geometry[slot];
    }
    CreateTextureManagers();
    for (const auto& manager : TEXTURES) manager->Init(false);
    InstallGeneratedPictures();
    return true;
  }
};

// The child: opens the project and prints its resident set in KiB, the
// number of slides, the bytes of its meshes and the resident set after one
// save.
int openAndMeasure(const std::string& project, const std::string& copy) {
  zt::AppLog().SetLineWriter(nullptr);
  PreviewSetup preview;
  if (!preview.create()) return 1;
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
  std::size_t bytes = 0;
  int count = 0;
  {
    TShowLock lock(show);
    count = show.Count();
    bytes = meshBytes(show, preview.geometry);
  }
  if (!SaveSlideShow(copy, &tracks, &settings)) {
    std::fprintf(stderr, "cannot save %s\n", copy.c_str());
    return 1;
  }
  const long savedKib = zt::bench::residentKiB();
  std::printf("%ld %d %zu %ld\n", kib, count, bytes, savedKib);
  std::fflush(stdout);
  // The process ends here: what it holds is the measure, not its tidying up.
  std::_Exit(0);
}

// The child: builds default text layers, draws each once and prints the
// resident set's growth in KiB, the number of layers and the bytes of one
// layer's meshes.
int buildTexts() {
  zt::AppLog().SetLineWriter(nullptr);
  PreviewSetup preview;
  if (!preview.create()) return 1;
  // The arrays the preview's frames draw with.
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
    GLExtensions()->glClientActiveTexture(unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  // The fonts are the process's, read once by the first layer, and so is
  // the code the driver compiles for its first draws: they are not what a
  // layer costs.
  {
    TLayerText first;
    first.createGeometry(true);
    for (std::size_t part = 0; part < kTextPartCount; ++part) first.drawnMesh().draw(TTextPart(part));
  }
  glFinish();
  const long before = zt::bench::residentKiB();
  std::vector<std::unique_ptr<TLayerText>> layers;
  for (int i = 0; i < kTextLayers; ++i) {
    layers.push_back(std::make_unique<TLayerText>());
    TLayerText& layer = *layers.back();
    layer.createGeometry(true);
    for (std::size_t part = 0; part < kTextPartCount; ++part) layer.drawnMesh().draw(TTextPart(part));
    for (const TGeometryBatch* batch : {&layer.mBackgroundBatch, &layer.mBackgroundAliasBatch}) {
      if (IsValidBatch(*batch)) preview.geometry[0].Render(*batch);
    }
  }
  glFinish();
  const long after = zt::bench::residentKiB();
  const TLayerText& one = *layers.front();
  std::size_t bytes = one.drawnMesh().bytes();
  for (const TGeometry* mesh : {&one.geom, &one.geomAlias, &one.mGeomZ, &one.mGeomZAlias, &one.mGeomBorder,
                                &one.mGeomBorderAlias, &one.mGeomBackground, &one.mGeomBackgroundAlias}) {
    bytes += mesh->vertices.size() * sizeof(TCustomVertex) + mesh->indices.size() * sizeof(std::int32_t);
  }
  // A layer without glyphs (no fonts in the program folder) measures nothing.
  if (one.drawnMesh().empty(TTextPart::Faces)) {
    std::fprintf(stderr, "3D text: the layer has no glyphs (are the vector fonts built?)\n");
    return 1;
  }
  std::printf("%ld %d %zu\n", after - before, kTextLayers, bytes);
  std::fflush(stdout);
  std::_Exit(0);
}

// What a process opening a project measured: its resident set in KiB after
// the opening and after one save, and the bytes of its meshes.
struct Opened {
  long kib = 0;
  long savedKib = 0;
  std::size_t meshBytes = 0;
};

// The smallest resident sets of `times` processes opening the project, with
// the mesh bytes (the same in each); kib 0 on failure.
Opened residentAfterOpening(const std::string& project, int slides, int times, const std::string& scratch) {
  Opened best;
  for (int i = 0; i < times; ++i) {
    if (zt::bench::runChild({"--open", project, project + ".saved"}, scratch) != 0) return {};
    std::ifstream in(scratch);
    Opened run;
    int count = 0;
    if (!(in >> run.kib >> count >> run.meshBytes >> run.savedKib) || count != slides) {
      std::fprintf(stderr, "slide memory: %s opened with %d slides, not %d\n", project.c_str(), count, slides);
      return {};
    }
    if (best.kib == 0 || run.kib < best.kib) {
      const long savedBest = best.savedKib;
      best = run;
      if (savedBest != 0) best.savedKib = std::min(savedBest, run.savedKib);
    } else {
      best.savedKib = std::min(best.savedKib, run.savedKib);
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--open") return openAndMeasure(argv[2], argv[3]);
  if (argc == 2 && std::string(argv[1]) == "--texts") return buildTexts();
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
  const double slides = kManySlides - kFewSlides;
  const double perSlide = double(many.kib - few.kib) / slides;
  const double perSlideSaved = double(many.savedKib - few.savedKib) / slides;
  const double meshKiB = (double(many.meshBytes) - double(few.meshBytes)) / 1024 / slides;
  std::printf("slide memory: resident after opening %d photo slides %ld KiB, %d slides %ld KiB: %.1f KiB per slide, "
              "of which meshes %.1f KiB; after one save %.1f KiB per slide\n",
              kFewSlides, few.kib, kManySlides, many.kib, perSlide, meshKiB, perSlideSaved);
  const double slideRatio = std::max(perSlide, perSlideSaved) / kTargetKiB;
  std::printf("ratio per-slide / 46 KiB: %.2f (opened %.2f, saved %.2f; target <= 1, failing above %.0f)\n",
              slideRatio, perSlide / kTargetKiB, perSlideSaved / kTargetKiB, kFailRatio);

  if (zt::bench::runChild({"--texts"}, scratch) != 0) return 1;
  std::ifstream in(scratch);
  long textKib = 0;
  int layers = 0;
  std::size_t textMesh = 0;
  if (!(in >> textKib >> layers >> textMesh) || layers != kTextLayers) {
    std::fprintf(stderr, "slide memory: the text layers were not built\n");
    return 1;
  }
  const double perLayer = double(textKib) * 1024 / layers;
  std::printf("3D text: %d \"New Text\" layers drawn once, resident growth %.1f KB a layer (its meshes %.1f KB, "
              "the plate's container copies and the driver's buffers included)\n",
              layers, perLayer / 1e3, double(textMesh) / 1e3);
  const double textRatio = perLayer / kTextTargetBytes;
  std::printf("ratio 3D text layer / 116 KB: %.2f (target <= 1, failing above %.0f)\n", textRatio, kTextFailRatio);
  return slideRatio > kFailRatio || textRatio > kTextFailRatio ? 1 : 0;
}
