// The 3D text drawn on a real OpenGL context (Mesa's surfaceless EGL) through
// the scene's perspective camera, with real geometry containers: a lit
// extruded word turned so that its side walls show, its shadow plane, and a
// picture of the slide written into the build folder.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/scene/projection.h"
#include "engine/text3d/layer_text.h"
#include "gl_scene.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {
namespace {

constexpr int kWidth = 480, kHeight = 270;
const double kHalfHeight = 5 * std::tan(kSceneFieldOfView / 2 * std::numbers::pi / 180);
const double kHalfWidth = kHalfHeight * kWidth / kHeight;

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// How many pixels of two frames differ, and how many of the first are not
// background.
struct FrameDifference {
  int differing = 0;
  int drawn = 0;
};

FrameDifference compareFrames(const std::vector<Rgb>& a, const std::vector<Rgb>& b, const Rgb& background) {
  FrameDifference d;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    d.differing += !(a[i] == b[i]);
    d.drawn += !(a[i] == background);
  }
  return d;
}

// Pixel classes of the frames below (background dark blue).
bool isFront(const Rgb& c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool isSide(const Rgb& c) { return c.r < 200 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; }

TAABB2 screenBox() {
  TAABB2 b;
  b.expandBy(float(-kHalfWidth), float(-kHalfHeight));
  b.expandBy(float(kHalfWidth), float(kHalfHeight));
  return b;
}

class TextScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    testing::setUpSceneState(kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    slots_ = std::make_unique<testing::GpuSlotsOnContext>();
  }

  void TearDown() override {
    slots_.reset();
    context_.destroy();
  }

  // A red word with white sides, lit from the right front, raised above the
  // screen's middle and turned 30 degrees about the vertical axis so that
  // its right walls face the camera.
  static void setUpWord(TLayerText& layer, const char* text, double shadowOpacity) {
    layer.fText = text;
    layer.fHigh = 150;
    layer.fUseLighting = true;
    layer.resize(0, 0, kWidth, kHeight, kWidth, kHeight);
    TKeyFrame& k = *layer.mKeyFrames.GetItems(0);
    k.KeyFrameValue[KeyFrameValueColorX] = 1;
    k.KeyFrameValue[KeyFrameValueColorY] = 0;
    k.KeyFrameValue[KeyFrameValueColorZ] = 0;
    for (auto id : {KeyFrameValueColorZX, KeyFrameValueColorZY, KeyFrameValueColorZZ}) k.KeyFrameValue[id] = 1;
    k.KeyFrameValue[KeyFrameValueLightDirPhi] = -30;
    k.KeyFrameValue[KeyFrameValueLightDirTheta] = 0;
    k.KeyFrameValue[KeyFrameValueAngleOXZ] = 30;
    k.KeyFrameValue[KeyFrameValueTranslateY] = -1.6;
    k.KeyFrameValue[KeyFrameValueShadowColorX] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorY] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorZ] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorW] = shadowOpacity;
    layer.fScaleX = float(2 * kHalfWidth);
    layer.fScaleY = float(2 * kHalfHeight);
    layer.createGeometry(true);
  }

  // One frame as the slide draws it; the pixels with rows from the top.
  static std::vector<Rgb> drawFrame(TLayerText& layer) {
    layer.update(0, 0, 5);
    layer.updateGeometry(0, screenBox());
    glClearColor(0, 0, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    layer.renderShadow(0);
    layer.render(0);
    return readFrame();
  }

  // The pixels drawn so far, with rows from the top.
  static std::vector<Rgb> readFrame() {
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<std::uint8_t> raw(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Rgb> rows(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = &raw[(std::size_t(kHeight - 1 - y) * kWidth + x) * 4];
        rows[std::size_t(y) * kWidth + x] = {p[0], p[1], p[2]};
      }
    }
    return rows;
  }

  // Builds the layer with the GPU slots' containers out of the table, so
  // that it keeps its meshes as built (nothing is made drawable).
  template <class Build>
  static void buildKeepingMeshes(Build&& build) {
    std::array<TGeometryContainer*, kGpuSlotCount> saved{};
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) saved[slot] = GeometryContainers[slot].exchange(nullptr);
    build();
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) GeometryContainers[slot].store(saved[slot]);
  }

  // The window row of world y at the layers' depth.
  static int rowOf(double y) { return int((y / kHalfHeight + 1) * kHeight / 2); }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  std::unique_ptr<testing::GpuSlotsOnContext> slots_;
};

