// What a photo slide and a 3D text layer cost in memory.
//
// Slides: see bench_added_slides.h. What one photo slide more costs the
// program, added by AddImages on the main window with the real preview, is
// printed against the fixed budget of 46 KiB, after the adding and after one
// save; the bench fails past twice the budget.
//
// 3D text: a process set up the same way builds default "New Text" layers
// and draws each once (so that the driver holds whatever buffers it keeps);
// the resident set's growth per layer, its drawn mesh, the plate's copies
// in the geometry containers and the driver's buffers together, is printed
// against 116 KB; the bench fails past twice that.
//
// The quick run (ZT_BENCH_QUICK=1) adds each count of photos once.

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_added_slides.h"
#include "bench_folder.h"
#include "bench_photo_show.h"
#include "bench_quick.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/text3d/layer_text.h"
#include "engine/text/generated_pictures.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace {

using namespace zt::engine;

constexpr double kTargetKiB = 46;
// A photo slide keeps its timeline thumbnail packed and, while the preview
// is not about to draw it, no geometry; the fail line guards against either
// coming back (which measured 1.6 to 3.8).
constexpr double kFailRatio = 2;
constexpr int kTextLayers = 200;
constexpr double kTextTargetBytes = 116e3;
constexpr double kTextFailRatio = 2;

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

// The slides' part: prints what one slide more costs; its ratio to the
// budget, negative on failure.
double measureSlides(const zt::bench::BenchFolder& folder, const std::string& scratch) {
  folder.useForXdgFolders();
  if (zt::bench::addedPhotos(folder.path(), true).empty()) return -1;
  const int times = zt::bench::quickRun() ? 1 : 3;
  const zt::bench::AddedMeasure few =
      zt::bench::residentAfterAdding(folder.path(), zt::bench::kAddedFewSlides, times, scratch);
  const zt::bench::AddedMeasure many =
      zt::bench::residentAfterAdding(folder.path(), zt::bench::kAddedManySlides, times, scratch);
  if (few.kib <= 0 || many.kib <= 0) {
    std::fprintf(stderr, "slide memory: the photos could not be added\n");
    return -1;
  }
  const double slides = zt::bench::kAddedManySlides - zt::bench::kAddedFewSlides;
  const double perSlide = double(many.kib - few.kib) / slides;
  const double perSlideSaved = double(many.savedKib - few.savedKib) / slides;
  std::printf("slide memory: resident after adding %d photos %ld KiB, %d photos %ld KiB: %.1f KiB per slide; "
              "after one save %ld and %ld KiB: %.1f KiB per slide\n",
              zt::bench::kAddedFewSlides, few.kib, zt::bench::kAddedManySlides, many.kib, perSlide, few.savedKib,
              many.savedKib, perSlideSaved);
  std::printf("thumbnail bytes per slide: %.0f (the cell's packed picture, also the preview a save writes)\n",
              many.thumbnailBytes);
  const double slideRatio = std::max(perSlide, perSlideSaved) / kTargetKiB;
  std::printf("ratio per-slide / 46 KiB: %.2f (added %.2f, saved %.2f; target <= 1, failing above %.0f)\n",
              slideRatio, perSlide / kTargetKiB, perSlideSaved / kTargetKiB, kFailRatio);
  return slideRatio;
}

// The 3D text part: prints what one layer costs; its ratio to the budget,
// negative on failure.
double measureTextLayers(const std::string& scratch) {
  if (zt::bench::runChild({"--texts"}, scratch) != 0) return -1;
  std::ifstream in(scratch);
  long textKib = 0;
  int layers = 0;
  std::size_t textMesh = 0;
  if (!(in >> textKib >> layers >> textMesh) || layers != kTextLayers) {
    std::fprintf(stderr, "slide memory: the text layers were not built\n");
    return -1;
  }
  const double perLayer = double(textKib) * 1024 / layers;
  std::printf("3D text: %d \"New Text\" layers drawn once, resident growth %.1f KB a layer (its meshes %.1f KB, "
              "the plate's container copies and the driver's buffers included)\n",
              layers, perLayer / 1e3, double(textMesh) / 1e3);
  const double textRatio = perLayer / kTextTargetBytes;
  std::printf("ratio 3D text layer / 116 KB: %.2f (target <= 1, failing above %.0f)\n", textRatio, kTextFailRatio);
  return textRatio;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--add") {
    const std::string folder = argv[3];
    return zt::bench::addPhotosAndMeasure(zt::bench::addedPhotos(folder, false), std::atoi(argv[2]),
                                          folder + "/added.zent");
  }
  if (argc == 2 && std::string(argv[1]) == "--texts") return buildTexts();
  // The photos the children add, made in a folder of the caller's (to run
  // or profile a child on its own).
  if (argc == 3 && std::string(argv[1]) == "--photos") return zt::bench::addedPhotos(argv[2], true).empty() ? 1 : 0;
  zt::AppLog().SetLineWriter(nullptr);
  const zt::bench::BenchFolder folder("slide-memory");
  if (folder.path().empty()) return 1;
  const std::string scratch = folder.path() + "/child.txt";
  const double slideRatio = measureSlides(folder, scratch);
  const double textRatio = measureTextLayers(scratch);
  if (slideRatio < 0 || textRatio < 0) return 1;
  return slideRatio > kFailRatio || textRatio > kTextFailRatio ? 1 : 0;
}
