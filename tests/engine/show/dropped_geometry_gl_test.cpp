// Slides whose layers freed their geometry once no slot was about to draw
// them, drawn again on a real OpenGL context (Mesa's surfaceless EGL, 320 x
// 180 pbuffer) with real geometry containers and texture managers whose
// loader turn the test drives itself: each frame is compared, pixel for
// pixel, with the frame the same slides drew before their geometry went.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/playback_clock.h"
#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "gl_scene.h"
#include "picture_fixtures.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "support/picture_files.h"

// A namespace of its own: the test programs are built in unity batches.
namespace zt::engine::dropped_geometry {
namespace {

constexpr int kWidth = 320, kHeight = 180;
constexpr double kSlideLength = 3;

class NoTicks final : public TTickSource {
 public:
  std::int64_t now() const override { return 0; }
  std::int64_t ticksPerSecond() const override { return 1000; }
};

using Frame = std::vector<std::uint32_t>;

// Pixels that differ between two frames.
int differing(const Frame& a, const Frame& b) {
  if (a.size() != b.size()) return int(std::max(a.size(), b.size()));
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

// Pixels of a frame that are not the colour of its corner (the slide's
// background): what its layers cover.
int covered(const Frame& f) {
  int n = 0;
  for (const std::uint32_t p : f) n += p != f.front() ? 1 : 0;
  return n;
}

class DroppedGeometryGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    testing::setUpSceneState(kWidth, kHeight);
    slots_ = std::make_unique<testing::GpuSlotsOnContext>();
    InstallGeneratedPictures();
    GpuTimers[0].store(&clock_);
    show_ = std::make_unique<TSlideContainer>();
    SlideShow = show_.get();
    show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    show_->Clear();
  }

  void TearDown() override {
    GpuTimers[0].store(nullptr);
    SlideShow = nullptr;
    show_->Release();
    show_.reset();
    slots_.reset();
    context_.destroy();
  }

  TGeometryContainer& container(int slot) const { return *slots_->container(std::size_t(slot)); }

