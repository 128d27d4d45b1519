// The transitions drawn on a real OpenGL context (Mesa's surfaceless EGL,
// 160 x 90 pbuffer) by the show, between a red current slide and a blue next
// one, with real geometry containers and texture managers whose loader turn
// the test drives itself. One test leaves a frame grab from the middle of
// each of the 62 kinds in the build folder.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/gpu/texture.h"
#include "engine/base/playback_clock.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/show/transition_meshes.h"
#include "engine/transitions/transition_frame.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "platform/shell/places.h"
#include "gl_scene.h"
#include "support/gl_pixels.h"
#include "support/picture_files.h"

namespace zt::engine {
namespace {

constexpr int kWidth = 160, kHeight = 90;

using Rgb = zt::testing::Rgba;
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

Rgb pixelAt(int x, int row) { return zt::testing::readPixelAtRow(x, row, kHeight); }

void expectColour(const Rgb& got, const Rgb& want, const std::string& where) {
  zt::testing::expectColourNear(got, want, zt::testing::kColourFiltered, where);
}

class NoTicks final : public TTickSource {
 public:
  std::int64_t now() const override { return 0; }
  std::int64_t ticksPerSecond() const override { return 1000; }
};

std::string maskPath(int n) {
  return platform::programFolder() + "/Resources/Transitions/" + std::to_string(n) + ".jpg";
}

// A whole frame read back, top row first, as 0x00RRGGBB values.
using Frame = std::vector<std::uint32_t>;

class TransitionsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    testing::enableLayerArrays();
    slots_.emplace();
    GpuTimers[0].store(&clock_);
    clock_.SetTime(1);  // the clock runs: the show plays its transitions
    show_ = std::make_unique<TSlideContainer>();
    show_->Clear();
    show_->Add(slide("red", 0xFFFF0000u, 0xFFFFFFFFu, 0));
    show_->Add(slide("blue", 0xFF0000FFu, 0xFF00FF00u, 1.5));
    show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    show_->updateSlideTime();  // red from 0 to 5, blue from 3 to 8
    for (int i = 0; i < 2; ++i) show_->Get(i)->mTimeEasing.mMode = TVrxEasingMode::em_Linear;
  }

  void TearDown() override {
    GpuTimers[0].store(nullptr);
    show_->Release();
    show_.reset();
    slots_.reset();
    context_.destroy();
  }

  // A slide of one colour, optionally with a small photo of another colour
  // moved by x world units (no photo when photoColour is 0).
  std::unique_ptr<TSlide> slide(const std::string& name, raster::Color32 colour, raster::Color32 photoColour,
                                double x) {
    auto s = std::make_unique<TSlide>();
    auto background = std::make_unique<TLayerBackground>();
    EXPECT_TRUE(background->loadImage(zt::testing::pictureFile("transitions-" + name + ".bmp", 32, 18, colour), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                      GL_CLAMP, GL_UNSIGNED_BYTE));
    background->createGeometry(true);
    s->Add(std::move(background));
    if (withPhotos_) {
      auto photo = std::make_unique<TLayerImage>();
      EXPECT_TRUE(photo->loadImage(zt::testing::pictureFile("transitions-" + name + "-photo.bmp", 16, 16, photoColour), GL_LINEAR_MIPMAP_LINEAR,
                                   GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
      photo->createGeometry(true);
      TKeyFrameValueArray& v = photo->mKeyFrames.GetItems(0)->KeyFrameValue;
      v[KeyFrameValueScaleX] = 0.35;
      v[KeyFrameValueScaleY] = 0.35;
      v[KeyFrameValueTranslateX] = x;
      photo->update(0, 0, 5);
      s->Add(std::move(photo));
    }
    s->mTimeLength = 5;
    s->mAnimationLength = 2;
    return s;
  }

  // Plain slides of one colour each.
  void plainSlides() {
    withPhotos_ = false;
    show_->Clear();
    show_->Add(slide("red", 0xFFFF0000u, 0, 0));
    show_->Add(slide("blue", 0xFF0000FFu, 0, 0));
    show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    show_->updateSlideTime();
    for (int i = 0; i < 2; ++i) show_->Get(i)->mTimeEasing.mMode = TVrxEasingMode::em_Linear;
  }

  void beginFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(SceneProjectionMatrix(double(kWidth) / kHeight).data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(SceneViewMatrix().data());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Frames at show time t with the loader's turns between them until one
  // has every picture it needs.
  bool frameUntilLoaded(double t) {
    for (int turn = 0; turn < 60; ++turn) {
      beginFrame();
      const bool loaded = show_->render(0, t);
      glFinish();
      if (loaded) return true;
      TEXTURES[0]->readImageThread();
      TEXTURES[0]->Frame();
    }
    return false;
  }

  // The frame of slide 0's transition at raw progress p.
  bool transitionAt(double p) { return frameUntilLoaded(3 + 2 * p); }

  Frame grab() {
    std::vector<std::uint8_t> bgra(std::size_t(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    Frame frame(std::size_t(kWidth) * kHeight);
    for (int row = 0; row < kHeight; ++row) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = &bgra[(std::size_t(kHeight - 1 - row) * kWidth + x) * 4];
        frame[std::size_t(row) * kWidth + x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
      }
    }
    return frame;
  }

  bool withPhotos_ = true;
  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::optional<testing::GpuSlotsOnContext> slots_;
  TMyTimer clock_{std::make_shared<NoTicks>()};
  std::unique_ptr<TSlideContainer> show_;
};

// The share of pixels of two frames that differ by more than a little in
// some channel.
double differingShare(const Frame& a, const Frame& b) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int ca = int(a[i] >> shift & 0xFF), cb = int(b[i] >> shift & 0xFF);
      if (std::abs(ca - cb) > 24) {
        ++differing;
        break;
      }
    }
  }
  return double(differing) / double(a.size());
}

bool savePng(const Frame& frame, const std::string& path) {
  raster::Bitmap32 bitmap(kWidth, kHeight);
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) bitmap.pixel(x, row) = 0xFF000000u | frame[std::size_t(row) * kWidth + x];
  }
  return imaging::saveImage(bitmap, path).ok();
}

