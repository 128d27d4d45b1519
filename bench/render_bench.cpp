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

namespace {

using namespace zt;
using namespace zt::engine;
using Clock = std::chrono::steady_clock;

// How long each side is measured (shorter under ZT_BENCH_QUICK).
std::chrono::milliseconds measureTime() {
  const char* quick = std::getenv("ZT_BENCH_QUICK");
  return std::chrono::milliseconds(quick != nullptr && *quick != 0 && *quick != '0' ? 500 : 1500);
}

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

// The background and the three photos, as both measurements draw them.
void addSlideLayers(TSlide& slide, const Pictures& pictures) {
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
}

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
    addSlideLayers(slide, pictures);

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
      // Until every picture is resident the slide draws nothing: measured
      // are only frames that draw it.
      const auto guard = Clock::now() + std::chrono::seconds(60);
      while (!thread.mWasAllLoaded.load() && Clock::now() < guard) std::this_thread::yield();
      if (!thread.mWasAllLoaded.load()) std::fprintf(stderr, "the slide's pictures did not load\n");
      // The show opens with its transition into the slide, which draws less:
      // a second of frames passes before the measurement.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const std::uint64_t settle = thread.FramesDrawn() + 5;
      while (thread.FramesDrawn() < settle) std::this_thread::yield();
      const std::uint64_t first = thread.FramesDrawn();
      const auto begin = Clock::now();
      std::this_thread::sleep_for(measureTime());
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

// The world box the show's camera sees at the layers' depth (as the show
// container finds it for a full-window viewport).
TAABB2 worldBox(int width, int height) {
  const TMatrix4d projection = SceneProjectionMatrix(double(width) / height);
  const TMatrix4d view = SceneViewMatrix();
  const TViewport viewport{0, 0, width, height};
  TAABB2 box;
  TPoint3d window, minCorner, maxCorner;
  if (ProjectPoint({0, 0, kSceneLayerDepth}, view, projection, viewport, window) &&
      UnProjectPoint({0, double(height), window.z}, view, projection, viewport, minCorner) &&
      UnProjectPoint({double(width), 0, window.z}, view, projection, viewport, maxCorner)) {
    box.expandBy(float(minCorner.x), float(minCorner.y));
    box.expandBy(float(maxCorner.x), float(maxCorner.y));
  }
  return box;
}

// One picture in a power-of-two texture of the size the texture manager
// gives it, at its start, with its mip chain and the layer's filters.
GLuint pictureTexture(const gl::GlEntryPoints& ext, const std::string& path, const TLayerImage& layer) {
  imaging::DecodeOptions options;
  options.wantedWidth = int(layer.mWidth);
  options.wantedHeight = int(layer.mHeight);
  const imaging::DecodedImage decoded = imaging::decodeImage(path, options);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(layer.mWidth2), GLsizei(layer.mHeight2), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  if (decoded.status.ok()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, decoded.bitmap.width(), decoded.bitmap.height(), GL_BGRA,
                    GL_UNSIGNED_BYTE, decoded.bitmap.scanLine(0));
  }
  if (ext.glGenerateMipmapEXT != nullptr) ext.glGenerateMipmapEXT(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  return texture;
}

void drawMesh(const TGeometry& mesh) {
  if (mesh.vertices.empty() || mesh.indices.empty()) return;
  const auto* base = reinterpret_cast<const std::uint8_t*>(mesh.vertices.data());
  glVertexPointer(3, GL_FLOAT, GLsizei(kVertexStride), base + kVertexPositionOffset);
  glColorPointer(4, GL_FLOAT, GLsizei(kVertexStride), base + kVertexColorOffset);
  glTexCoordPointer(2, GL_FLOAT, GLsizei(kVertexStride), base + kVertexTexCoordOffset);
  glDrawElements(GL_TRIANGLE_STRIP, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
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
  auto owned = std::make_unique<TSlide>();
  TSlide& slide = *owned;
  addSlideLayers(slide, pictures);
  const TAABB2 box = worldBox(width, height);
  std::vector<GLuint> textures;
  std::vector<TLayerImage*> layers;
  for (int i = 0; i < slide.Count(); ++i) {
    auto* layer = dynamic_cast<TLayerImage*>(slide.GetItems(i));
    if (layer == nullptr) continue;
    layer->update(0, 0, 5);
    layer->updateGeometry(0, box);
    layers.push_back(layer);
    textures.push_back(pictureTexture(ext, i == 0 ? pictures.background : pictures.photos[std::size_t(i - 1)], *layer));
  }

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(SceneProjectionMatrix(double(width) / height).data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(SceneViewMatrix().data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0);
  glDisable(GL_DEPTH_TEST);  // the layers draw without it
  const auto frame = [&] {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      glBindTexture(GL_TEXTURE_2D, textures[i]);
      layers[i]->beforeRender();
      drawMesh(layers[i]->geom);
      drawMesh(layers[i]->mGeomDirka);
      layers[i]->afterRender();
    }
    glFlush();
    (void)context.swapBuffers();  // a pbuffer has nothing to show
  };
  for (int i = 0; i < 5; ++i) frame();
  glFinish();
  std::uint64_t frames = 0;
  const auto measure = measureTime();
  const auto begin = Clock::now();
  while (Clock::now() - begin < measure) {
    frame();
    ++frames;
  }
  glFinish();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  glDeleteTextures(GLsizei(textures.size()), textures.data());
  context.destroy();
  owned.reset();
  FreeTextureManagers();
  return frames / seconds;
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
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const double render = renderThreadFps(width, height, pictures);
      const double floor = slideFloorFps(width, height, pictures);
      std::printf("%dx%d round %d: render thread %.1f frames/s, bare GL floor of the slide's meshes %.1f frames/s\n",
                  width, height, round + 1, render, floor);
      if (render <= 0 || floor <= 0) {
        status = 1;
        break;
      }
      ratios.push_back(floor / render);
    }
    if (ratios.empty()) continue;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    std::printf("ratio floor/render at %dx%d (median of %zu rounds): %.2f (target <= 1.30)\n", width, height, n,
                median);
    std::fflush(stdout);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