TEST_F(TextScene, LitWordShowsBrightFrontDarkerSidesAndAShadowBelow) {
  TLayerText plain;
  setUpWord(plain, "Привет", 0.0);
  const std::vector<Rgb> noShadow = drawFrame(plain);
  int front = 0, side = 0, frontMax = 0, sideMax = 0;
  for (const Rgb& c : noShadow) {
    if (isFront(c)) {
      ++front;
      frontMax = std::max(frontMax, c.r);
    } else if (isSide(c)) {
      ++side;
      sideMax = std::max(sideMax, c.r);
    }
  }
  EXPECT_GT(front, 3000) << "the red front face";
  EXPECT_GT(side, 150) << "the turned word shows its side walls";
  // The front gets cos 30 of the light (221), the right walls sin 30 (128).
  EXPECT_NEAR(frontMax, 221, 6);
  EXPECT_NEAR(sideMax, 128, 12);

  // The shadow plane lies farther back, so the perspective draws it nearer
  // the middle of the screen: below a word raised above the middle. Without
  // the shadow that band shows (nearly) only background; the walls' lower
  // edges may darken a few pixels.
  TLayerText shadowed;
  setUpWord(shadowed, "Привет", 1.0);
  const std::vector<Rgb> frame = drawFrame(shadowed);
  int shadowDark = 0, plainDark = 0;
  for (int y = rowOf(-0.95); y < rowOf(-0.8); ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = std::size_t(y) * kWidth + x;
      const auto dark = [](const Rgb& c) { return c.r < 10 && c.g < 10 && c.b < 60; };
      if (dark(frame[i])) ++shadowDark;
      if (dark(noShadow[i])) ++plainDark;
    }
  }
  EXPECT_GT(shadowDark, plainDark + 200);
}

TEST_F(TextScene, WritesThePictureOfASlideWithTheExtrudedWord) {
  TLayerText layer;
  setUpWord(layer, "Привет", 0.8);
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateY] = 0;
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOXZ] = 20;
  const std::vector<Rgb> frame = drawFrame(layer);
  raster::Bitmap32 picture(kWidth, kHeight);
  int red = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb& c = frame[std::size_t(y) * kWidth + x];
      picture.bits()[std::size_t(y) * kWidth + x] =
          0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b);
      if (isFront(c)) ++red;
    }
  }
  EXPECT_GT(red, 3000);
  EXPECT_TRUE(imaging::saveImage(picture, (std::filesystem::path(ZT_BUILD_DIR) / "text3d_slide.png").string()).ok());
}

TEST_F(TextScene, ShadowTextureIsMadeOnlyWhileTheShadowHasOpacity) {
  TLayerText layer;
  setUpWord(layer, "Привет", 0.0);
  drawFrame(layer);
  EXPECT_FALSE(layer.fShadow->isValid()) << "ShadowColorW 0 makes no shadow texture";
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE) << "the depth test is given back";

  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueShadowColorW] = 0.5;
  drawFrame(layer);
  ASSERT_TRUE(layer.fShadow->isValid());
  EXPECT_EQ(layer.fShadowWidth, 256);
  EXPECT_EQ(layer.fShadowHeight, 256);
}

TEST_F(TextScene, VisibleSideFollowsTheTurnOfTheText) {
  TLayerText layer;
  setUpWord(layer, "Привет", 0.0);
  const struct {
    double angle;
    int side;
  } cases[] = {{0, kVisibleSideFront}, {30, kVisibleSideFront}, {-60, kVisibleSideFront},
               {180, kVisibleSideBack}, {150, kVisibleSideBack}, {-120, kVisibleSideBack}};
  for (const auto& c : cases) {
    layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOXZ] = c.angle;
    layer.update(0, 0, 5);
    layer.beforeRender();
    EXPECT_EQ(layer.findVisibleSide(), c.side) << c.angle;
    layer.afterRender();
  }
  EXPECT_EQ(layer.mViewport, (std::array<int, 4>{0, 0, kWidth, kHeight}));
}

