// Frames per second of the render thread during a slide change with a
// gradient-mask transition, between two slides of a picture background and
// three photos each, on EGL (Mesa's llvmpipe, two rasteriser threads unless
// LP_NUM_THREADS says otherwise), at 960 x 540 and at 1600 x 900, against
// the floor of the same run at the same size: the same pixel work in a bare
// GL loop (the next slide's quads drawn, copied into the capture texture and
// cleared, the current slide's quads, then the gradient mesh with the capture
// and the mask combined), all with the same textures, blending and alpha
// test, seen through the same camera. The frame limiter is off. Prints the
// frame rates and the ratio floor / render. ZT_BENCH_QUICK=1 measures for a
// shorter time.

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

#include "bench_slides.h"
#include "engine/base/playback_clock.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/show/render_thread.h"
#include "engine/show/slide_container.h"
#include "engine/show/transition_meshes.h"
#include "foundation/app_log.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/shell/places.h"

namespace {

using namespace zt;
using namespace zt::engine;
using namespace zt::bench;
using Clock = std::chrono::steady_clock;

// The slide change: slide 0 plays its transition from 1 s on for a long
// while, so the progress hardly moves while it is measured.
constexpr double kSlideLength = 1000;
constexpr double kTransitionLength = 999;
constexpr int kMask = 26;  // smoothed noise
// Where in the transition both sides measure.
constexpr double kFloorProgress = 0.25;

std::string maskPath() {
  return platform::programFolder() + "/Resources/Transitions/" + std::to_string(kMask) + ".jpg";
}

double renderThreadFps(int width, int height, const Pictures& current, const Pictures& next) {
  const auto fill = [&](TSlideContainer& show) {
    addSlideLayers(*show.Get(0), current);
    auto second = std::make_unique<TSlide>();
    addSlideLayers(*second, next);
    show.Add(std::move(second));
    TSlide& first = *show.Get(0);
    first.mTimeLength = kSlideLength;
    first.mAnimationLength = kTransitionLength;
    first.mAnimation = saGradientMask;
    first.mTimeEasing.mMode = TVrxEasingMode::em_Linear;
    show.loadGradientMask(0, maskPath());
    show.updateSlideTime();
  };
  // A quarter into the transition, as the floor draws it, with the pictures
  // of both slides resident.
  const auto settle = [](TMyTimer& clock, const std::atomic<bool>& allLoaded) {
    clock.SetTime(kSlideLength - kTransitionLength + kFloorProgress * kTransitionLength);
    const auto guard = Clock::now() + std::chrono::seconds(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (!allLoaded.load() && Clock::now() < guard) std::this_thread::yield();
  };
  return RenderThreadFps(width, height, fill, settle);
}

// The mask as the show loads it: a one-channel texture of the power-of-two
// size with its mip chain.
GLuint maskTexture(const gl::GlEntryPoints& ext, std::uint32_t& width, std::uint32_t& height) {
  const imaging::DecodedImage decoded = imaging::decodeImage(maskPath());
  width = decoded.status.ok() ? std::uint32_t(decoded.bitmap.width()) : 1;
  height = decoded.status.ok() ? std::uint32_t(decoded.bitmap.height()) : 1;
  std::vector<std::uint8_t> grey(std::size_t(width) * height, 0);
  if (decoded.status.ok()) {
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) grey[y * width + x] = std::uint8_t(decoded.bitmap.pixel(int(x), int(y)) >> 8);
    }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 512, 512, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_ALPHA, GL_UNSIGNED_BYTE, grey.data());
  if (ext.glGenerateMipmapEXT != nullptr) ext.glGenerateMipmapEXT(GL_TEXTURE_2D);
  setPictureTextureParameters(GL_LINEAR_MIPMAP_LINEAR);
  return texture;
}

int powerOfTwo(int side) {
  int p = 1;
  while (p < side) p <<= 1;
  return p;
}

