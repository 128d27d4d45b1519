#pragma once
// Pieces the rendering benchmarks share: the measuring time, the pictures
// and the slide of a background and three photos they draw, the world box
// of the show's camera, and the floors' own textures and mesh draws.

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/playback_clock.h"
#include "engine/gpu/custom_vertex.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/show/render_thread.h"
#include "engine/show/slide_container.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "engine/gpu/geometry.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "platform/gl/gl_entry_points.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::bench {

using namespace zt::engine;

// How long each side is measured (shorter under ZT_BENCH_QUICK).
inline std::chrono::milliseconds measureTime() {
  const char* quick = std::getenv("ZT_BENCH_QUICK");
  return std::chrono::milliseconds(quick != nullptr && *quick != 0 && *quick != '0' ? 500 : 1500);
}

// A picture with gradients, so that texturing reads varied texels.
inline std::string makePicture(const std::string& folder, const std::string& name, int width, int height, int tint) {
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
inline void addSlideLayers(TSlide& slide, const Pictures& pictures) {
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

// The world box the show's camera sees at the layers' depth (as the show
// container finds it for a full-window viewport).
inline TAABB2 worldBox(int width, int height) {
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

// Frames per second of a render thread drawing the show that fill makes (at
// width x height, the limiter off): measured once every picture is
// resident and settle, called with the slot's clock and the thread's flag
// of frames with every picture resident, has returned. ZT_BENCH_GRAB names
// a PNG file that takes the last measured frame, to look at.
inline double RenderThreadFps(int width, int height, const std::function<void(TSlideContainer&)>& fill,
                              const std::function<void(TMyTimer&, const std::atomic<bool>&)>& settle) {
  using Clock = std::chrono::steady_clock;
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
    fill(show);

    TRenderThread thread(true, false, show, [width, height](int samples) {
      return std::make_unique<gl::EglPbufferContext>(
          gl::EglPbufferOptions{.width = width, .height = height, .samples = samples});
    });
    thread.SetFrameLimit(0);
    thread.Resize(width, height);
    thread.Start();
    if (!thread.waitUntilCreated() || !thread.renderOneFrameAndWait()) {
      std::fprintf(stderr, "the render thread did not draw the show\n");
    } else {
      thread.Play();
      // Until every picture is resident a slide draws nothing: measured
      // are only frames that draw it.
      const auto guard = Clock::now() + std::chrono::seconds(60);
      while (!thread.mWasAllLoaded.load() && Clock::now() < guard) std::this_thread::yield();
      if (!thread.mWasAllLoaded.load()) std::fprintf(stderr, "the show's pictures did not load\n");
      settle(clock, thread.mWasAllLoaded);
      const std::uint64_t settled = thread.FramesDrawn() + 5;
      while (thread.FramesDrawn() < settled) std::this_thread::yield();
      const std::uint64_t first = thread.FramesDrawn();
      const auto begin = Clock::now();
      std::this_thread::sleep_for(measureTime());
      const std::uint64_t frames = thread.FramesDrawn() - first;
      const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
      fps = frames / seconds;
      if (const char* grab = std::getenv("ZT_BENCH_GRAB")) {
        raster::Bitmap32 picture;
        if (thread.saveFrame(&picture)) (void)imaging::saveImage(picture, grab);
      }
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

// Frames per second of a floor's frame drawn in a loop for the measuring
// time, after a few frames that warm the driver up.
inline double FloorFps(const std::function<void()>& frame) {
  using Clock = std::chrono::steady_clock;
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
  return frames / seconds;
}

// The filters and wrap of a floor's picture texture.
inline void setPictureTextureParameters(GLint minFilter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// One picture in a power-of-two texture of the size the texture manager
// gives it, at its start, with its mip chain and the layer's filters.
inline GLuint pictureTexture(const gl::GlEntryPoints& ext, const std::string& path, const TLayerImage& layer) {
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
  setPictureTextureParameters(GL_LINEAR_MIPMAP_LINEAR);
  return texture;
}

inline void drawMesh(const TGeometry& mesh) {
  if (mesh.vertices.empty() || mesh.indices.empty()) return;
  const auto* base = reinterpret_cast<const std::uint8_t*>(mesh.vertices.data());
  glVertexPointer(3, GL_FLOAT, GLsizei(kVertexStride), base + kVertexPositionOffset);
  glColorPointer(4, GL_FLOAT, GLsizei(kVertexStride), base + kVertexColorOffset);
  glTexCoordPointer(2, GL_FLOAT, GLsizei(kVertexStride), base + kVertexTexCoordOffset);
  glDrawElements(GL_TRIANGLE_STRIP, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
}

// One slide of the floor: its layers' meshes and textures.
struct FloorSlide {
  std::unique_ptr<TSlide> slide;
  std::vector<TLayerImage*> layers;
  std::vector<GLuint> textures;
};

inline FloorSlide floorSlide(const gl::GlEntryPoints& ext, const Pictures& pictures, const TAABB2& box) {
  FloorSlide s;
  s.slide = std::make_unique<TSlide>();
  addSlideLayers(*s.slide, pictures);
  for (int i = 0; i < s.slide->Count(); ++i) {
    auto* layer = dynamic_cast<TLayerImage*>(s.slide->GetItems(i));
    if (layer == nullptr) continue;
    layer->update(0, 0, 5);
    layer->updateGeometry(0, box);
    s.layers.push_back(layer);
    s.textures.push_back(
        pictureTexture(ext, i == 0 ? pictures.background : pictures.photos[std::size_t(i - 1)], *layer));
  }
  return s;
}

inline void drawFloorSlide(const FloorSlide& s) {
  for (std::size_t i = 0; i < s.layers.size(); ++i) {
    glBindTexture(GL_TEXTURE_2D, s.textures[i]);
    s.layers[i]->beforeRender();
    drawMesh(s.layers[i]->geom);
    drawMesh(s.layers[i]->mGeomDirka);
    s.layers[i]->afterRender();
  }
}

// The state of the floors: the scene's camera over the whole target, the
// vertex arrays, blending and the alpha test of the slides; no depth test.
inline void setUpFloorState(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(SceneProjectionMatrix(double(width) / height).data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(SceneViewMatrix().data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0);
  glDisable(GL_DEPTH_TEST);  // the layers draw without it
}

// Rounds of both sides at one size, the two alternating so that load on the
// machine moves both alike: prints each round and the median of the rounds'
// ratios floor / render. False when a side measured nothing.
inline bool MeasureRounds(int width, int height, int rounds, const char* what, const char* renderLabel,
                          const char* floorLabel, const std::function<double()>& render,
                          const std::function<double()>& floor) {
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const double r = render();
    const double f = floor();
    std::printf("%dx%d round %d: %s %.1f frames/s, %s %.1f frames/s\n", width, height, round + 1, renderLabel, r,
                floorLabel, f);
    if (r <= 0 || f <= 0) return false;
    ratios.push_back(f / r);
  }
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("ratio floor/render%s at %dx%d (median of %zu rounds): %.2f (target <= 1.30)\n", what, width, height,
              n, median);
  std::fflush(stdout);
  return true;
}

}  // namespace zt::bench