// What a text's look takes from a case: its words, a form bending it, the
// band's Border, its opacity and the words it had before an edit (none: no
// edit).
struct TextLook {
  const char* what;
  const char* text;
  TLayerTextForm form;
  double formValue2;
  double border;
  double alpha;
  const char* before;
};

constexpr TextLook kPlain{"plain", "Привет", TLayerTextFormSimple, 0.2, 1, 1, nullptr};
constexpr TextLook kWave{"bent by a wave", "Привет", TLayerTextFormSin, 0.3, 1, 1, nullptr};
constexpr TextLook kBand{"with a band", "Привет", TLayerTextFormSimple, 0.2, 3, 1, nullptr};
constexpr TextLook kLooks[] = {
    kPlain,
    kWave,
    {"bent by a bulge", "Привет", TLayerTextFormVipukl, 0.4, 1, 1, nullptr},
    kBand,
    {"translucent, with a band", "Привет", TLayerTextFormSimple, 0.2, 2, 0.6, nullptr},
    {"after an edit of its text", "Мир 3D", TLayerTextFormSimple, 0.2, 1, 1, "Привет"},
};

void applyLook(TLayerText& layer, const TextLook& look) {
  layer.fForm = look.form;
  TKeyFrame& k = *layer.mKeyFrames.GetItems(0);
  k.KeyFrameValue[KeyFrameValueFormValue1] = 6;
  k.KeyFrameValue[KeyFrameValueFormValue2] = look.formValue2;
  k.KeyFrameValue[KeyFrameValueBorder] = look.border;
  k.KeyFrameValue[KeyFrameValueAlpha] = look.alpha;
  k.KeyFrameValue[KeyFrameValueConturColorX] = 0;
  k.KeyFrameValue[KeyFrameValueConturColorY] = 1;
  k.KeyFrameValue[KeyFrameValueConturColorZ] = 0;
}

