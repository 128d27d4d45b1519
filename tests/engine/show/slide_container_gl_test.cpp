// The show drawn on a real OpenGL context (Mesa's surfaceless EGL, 320 x 180
// pbuffer) through the scene camera, with real geometry containers and
// texture managers whose loader turn the test drives itself: the world box
// it finds, and which slide a playing frame shows.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/scene/layer_background.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/pictures/texture_container_group.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/gl_pixels.h"
#include "support/picture_files.h"

namespace zt::engine {
namespace {

constexpr int kWidth = 320, kHeight = 180;

// Colours without alpha: alpha is not compared.
using Rgb = zt::testing::Rgba;

// A pixel by column and row from the top.
Rgb pixelAt(int x, int row) { return zt::testing::readPixelAtRow(x, row, kHeight); }

void expectColour(const Rgb& got, const Rgb& want, const std::string& where) {
  zt::testing::expectColourNear(got, want, zt::testing::kColourFiltered, where);
}

class NoTicks final : public TTickSource {
 public:
  std::int64_t now() const override { return 0; }
  std::int64_t ticksPerSecond() const override { return 1000; }
};

// The state the render thread sets up before it hands a frame to the show.
class ShowGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    const gl::GlEntryPoints& ext = *GLExtensions();
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(SceneProjectionMatrix(double(kWidth) / kHeight).data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(SceneViewMatrix().data());
    glDisable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
      ext.glClientActiveTexture(unit);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    for (std::size_t slot = 0; slot < 2; ++slot) {
      containers_[slot] = std::make_unique<TGeometryContainer>();
      containers_[slot]->Init();
      GeometryContainers[slot] = containers_[slot].get();
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>();
      TEXTURES[slot]->Init(false);
    }
    GpuTimers[0].store(&clock_);
    show_ = std::make_unique<TSlideContainer>();
    show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
  }

  void TearDown() override {
    GpuTimers[0].store(nullptr);
    show_->Release();
    show_.reset();
    for (std::size_t slot = 0; slot < 2; ++slot) {
      if (TEXTURES[slot]) TEXTURES[slot]->releaseAllThisThread();
      TEXTURES[slot].reset();
      GeometryContainers[slot] = nullptr;
      containers_[slot].reset();
    }
    context_.destroy();
  }


  // A slide whose background is a one-colour picture.
  static std::unique_ptr<TSlide> colouredSlide(const std::string& name, raster::Color32 color) {
    auto slide = std::make_unique<TSlide>();
    auto background = std::make_unique<TLayerBackground>();
    EXPECT_TRUE(
        background->loadImage(zt::testing::pictureFile(name + ".bmp", 32, 18, color), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
    background->createGeometry(true);
    slide->Add(std::move(background));
    return slide;
  }

  // Frames of the show at time t, with the loader's and the render loop's
  // turns between them, until a frame has every picture it needs.
  bool frameUntilLoaded(double t) {
    for (int turn = 0; turn < 50; ++turn) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      const bool loaded = show_->render(0, t);
      glFinish();
      if (loaded) return true;
      TEXTURES[0]->readImageThread();
      TEXTURES[0]->Frame();
    }
    return false;
  }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::unique_ptr<TGeometryContainer> containers_[2];
  TMyTimer clock_{std::make_shared<NoTicks>()};
  std::unique_ptr<TSlideContainer> show_;
};

TEST_F(ShowGl, WorldBoxOfThe16To9Viewport) {
  EXPECT_TRUE(show_->render(0, 0));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_NEAR(show_->mBox.min.x, -4.145, 0.002);
  EXPECT_NEAR(show_->mBox.min.y, -2.332, 0.002);
  EXPECT_NEAR(show_->mBox.max.x, 4.145, 0.002);
  EXPECT_NEAR(show_->mBox.max.y, 2.332, 0.002);
  EXPECT_EQ(show_->mViewport, (TViewport{0, 0, kWidth, kHeight}));
  EXPECT_EQ(show_->mScreenWidth2, 512);
  EXPECT_EQ(show_->mScreenHeight2, 256);
}

TEST_F(ShowGl, PlayingShowsEachSlideInItsTime) {
  show_->Clear();
  show_->Add(colouredSlide("red", 0xFFFF0000u));
  show_->Add(colouredSlide("blue", 0xFF0000FFu));
  show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
  show_->updateSlideTime();  // slide 0 from 0 to 5, slide 1 from 3 to 8
  clock_.SetTime(1);         // the clock runs

  const struct {
    double time;
    Rgb colour;
  } frames[] = {{1, {255, 0, 0}}, {6, {0, 0, 255}}, {9, {255, 0, 0}}};
  for (const auto& f : frames) {
    ASSERT_TRUE(frameUntilLoaded(f.time)) << "time " << f.time;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (const auto& [x, row] : {std::pair{kWidth / 2, kHeight / 2}, {10, 10}, {kWidth - 10, kHeight - 10}}) {
      expectColour(pixelAt(x, row), f.colour,
                   "time " + std::to_string(f.time) + " at " + std::to_string(x) + ", " + std::to_string(row));
    }
  }
}

}  // namespace
}  // namespace zt::engine