TEST_F(TransitionsGl, DissolveAtHalfway) {
  plainSlides();
  show_->Get(0)->mAnimation = saAlpha;
  ASSERT_TRUE(transitionAt(0.5));
  expectColour(pixelAt(kWidth / 2, kHeight / 2), {64, 0, 128}, "dissolve at 0.5");
  // Both slides have their own alpha again.
  EXPECT_DOUBLE_EQ(show_->Get(0)->mAlpha, 1);
  EXPECT_DOUBLE_EQ(show_->Get(1)->mAlpha, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TransitionsGl, WipeOnTheLastSlideRunsToBlack) {
  plainSlides();
  show_->DeleteSlide(1);
  show_->updateSlideTime();
  show_->Get(0)->mAnimation = saLine;
  ASSERT_TRUE(transitionAt(0.75));
  expectColour(pixelAt(2, 2), kBlack, "the wiped top-left corner");
  expectColour(pixelAt(kWidth - 3, kHeight - 3), kRed, "the bottom-right corner still shows the slide");
  ASSERT_TRUE(transitionAt(1));
  expectColour(pixelAt(kWidth / 2, kHeight / 2), kBlack, "the end of the wipe");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TransitionsGl, HorizontalRampMaskAtHalfway) {
  plainSlides();
  show_->Get(0)->mAnimation = saGradientMask;
  // Mask 1 runs from black on the left to white on the right: the right is
  // revealed first.
  EXPECT_EQ(show_->loadGradientMask(0, maskPath(1)), 0);
  EXPECT_EQ(show_->loadGradientMask(1, maskPath(1)), 0) << "one picture, one entry";
  ASSERT_EQ(show_->mMasks.size(), 1u);
  EXPECT_EQ(show_->mMasks[0].width, 400u);
  EXPECT_EQ(show_->mMasks[0].width2, 512u);
  ASSERT_TRUE(transitionAt(0.5));
  // The mask's grey at column x is about (x + 0.5) / 160.
  expectColour(pixelAt(4, kHeight / 2), {248, 0, 7}, "left: the current slide");
  expectColour(pixelAt(kWidth - 5, kHeight / 2), {7, 0, 248}, "right: the next slide");
  const Rgb middle = pixelAt(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(middle.r, 128, 12);
  EXPECT_NEAR(middle.b, 128, 12);
  ASSERT_TRUE(transitionAt(0.99));
  expectColour(pixelAt(4, kHeight / 2), kBlue, "nearly done");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TransitionsGl, MaskThatCannotBeUsedShowsTheCut) {
  plainSlides();
  show_->Get(0)->mAnimation = saGradientMaskBackground;
  // Without the editor slot's manager the mask keeps sizes of 0.
  auto editor = std::move(TEXTURES[1]);
  EXPECT_EQ(show_->loadGradientMask(0, maskPath(2)), 0);
  TEXTURES[1] = std::move(editor);
  EXPECT_EQ(show_->mMasks[0].width2, 0u);
  ASSERT_TRUE(transitionAt(0.6));
  expectColour(pixelAt(kWidth / 2, kHeight / 2), kRed, "an unsized mask: the cut");

  // A usable mask that is still loading shows the cut as well.
  show_->Get(0)->mAnimation = saGradientMask;
  EXPECT_EQ(show_->loadGradientMask(0, maskPath(3)), 1);
  beginFrame();
  show_->render(0, 3 + 2 * 0.6);  // the mask's request is posted, nothing decoded yet
  glFinish();
  expectColour(pixelAt(kWidth / 2, kHeight / 2), kRed, "a mask still loading: the cut");
  ASSERT_TRUE(transitionAt(0.6));
  const Rgb loaded = pixelAt(kWidth / 2, 4);
  EXPECT_GT(loaded.b, 20) << "once resident the mask reveals the next slide";
}

TEST_F(TransitionsGl, PushAtAQuarter) {
  plainSlides();
  show_->Get(0)->mAnimation = saSdvigLeft;
  ASSERT_TRUE(transitionAt(0.25));
  const int split = kWidth * 3 / 4;
  expectColour(pixelAt(split - 3, kHeight / 2), kRed, "left of 75 %");
  expectColour(pixelAt(split + 2, kHeight / 2), kBlue, "right of 75 %");
  expectColour(pixelAt(6, 6), kRed, "top-left");
  expectColour(pixelAt(kWidth - 6, kHeight - 6), kBlue, "bottom-right");
}

TEST_F(TransitionsGl, BlurSmearsTheCurrentSlide) {
  // The white photo of the red slide has sharp edges; blurred, the pixels
  // just outside its edge take some of its white.
  show_->Get(0)->mAnimation = saEmpty;
  ASSERT_TRUE(transitionAt(0.4));
  const Frame sharp = grab();
  show_->Get(0)->mAnimation = saBlur;
  ASSERT_TRUE(transitionAt(0.4));
  const Frame blurred = grab();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The row through the middle: count the levels of green between red and
  // white; sharp has almost none, blurred a ramp.
  auto ramp = [](const Frame& f) {
    int levels = 0;
    for (int x = 0; x < kWidth; ++x) {
      const int g = int(f[std::size_t(kHeight / 2) * kWidth + x] >> 8 & 0xFF);
      if (g > 30 && g < 225) ++levels;
    }
    return levels;
  };
  EXPECT_LE(ramp(sharp), 4);
  EXPECT_GE(ramp(blurred), 8);
  // Still the current slide: red at the corners, whitish in the middle.
  EXPECT_GT(blurred[std::size_t(kHeight / 2) * kWidth + kWidth / 2] >> 8 & 0xFF, 150u);
  EXPECT_GT(blurred[std::size_t(10) * kWidth + 10] >> 16 & 0xFF, 200u);
}

TEST_F(TransitionsGl, CaptureLeavesTheLetterBoxAndTheBackground) {
  plainSlides();
  ASSERT_TRUE(frameUntilLoaded(1));  // sets the frame's viewport
  glViewport(3, 3, 7, 7);
  show_->renderToTexture(show_->Get(0), 0, 1);
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, kWidth, kHeight}));
  TTexture& capture = *show_->mFirstRenderTexture;
  EXPECT_EQ(capture.mWidth, 256u);
  EXPECT_EQ(capture.mHeight, 128u);
  std::vector<std::uint8_t> rgb;
  capture.read(rgb);
  ASSERT_EQ(rgb.size(), std::size_t(256) * 128 * 3);
  auto texel = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * 256 + x) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  // The slide's soft edge aside, the picture fills the lower-left texels.
  expectColour(texel(6, 6), kRed, "near the lower-left texel");
  expectColour(texel(kWidth - 6, kHeight - 6), kRed, "near the picture's last texel");
  show_->renderToTexture(nullptr, 0, 1);
  capture.read(rgb);
  expectColour(texel(kWidth / 2, kHeight / 2), kBlack, "no slide: the background colour");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TransitionsGl, GrabsOfEveryKindHalfway) {
  ASSERT_EQ(show_->loadGradientMask(0, maskPath(8)), 0);  // radial from the middle
  show_->Get(0)->mAnimation = saEmpty;
  ASSERT_TRUE(frameUntilLoaded(1));
  const Frame current = grab();
  ASSERT_TRUE(frameUntilLoaded(6));
  const Frame next = grab();
  ASSERT_GT(differingShare(current, next), 0.5);

  const std::filesystem::path folder = std::filesystem::path(ZT_BUILD_DIR) / "transition_grabs";
  std::filesystem::create_directories(folder);
  for (int kind = 0; kind < int(saNum); ++kind) {
    show_->Get(0)->mAnimation = TSlideAnimation(kind);
    // The slide takes its mesh's own parameters, as the program gives them
    // to a slide when it chooses the transition.
    const int slot = TransitionMeshSlot(kind, 0, 0, 1);
    if (slot >= 0 && slot < kGradientMeshSlot) show_->Get(0)->mAnimationParam = show_->mAnimations[std::size_t(slot)]->mParam;
    const std::string name = std::to_string(kind) + " " + std::string(SlideAnimationName(TSlideAnimation(kind)));
    // Halfway; a background variant is then at the start of its second half,
    // so it is taken a little earlier, and the turns at the edge-on moment a
    // little later.
    const double p = kind == saEmpty || kind >= sa3DBarabanLeft ? 0.45 : 0.4;
    ASSERT_TRUE(transitionAt(p)) << name;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << name;
    const Frame frame = grab();
    char file[16];
    std::snprintf(file, sizeof file, "%02d.png", kind);
    EXPECT_TRUE(savePng(frame, (folder / file).string())) << name;
    if (kind == saEmpty) {
      EXPECT_LT(differingShare(frame, current), 0.001) << name;
      continue;
    }
    EXPECT_GT(differingShare(frame, current), 0.02) << name;
    EXPECT_GT(differingShare(frame, next), 0.02) << name;
  }
}

}  // namespace
}  // namespace zt::engine
