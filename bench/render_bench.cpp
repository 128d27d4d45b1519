// Frames per second of the render thread drawing a slide of a picture
// background and three photo layers on EGL (Mesa's llvmpipe with two
// rasteriser threads), at 1600 x 900 and at 960 x 540, against the fill-rate
// floor of the same run at the same size: as many full-screen textured,
// blended quads, cleared and swapped in a bare loop. The frame limiter is off.
// Prints the frame rates and the ratio floor / render.

#include <GL/gl.h>
#include <GL/glext.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gpu/geometry_container.h"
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
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace {

using namespace zt;
using namespace zt::engine;
using Clock = std::chrono::steady_clock;

constexpr auto kMeasure = std::chrono::milliseconds(1500);
constexpr int kQuads = 4;  // the background and three photos

// A picture with gradients, so that texturing reads varied texels.
std::string makePicture(const std::string& folder, const std::string& name, int width, int height, int tint) {
  raster::Bitmap32 b(width, height);
  for (int y = 0; y < height; ++y) {
    raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < width; ++x) {
      row[x] = raster::color32(std::uint8_t((x * 255 / width + tint) & 0xFF), std::uint8_t(y * 255 / height),
                               std::uint8_t((tint * 3) & 0xFF));
    }
  }
  const std::string path = folder + "/" + name + ".bmp";
  if (!imaging::saveImage(b, path).ok()) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return path;
}

struct Pictures {
  std::string background;
  std::vector<std::string> photos;
};

double renderThreadFps(int width, int height, const Pictures& pictures) {
  TGeometryContainer geometry[kGpuSlotCount];
  for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) GeometryContainers[slot] = &geometry[slot];
  TMyTimer clock;
  clock.Stop();
  GpuTimers[0] = &clock;
  CreateTextureManagers();
  for (const auto& manager : TEXTURES) manager->Init(false, 4096);
  double fps = 0;
  {
    TLoadThread loader;
    TSlideContainer show;
    TSlide& slide = *show.Get(0);
    auto background = std::make_unique<TLayerBackground>();
    background->loadImage(pictures.background, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
    background->createGeometry(true);
    slide.Add(std::move(background));
    const double places[3][2] = {{-2.2, -0.8}, {0.0, 0.6}, {2.2, -0.4}};
    for (std::size_t i = 0; i < pictures.photos.size(); ++i) {
      auto photo = std::make_unique<TLayerImage>();
      photo->loadImage(pictures.photos[i], GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
      photo->createGeometry(true);
      TKeyFrameValueArray& v = photo->mKeyFrames.GetItems(0)->KeyFrameValue;
      v[KeyFrameValueScaleX] = v[KeyFrameValueScaleY] = 2.2;
      v[KeyFrameValueTranslateX] = places[i][0];
      v[KeyFrameValueTranslateY] = places[i][1];
      photo->update(0, 0, 5);
      slide.Add(std::move(photo));
    }

    TRenderThread thread(true, false, show, [width, height](int samples) {
      return std::make_unique<gl::EglPbufferContext>(
          gl::EglPbufferOptions{.width = width, .height = height, .samples = samples});
    });
    thread.SetFrameLimit(0);
    thread.Resize(width, height);
    thread.Start();
    if (!thread.waitUntilCreated() || !thread.renderOneFrameAndWait()) {
      std::fprintf(stderr, "the render thread did not draw the slide\n");
    } else {
      thread.Play();
      // A few frames to settle, then the measurement.
      const std::uint64_t settle = thread.FramesDrawn() + 5;
      while (thread.FramesDrawn() < settle) std::this_thread::yield();
      const std::uint64_t first = thread.FramesDrawn();
      const auto begin = Clock::now();
      std::this_thread::sleep_for(kMeasure);
      const std::uint64_t frames = thread.FramesDrawn() - first;
      const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
      fps = frames / seconds;
      thread.Stop();
    }
    thread.CanPlayFrames();
    TEXTURES[0]->releaseAll();
    geometry[0].Release();
    thread.Close();
  }
  FreeTextureManagers();
  for (auto& entry : GeometryContainers) entry = nullptr;
  GpuTimers[0] = nullptr;
  return fps;
}

double fillRateFloorFps(int width, int height) {
  gl::EglPbufferContext context({.width = width, .height = height});
  if (!context.create().ok()) return 0;
  gl::GlEntryPoints ext;
  ext.load(context);
  // Textures as large as the slide's pictures, with their mip chains.
  std::vector<GLuint> textures(kQuads);
  glGenTextures(kQuads, textures.data());
  std::vector<std::uint8_t> texels(1024 * 1024 * 4);
  for (int i = 0; i < kQuads; ++i) {
    for (std::size_t t = 0; t < texels.size(); ++t) texels[t] = std::uint8_t((t * (i + 3)) >> 4);
    glBindTexture(GL_TEXTURE_2D, textures[std::size_t(i)]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    if (ext.glGenerateMipmapEXT != nullptr) ext.glGenerateMipmapEXT(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const auto frame = [&] {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < kQuads; ++i) {
      glBindTexture(GL_TEXTURE_2D, textures[std::size_t(i)]);
      glColor4f(1, 1, 1, 0.9f);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0);
      glVertex3f(-1, -1, 0);
      glTexCoord2f(1, 0);
      glVertex3f(1, -1, 0);
      glTexCoord2f(1, 1);
      glVertex3f(1, 1, 0);
      glTexCoord2f(0, 1);
      glVertex3f(-1, 1, 0);
      glEnd();
    }
    glFlush();
    (void)context.swapBuffers();  // a pbuffer has nothing to show
  };
  for (int i = 0; i < 5; ++i) frame();
  glFinish();
  std::uint64_t frames = 0;
  const auto begin = Clock::now();
  while (Clock::now() - begin < kMeasure) {
    frame();
    ++frames;
  }
  glFinish();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  glDeleteTextures(kQuads, textures.data());
  context.destroy();
  return frames / seconds;
}

}  // namespace

int main() {
  // Before any context: llvmpipe reads it when it starts its threads.
  setenv("LP_NUM_THREADS", "2", 1);
  AppLog().SetLineWriter(nullptr);

  std::string folder = (std::filesystem::temp_directory_path() / "zt-render-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  Pictures pictures;
  pictures.background = makePicture(folder, "background", 1024, 576, 20);
  for (int i = 0; i < 3; ++i) pictures.photos.push_back(makePicture(folder, "photo" + std::to_string(i), 800, 600, 60 * i));

  int status = 0;
  for (const auto& [width, height] : {std::pair{1600, 900}, std::pair{960, 540}}) {
    const double render = renderThreadFps(width, height, pictures);
    const double floor = fillRateFloorFps(width, height);
    std::printf("render thread at %dx%d: %.1f frames/s\n", width, height, render);
    std::printf("fill-rate floor at %dx%d (%d full-screen quads): %.1f frames/s\n", width, height, kQuads, floor);
    if (render <= 0 || floor <= 0) {
      status = 1;
      continue;
    }
    std::printf("ratio floor/render at %dx%d: %.2f (target <= 1.30)\n", width, height, floor / render);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