  // A slide over a one-colour picture background, with a transition of
  // `transition` seconds out of it.
  TSlide& addSlide(raster::Color32 colour, double transition = 0) {
    auto slide = std::make_unique<TSlide>();
    slide->mTimeLength = kSlideLength;
    slide->mAnimation = transition > 0 ? saAlpha : saEmpty;
    slide->mAnimationLength = transition;
    auto background = std::make_unique<TLayerBackground>();
    const std::string name = "background" + std::to_string(colour) + ".bmp";
    EXPECT_TRUE(background->loadImage(zt::testing::pictureFile(name, 32, 18, colour), GL_LINEAR_MIPMAP_LINEAR,
                                      GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
    background->createGeometry(true);
    slide->Add(std::move(background));
    TSlide& raw = *slide;
    show_->Add(std::move(slide));
    return raw;
  }

  // A photo of four quadrants, turned, with a border and a shadow: every
  // mesh of a picture layer shows.
  static TLayerImage* addPhoto(TSlide& slide, int variant) {
    auto photo = std::make_unique<TLayerImage>();
    const std::string file =
        testing::quadrantJpeg("dropped_photo" + std::to_string(variant) + ".jpg", 96 + 8 * variant, 64);
    if (!photo->loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE)) return nullptr;
    TKeyFrameValueArray& v = photo->mKeyFrames.GetItems(0)->KeyFrameValue;
    v[KeyFrameValueScaleX] = v[KeyFrameValueScaleY] = 0.5 + 0.02 * variant;
    v[KeyFrameValueAngleOXY] = 10 + variant;
    v[KeyFrameValueTranslateX] = 0.05 * variant - 0.5;
    v[KeyFrameValueBorder] = 1.1;
    v[KeyFrameValueShadowColorW] = 0.6;
    v[KeyFrameValueShadowVecX] = 0.15;
    v[KeyFrameValueShadowVecY] = -0.15;
    photo->createGeometry(true);
    TLayerImage* raw = photo.get();
    slide.Add(std::move(photo));
    return raw;
  }

  // The frame of slot 0 at time t (the editor's slot 1 draws the selected
  // slide), with the loader's and the render loop's turns between tries,
  // once it has every picture it needs.
  Frame frameAt(double t, int slot = 0) {
    bool loaded = false;
    for (int turn = 0; turn < 60 && !loaded; ++turn) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      loaded = show_->render(slot, t);
      glFinish();
      if (!loaded) {
        TEXTURES[std::size_t(slot)]->readImageThread();
        TEXTURES[std::size_t(slot)]->Frame();
      }
    }
    EXPECT_TRUE(loaded) << "time " << t;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    container(slot).Frame();
    Frame f(std::size_t(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, f.data());
    return f;
  }

  // The second frame at time t: what the show goes on drawing there.
  Frame settledFrameAt(double t, int slot = 0) {
    frameAt(t, slot);
    return frameAt(t, slot);
  }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::unique_ptr<testing::GpuSlotsOnContext> slots_;
  TMyTimer clock_{std::make_shared<NoTicks>()};
  std::unique_ptr<TSlideContainer> show_;
};

// A slide with a layer of each kind, and its transition into the next
// slide, drawn first with the geometry placed when they were made, then
// after playing far ahead freed it, and again once they come back.
TEST_F(DroppedGeometryGl, ALayerWhoseGeometryWasDroppedDrawsTheSameFrameWhenItComesBack) {
  const struct {
    const char* kind;
    std::function<TLayer*(TSlide&)> add;
  } kinds[] = {
      {"photo", [](TSlide& s) -> TLayer* { return addPhoto(s, 3); }},
      {"text",
       [this](TSlide& s) -> TLayer* {
         TOrvLayerText* text = AddTextLayer(&s, "Текст", nullptr);
         if (text != nullptr) {
           text->TextData.SetFillSolid(0xFFFFFFFFu);
           text->UpdateTexture(show_.get());
         }
         return text;
       }},
      {"3D text", [](TSlide& s) -> TLayer* { return Add3DTextLayer(&s, "Объём", nullptr); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    show_->Clear();
    TSlide& first = addSlide(0xFF203040u, 1);
    TLayer* layer = kind.add(first);
    ASSERT_NE(layer, nullptr);
    TSlide& second = addSlide(0xFF604020u);
    ASSERT_NE(addPhoto(second, 1), nullptr);
    for (int i = 0; i < 4; ++i) addSlide(0xFF101010u + std::uint32_t(i) * 0x101010u);
    show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    show_->updateSlideTime();  // slide 0 from 0 to 3, slide 1 from 2 to 5 (the pair at 2.5)
    clock_.SetTime(1);         // the clock runs

    const Frame alone = frameAt(1), pair = frameAt(2.5);
    EXPECT_GT(covered(alone), 500) << "the layer shows";
    EXPECT_GT(differing(alone, pair), 500) << "the pair differs from the slide alone";

    frameAt(4 * kSlideLength);  // far ahead: the first two slides are not about to be drawn
    const auto* background = dynamic_cast<const TLayerImage*>(first.GetItems(0));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->geometryDropped());
    for (TSlide* slide : {&first, &second}) {
      for (int i = 0; i < slide->Count(); ++i) {
        const auto* image = dynamic_cast<const TLayerImage*>(slide->GetItems(i));
        if (image == nullptr || image == layer) continue;
        EXPECT_TRUE(image->geometryDropped()) << "layer " << i;
      }
    }
    // The text of a 3D text layer keeps its own mesh.
    if (const auto* image = dynamic_cast<const TLayerImage*>(layer);
        image != nullptr && kind.kind != std::string("3D text")) {
      EXPECT_TRUE(image->geometryDropped());
    }
    // A photo's shadow template is its rounded outline, made again with it.
    if (kind.kind == std::string("photo")) {
      EXPECT_TRUE(layer->mGeomShadow.beginVertices.empty());
    }

    // Seeking back: the slide alone, then the pair, as they were (each
    // after the frame it followed the first time: the first frame at a new
    // time may differ from the next in a few pixels).
    EXPECT_EQ(differing(frameAt(1), alone), 0);
    EXPECT_EQ(differing(frameAt(2.5), pair), 0);
  }
}

// Thirty photo slides: played forward, sought backward, and one far from
// the play position opened in the editor's slot, each frame (as the show
// goes on drawing it) is the one drawn before, while the geometry
// containers hold only a few slides'.
TEST_F(DroppedGeometryGl, PlayingSeekingAndTheEditorDrawWhatTheyDrewBefore) {
  constexpr int kSlides = 30;
  for (int i = 0; i < kSlides; ++i) {
    TSlide& slide = addSlide(0xFF000000u + std::uint32_t(i) * 0x070503u);
    ASSERT_NE(addPhoto(slide, i % 7), nullptr);
  }
  show_->resize(0, 0, kWidth, kHeight, kWidth, kHeight);
  show_->updateSlideTime();

  const std::size_t placedAll = container(0).HeldVertices();

  // The editor opens slide 25 before anything was played.
  show_->SetSelectedSlide(25);
  const Frame edited = settledFrameAt(0, TSlideContainer::kEditorGpu);
  EXPECT_GT(covered(edited), 500);

  clock_.SetTime(1);
  std::vector<Frame> forward;
  for (int i = 0; i < kSlides; ++i) forward.push_back(settledFrameAt((i + 0.5) * kSlideLength));
  for (int i = 1; i < kSlides; ++i) EXPECT_GT(differing(forward[std::size_t(i)], forward[std::size_t(i - 1)]), 0) << i;
  EXPECT_LT(container(0).HeldVertices(), placedAll / 4) << "the passed slides' geometry is freed";

  for (int i = kSlides - 1; i >= 0; --i) {
    EXPECT_EQ(differing(settledFrameAt((i + 0.5) * kSlideLength), forward[std::size_t(i)]), 0) << "slide " << i;
  }
  // The play position is at slide 0; the editor opens slide 25 again.
  EXPECT_EQ(differing(settledFrameAt(0, TSlideContainer::kEditorGpu), edited), 0);
}

}  // namespace
}  // namespace zt::engine::dropped_geometry