// The drawn mesh holds each part once, in a compact form, and draws it from
// there: every part draws the very pixels its built mesh draws through the
// geometry container's GPU buffers.
TEST_F(TextScene, DrawnMeshDrawsEachPartAsTheGeometryContainerDrawsItsBuiltMesh) {
  const Rgb background{0, 0, 102};
  for (const TextLook& look : kLooks) {
    SCOPED_TRACE(look.what);
    TLayerText drawn;
    applyLook(drawn, look);
    setUpWord(drawn, look.before != nullptr ? look.before : look.text, 0.0);
    if (look.before != nullptr) {
      drawn.fText = look.text;
      drawn.createGeometry(false);
    }
    ASSERT_TRUE(drawn.meshesDropped());
    TLayerText built;
    buildKeepingMeshes([&] {
      applyLook(built, look);
      setUpWord(built, look.text, 0.0);
    });
    ASSERT_FALSE(built.meshesDropped());

    const std::pair<TTextPart, const TGeometry*> parts[] = {
        {TTextPart::Faces, &built.geom},        {TTextPart::FaceOutline, &built.geomAlias},
        {TTextPart::Walls, &built.mGeomZ},      {TTextPart::WallOutline, &built.mGeomZAlias},
        {TTextPart::Band, &built.mGeomBorder},  {TTextPart::BandOutline, &built.mGeomBorderAlias}};
    const GLenum modes[] = {GL_TRIANGLES, GL_LINES, GL_TRIANGLES, GL_LINES, GL_TRIANGLES, GL_LINES};
    TGeometryContainer reference;
    reference.Init();
    for (std::size_t p = 0; p < std::size(parts); ++p) {
      const TTextPart part = parts[p].first;
      const TGeometry* const mesh = parts[p].second;
      SCOPED_TRACE(int(part));
      const bool band = part == TTextPart::Band || part == TTextPart::BandOutline;
      EXPECT_EQ(drawn.drawnMesh().empty(part), mesh->indices.empty());
      if (band) {
        EXPECT_EQ(mesh->indices.empty(), look.border == 1) << "a band only where Border draws one";
      }
      const auto frameOf = [&](const auto& draw) {
        glClearColor(0, 0, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawn.update(0, 0, 5);
        drawn.beforeRender();
        drawn.useColor();
        draw();
        drawn.afterRender();
        return readFrame();
      };
      const std::vector<Rgb> old = frameOf([&] { reference.Render(reference.Load(*mesh, modes[p], GL_DYNAMIC_DRAW)); });
      const std::vector<Rgb> now = frameOf([&] { drawn.drawnMesh().draw(part); });
      const FrameDifference d = compareFrames(old, now, background);
      EXPECT_EQ(d.differing, 0);
      if (!mesh->indices.empty()) {
        EXPECT_GT(d.drawn, 100) << "the part shows";
      }
    }
  }
}

// A change of a drawn layer's values builds its dropped meshes again: the
// frame after it is the one of a layer that kept its meshes all along.
TEST_F(TextScene, LayerWhoseMeshesWereDroppedDrawsAfterAChangeAsOneThatKeptThem) {
  const Rgb background{0, 0, 102};
  struct Change {
    const char* what;
    TextLook look;
    std::vector<std::pair<TKeyFrameValues, double>> values;  // one value a frame
  };
  const Change changes[] = {
      {"the colour", kWave, {{KeyFrameValueColorY, 0.5}}},
      {"the band's width", kWave, {{KeyFrameValueBorder, 3}}},
      {"a band, then the colour", kWave, {{KeyFrameValueBorder, 3}, {KeyFrameValueColorZ, 0.7}}},
      {"the band's width and back, then the colour",
       kBand,
       {{KeyFrameValueBorder, 2}, {KeyFrameValueBorder, 3}, {KeyFrameValueColorZ, 0.7}}},
      {"the wave's height", kWave, {{KeyFrameValueFormValue2, 0.45}}},
      {"the opacity", kPlain, {{KeyFrameValueAlpha, 0.6}}},
      {"the light", kWave, {{KeyFrameValueLightDirPhi, 20}}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TLayerText dropped;
    applyLook(dropped, change.look);
    setUpWord(dropped, change.look.text, 0.0);
    TLayerText kept;
    buildKeepingMeshes([&] {
      applyLook(kept, change.look);
      setUpWord(kept, change.look.text, 0.0);
    });
    drawFrame(dropped);
    ASSERT_TRUE(dropped.meshesDropped());
    ASSERT_FALSE(kept.meshesDropped());
    for (const auto& [id, value] : change.values) {
      for (TLayerText* layer : {&dropped, &kept}) layer->mKeyFrames.GetItems(0)->KeyFrameValue[id] = value;
      const std::vector<Rgb> keptFrame = drawFrame(kept);
      const std::vector<Rgb> droppedFrame = drawFrame(dropped);
      EXPECT_TRUE(kept.meshesDropped()) << "once drawable, the kept meshes are dropped as well";
      const FrameDifference d = compareFrames(keptFrame, droppedFrame, background);
      EXPECT_EQ(d.differing, 0);
      EXPECT_GT(d.drawn, 3000);
    }
  }
}

// An edit of the text of a layer whose meshes were dropped draws the new
// words as a layer made with them does.
TEST_F(TextScene, DroppedLayerDrawsItsEditedTextAsANewLayerOfThatText) {
  const Rgb background{0, 0, 102};
  TLayerText edited;
  setUpWord(edited, "Привет", 0.0);
  const std::vector<Rgb> before = drawFrame(edited);
  ASSERT_TRUE(edited.meshesDropped());
  edited.fText = "Мир";
  edited.createGeometry(false);
  const std::vector<Rgb> after = drawFrame(edited);
  TLayerText fresh;
  setUpWord(fresh, "Мир", 0.0);
  const std::vector<Rgb> expected = drawFrame(fresh);
  EXPECT_EQ(compareFrames(expected, after, background).differing, 0);
  EXPECT_GT(compareFrames(before, after, background).differing, 1000) << "the words changed";
}

}  // namespace
}  // namespace zt::engine