double transitionFloorFps(int width, int height, const Pictures& current, const Pictures& next) {
  gl::EglPbufferContext context({.width = width, .height = height});
  if (!context.create().ok()) return 0;
  gl::GlEntryPoints ext;
  ext.load(context);

  CreateTextureManagers();  // the layers measure their pictures there
  for (const auto& manager : TEXTURES) manager->Init(false, 4096);
  const TAABB2 box = worldBox(width, height);
  const FloorSlide first = floorSlide(ext, current, box);
  const FloorSlide second = floorSlide(ext, next, box);

  // The capture texture and the gradient mesh.
  const int width2 = powerOfTwo(width), height2 = powerOfTwo(height);
  GLuint capture = 0;
  glGenTextures(1, &capture);
  glBindTexture(GL_TEXTURE_2D, capture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width2, height2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  setPictureTextureParameters(GL_LINEAR);
  std::uint32_t maskWidth = 1, maskHeight = 1;
  const GLuint mask = maskTexture(ext, maskWidth, maskHeight);
  TGeometryAnimationGradient gradient;
  gradient.createGeometry(box, double(width) / width2, double(height) / height2, maskWidth / 512.0,
                          maskHeight / 512.0);
  gradient.updateGeometry(0, kFloorProgress, box, double(width) / width2, double(height) / height2);
  const TGeometry& mesh = gradient.mGeometry;
  const auto* base = reinterpret_cast<const std::uint8_t*>(mesh.vertices.data());

  setUpFloorState(width, height);
  const auto frame = [&] {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The next slide into the capture.
    drawFloorSlide(second);
    glBindTexture(GL_TEXTURE_2D, capture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The current slide, then the capture through the mask.
    drawFloorSlide(first);
    glBindTexture(GL_TEXTURE_2D, capture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    ext.glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mask);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_SUBTRACT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glVertexPointer(3, GL_FLOAT, GLsizei(kVertexStride), base + kVertexPositionOffset);
    glColorPointer(4, GL_FLOAT, GLsizei(kVertexStride), base + kVertexColorOffset);
    ext.glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kVertexStride), base + kVertexTexCoord2Offset);
    ext.glClientActiveTexture(GL_TEXTURE0);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kVertexStride), base + kVertexTexCoordOffset);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
    ext.glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ext.glClientActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    ext.glActiveTextureARB(GL_TEXTURE0);
    glFlush();
    (void)context.swapBuffers();
  };
  const double fps = FloorFps(frame);
  for (const FloorSlide* s : {&first, &second}) glDeleteTextures(GLsizei(s->textures.size()), s->textures.data());
  glDeleteTextures(1, &capture);
  glDeleteTextures(1, &mask);
  context.destroy();
  FreeTextureManagers();
  return fps;
}

}  // namespace

int main() {
  // Before any context: llvmpipe reads it when it starts its threads.
  setenv("LP_NUM_THREADS", "2", 0);
  AppLog().SetLineWriter(nullptr);

  std::string folder = (std::filesystem::temp_directory_path() / "zt-transition-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  Pictures current, next;
  current.background = makePicture(folder, "background0", 1024, 576, 20);
  next.background = makePicture(folder, "background1", 1024, 576, 140);
  for (int i = 0; i < 3; ++i) {
    current.photos.push_back(makePicture(folder, "photo0-" + std::to_string(i), 800, 600, 60 * i));
    next.photos.push_back(makePicture(folder, "photo1-" + std::to_string(i), 800, 600, 60 * i + 30));
  }

  // The two sides alternate, round after round; the median of the rounds'
  // ratios is printed.
  const char* quick = std::getenv("ZT_BENCH_QUICK");
  const int rounds = quick != nullptr && *quick != 0 && *quick != '0' ? 1 : 3;
  int status = 0;
  for (const auto& [width, height] : {std::pair{960, 540}, std::pair{1600, 900}}) {
    const int w = width, h = height;
    if (!MeasureRounds(
            w, h, rounds, " of the transition", "gradient-mask transition", "bare GL floor",
            [&] { return renderThreadFps(w, h, current, next); },
            [&] { return transitionFloorFps(w, h, current, next); })) {
      status = 1;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
