// Frames per second of the render thread drawing a slide of a picture
// background and three photo layers on EGL (Mesa's llvmpipe, two rasteriser
// threads unless LP_NUM_THREADS says otherwise), at 1600 x 900 and at
// 960 x 540, against the floor of the same run at the same size: the slide's
// own meshes (the same quads at the same sizes, with the same textures,
// blending and alpha test, seen through the same camera) drawn in a bare GL
// loop from client arrays, cleared and swapped. The frame limiter is off.
// Prints the frame rates and the ratio floor / render. ZT_BENCH_QUICK=1
// measures for a shorter time.

#include <GL/gl.h>
#include <GL/glext.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/scene/projection.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/pictures/load_thread.h"
#include "engine/base/playback_clock.h"
#include "engine/show/render_thread.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/pictures/texture_container_group.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/gl/gl_entry_points.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "bench_slides.h"

namespace {

using namespace zt;
using namespace zt::engine;
using Clock = std::chrono::steady_clock;
using namespace zt::bench;

double renderThreadFps(int width, int height, const Pictures& pictures) {
  return RenderThreadFps(
      width, height, [&](TSlideContainer& show) { addSlideLayers(*show.Get(0), pictures); },
      // The show opens with its transition into the slide, which draws less:
      // a second of frames passes before the measurement.
      [](TMyTimer&, const std::atomic<bool>&) { std::this_thread::sleep_for(std::chrono::seconds(1)); });
}

// The slide's pixel work in a bare loop: its layers build their meshes on the
// CPU only (no geometry container), and the loop draws the picture pass of
// each (the picture and its window; the transparent shadows and the unused
// border draw nothing in the slide either).
double slideFloorFps(int width, int height, const Pictures& pictures) {
  gl::EglPbufferContext context({.width = width, .height = height});
  if (!context.create().ok()) return 0;
  gl::GlEntryPoints ext;
  ext.load(context);

  CreateTextureManagers();  // the layers measure their pictures there
  for (const auto& manager : TEXTURES) manager->Init(false, 4096);
  FloorSlide slide = floorSlide(ext, pictures, worldBox(width, height));

  setUpFloorState(width, height);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const auto frame = [&] {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFloorSlide(slide);
    glFlush();
    (void)context.swapBuffers();  // a pbuffer has nothing to show
  };
  const double fps = FloorFps(frame);
  glDeleteTextures(GLsizei(slide.textures.size()), slide.textures.data());
  context.destroy();
  slide.slide.reset();
  FreeTextureManagers();
  return fps;
}

}  // namespace

int main() {
  // Before any context: llvmpipe reads it when it starts its threads.
  // Two rasteriser threads unless the caller chose.
  setenv("LP_NUM_THREADS", "2", 0);
  AppLog().SetLineWriter(nullptr);

  std::string folder = (std::filesystem::temp_directory_path() / "zt-render-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  Pictures pictures;
  pictures.background = makePicture(folder, "background", 1024, 576, 20);
  for (int i = 0; i < 3; ++i) pictures.photos.push_back(makePicture(folder, "photo" + std::to_string(i), 800, 600, 60 * i));

  // The two sides alternate, round after round, so that load on the machine
  // moves both alike; the median of the rounds' ratios is printed.
  const char* quick = std::getenv("ZT_BENCH_QUICK");
  const int rounds = quick != nullptr && *quick != 0 && *quick != '0' ? 2 : 3;
  int status = 0;
  for (const auto& [width, height] : {std::pair{1600, 900}, std::pair{960, 540}}) {
    const int w = width, h = height;
    if (!MeasureRounds(
            w, h, rounds, "", "render thread", "bare GL floor of the slide's meshes",
            [&] { return renderThreadFps(w, h, pictures); }, [&] { return slideFloorFps(w, h, pictures); })) {
      status = 1;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
