// The slide and its editing handles on a real OpenGL context: Mesa's
// surfaceless EGL with a 320 × 180 pbuffer and the scene camera, made on the
// test's own thread.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "engine/pictures/texture_container_group.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "scene_fixtures.h"
#include "support/gl_pixels.h"

namespace zt::engine {
namespace {

using testing::RecordingLayer;

constexpr int kWidth = 320, kHeight = 180;

// Colours without alpha: alpha is not compared.
using Rgb = zt::testing::Rgba;

// A pixel by row from the top.
Rgb pixelAtRow(int x, int row) { return zt::testing::readPixelAtRow(x, row, kHeight); }

void expectColour(const Rgb& got, const Rgb& want, const std::string& where) {
  zt::testing::expectColourNear(got, want, zt::testing::kColourFiltered, where);
}

// A layer that draws a flat quad over its placed box in immediate mode and
// notes the model-view stack depth at which it was drawn.
class QuadLayer : public RecordingLayer {
 public:
  QuadLayer(std::string aName, float halfWidth, float halfHeight, Rgb aColour, std::vector<std::string>* aLog)
      : RecordingLayer(std::move(aName), halfWidth, halfHeight, aLog), colour(aColour) {}

  void render(int aGpuNum) override {
    RecordingLayer::render(aGpuNum);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    depths.push_back(depth);
    const double x = GetKeyFrameValue(KeyFrameValueTranslateX) + fTranslateX;
    const double y = GetKeyFrameValue(KeyFrameValueTranslateY);
    const double z = this->z + GetKeyFrameValue(KeyFrameValueTranslateZ);
    glDisable(GL_TEXTURE_2D);
    glColor4f(colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, 1.f);
    glBegin(GL_QUADS);
    glVertex3d(x + aabb.min.x, y + aabb.min.y, z);
    glVertex3d(x + aabb.max.x, y + aabb.min.y, z);
    glVertex3d(x + aabb.max.x, y + aabb.max.y, z);
    glVertex3d(x + aabb.min.x, y + aabb.max.y, z);
    glEnd();
  }

  Rgb colour;
  std::vector<int> depths;
};

class SlideGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    glViewport(0, 0, kWidth, kHeight);
    view_.viewport = {0, 0, kWidth, kHeight};
    view_.projection = SceneProjectionMatrix(double(kWidth) / kHeight);
    view_.modelView = SceneViewMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(view_.projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view_.modelView.data());
    glDisable(GL_DEPTH_TEST);
    clear();

    // The world box: the plane z = -5 as the viewport shows it.
    TPoint3d centre, topLeft, bottomRight;
    ASSERT_TRUE(ProjectPoint({0, 0, -5}, view_.modelView, view_.projection, view_.viewport, centre));
    ASSERT_TRUE(UnProjectPoint({0, double(kHeight), centre.z}, view_.modelView, view_.projection,
                               view_.viewport, topLeft));
    ASSERT_TRUE(UnProjectPoint({double(kWidth), 0, centre.z}, view_.modelView, view_.projection,
                               view_.viewport, bottomRight));
    screen_.clear();
    screen_.expandBy(float(topLeft.x), float(topLeft.y));
    screen_.expandBy(float(bottomRight.x), float(bottomRight.y));
    whole_.clear();
    whole_.expandBy(0, 0);
    whole_.expandBy(1, 1);
    slide_.resize(0, 0, kWidth, kHeight, kWidth, kHeight);
  }
  void TearDown() override { context_.destroy(); }

  static void clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  QuadLayer* add(std::string name, float halfWidth, float halfHeight, Rgb colour,
                 int level = kRenderLevelNormal, double x = 0, double y = 0, double translateZ = 0) {
    auto layer = std::make_unique<QuadLayer>(std::move(name), halfWidth, halfHeight, colour, &log_);
    layer->renderLevel = level;
    layer->set(KeyFrameValueTranslateX, x);
    layer->set(KeyFrameValueTranslateY, y);
    layer->set(KeyFrameValueTranslateZ, translateZ);
    QuadLayer* raw = layer.get();
    slide_.Add(std::move(layer));
    return raw;
  }

  void render(int gpu, bool clipPlanes = false) {
    log_.clear();
    slide_.render(clipPlanes, gpu, 0, 0, 5, screen_, whole_);
    glFinish();
  }

  // Window column and row of a point of the plane z = -5.
  std::array<int, 2> onScreen(double x, double y) const {
    TPoint3d w;
    EXPECT_TRUE(ProjectPoint({x, y, -5}, view_.modelView, view_.projection, view_.viewport, w));
    return {int(w.x), int(kHeight - w.y - 1)};
  }

  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
  TViewState view_;
  TAABB2 screen_, whole_;
  TSlide slide_;
  std::vector<std::string> log_;
};

TEST_F(SlideGl, WorldBoxOfThe16To9Viewport) {
  EXPECT_NEAR(screen_.min.x, -4.145, 0.002);
  EXPECT_NEAR(screen_.min.y, -2.332, 0.002);
  EXPECT_NEAR(screen_.max.x, 4.145, 0.002);
  EXPECT_NEAR(screen_.max.y, 2.332, 0.002);
}

TEST_F(SlideGl, DrawOrderAndMatrixStackPerSlot) {
  QuadLayer* photo = add("image", 1, 1, {255, 0, 0});
  add("ramka", 5, 5, {0, 0, 255}, kRenderLevelRamka);
  QuadLayer* camera = add("camera", 0, 0, {0, 0, 0}, kRenderLevelBackground, 0, 0, -1);
  camera->camera = true;
  QuadLayer* background = add("background", 5, 3, {0, 0, 80}, kRenderLevelBackground, 0, 0, 1);
  add("text", 0.5, 0.5, {0, 255, 0}, kRenderLevelNormal, 2, 0, -1);

  // Slot 0: inside the frame placement (one push), the camera's push holds for
  // every later layer; the frame layer is never drawn.
  render(0);
  EXPECT_EQ(log_, (std::vector<std::string>{"background:render:0", "camera:render:0", "image:shadow:0",
                                            "image:render:0", "text:shadow:0", "text:render:0"}));
  EXPECT_EQ(background->depths.back(), 2);
  EXPECT_EQ(camera->depths.back(), 3);
  EXPECT_EQ(photo->depths.back(), 3);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);

  // Slot 1: no frame placement and no camera, then the handles.
  render(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"background:render:1", "image:shadow:1", "image:render:1",
                                            "text:shadow:1", "text:render:1"}));
  EXPECT_EQ(background->depths.back(), 1);
  EXPECT_EQ(photo->depths.back(), 1);

  // The editor in camera mode draws through the camera.
  slide_.UseCamera = true;
  render(1);
  EXPECT_EQ(log_.at(1), "camera:render:1");
  EXPECT_EQ(photo->depths.back(), 2);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SlideGl, SlotZeroWaitsForEveryPictureAndTheEditorDoesNot) {
  add("background", 5, 3, {0, 0, 80}, kRenderLevelBackground);
  QuadLayer* photo = add("image", 1, 1, {255, 0, 0});
  photo->loaded = false;
  const auto [cx, cy] = onScreen(0, 0);

  render(0);
  EXPECT_TRUE(log_.empty());
  expectColour(pixelAtRow(cx, cy), {0, 0, 0}, "slot 0, a picture missing");

  render(1);
  EXPECT_EQ(log_.size(), 3u);
  expectColour(pixelAtRow(cx, cy), {255, 0, 0}, "slot 1 draws anyway");

  photo->loaded = true;
  clear();
  render(0);
  expectColour(pixelAtRow(cx, cy), {255, 0, 0}, "slot 0 once loaded");
  const auto [bx, by] = onScreen(3, 2);
  expectColour(pixelAtRow(bx, by), {0, 0, 80}, "background around it");
}

TEST_F(SlideGl, HandlesAreDrawnWhereTheyAreHit) {
  QuadLayer* photo = add("image", 0.5, 1, {60, 60, 60});  // taller than wide
  slide_.setSelected(0);
  render(1);
  const int minY = slide_.mSelected.mMinY.load();
  const int cx = (slide_.mSelected.mMinX.load() + slide_.mSelected.mMaxX.load()) / 2;
  const int knobRow = int(minY - 0.1 * kHeight);
  expectColour(pixelAtRow(cx, knobRow), {255, 255, 0}, "the knob");
  EXPECT_EQ(slide_.mSelected.hitTest(cx, knobRow, true), kHandleRotate);
  const auto [mx, my] = onScreen(0, 0);
  expectColour(pixelAtRow(mx, my), {60, 60, 60}, "the layer inside the frame");

  // Turned a quarter: the knob is drawn, and found, to the right.
  photo->set(KeyFrameValueAngleOXY, 90);
  clear();
  render(1);
  const int cy = (slide_.mSelected.mMinY.load() + slide_.mSelected.mMaxY.load()) / 2;
  const int reach = cy - knobRow;
  expectColour(pixelAtRow(cx + reach, cy), {255, 255, 0}, "the turned knob");
  EXPECT_EQ(slide_.mSelected.hitTest(cx + reach, cy, true), kHandleRotate);
  expectColour(pixelAtRow(cx, knobRow), {0, 0, 0}, "nothing left above");

  // In camera mode nothing is drawn over the scene.
  slide_.UseCamera = true;
  clear();
  render(1);
  expectColour(pixelAtRow(cx + reach, cy), {0, 0, 0}, "camera mode");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Real picture and background layers: both slots' geometry containers and
// texture managers on this context; pictures are decoded on this thread.
class SlideGlScene : public SlideGl {
 protected:
  void SetUp() override {
    SlideGl::SetUp();
    if (HasFatalFailure()) return;
    for (int slot = 0; slot < kGpuSlotCount; ++slot) {
      containers_[slot] = std::make_unique<TGeometryContainer>();
      containers_[slot]->Init();
      GeometryContainers[std::size_t(slot)] = containers_[slot].get();
    }
    CreateTextureManagers();
    for (auto& manager : TEXTURES) manager->Init(false);
    // The client arrays the render thread enables for every frame.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    GLExtensions()->glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLExtensions()->glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  void TearDown() override {
    slide_.Clear();
    for (auto& manager : TEXTURES) {
      if (manager) manager->releaseAllThisThread();
    }
    FreeTextureManagers();
    for (auto& entry : GeometryContainers) entry = nullptr;
    for (auto& container : containers_) container.reset();
    SlideGl::TearDown();
  }

  // An untextured picture layer of size 2·halfWidth × 2·halfHeight in the
  // layer's own colour, centred at (x, y).
  TLayerImage* addPlain(TVector3 colour, double halfWidth, double halfHeight, double x, double y,
                        double translateZ = 0) {
    auto layer = std::make_unique<TLayerImage>();
    layer->mWidth = layer->mWidth2 = 100;
    layer->mHeight = layer->mHeight2 = 100;
    layer->setColor(colour);
    layer->createGeometry(true);
    // The quad's half extents are 0.7071 for a square picture.
    const double half = layer->aabb.max.x;
    TKeyFrameValueArray& v = layer->mKeyFrames.GetItems(0)->KeyFrameValue;
    v[KeyFrameValueScaleX] = halfWidth / half;
    v[KeyFrameValueScaleY] = halfHeight / half;
    v[KeyFrameValueTranslateX] = x;
    v[KeyFrameValueTranslateY] = y;
    v[KeyFrameValueTranslateZ] = translateZ;
    layer->update(0, 0, 5);
    TLayerImage* raw = layer.get();
    slide_.Add(std::move(layer));
    return raw;
  }

  // Renders slot 0 until every picture is resident (decoding the requests
  // on this thread), then once more.
  bool renderUntilLoaded() {
    for (int i = 0; i < 20; ++i) {
      if (slide_.wasLoad(0, 0)) {
        clear();
        render(0);
        return true;
      }
      TEXTURES[0]->readImageThread();
    }
    return false;
  }

  std::unique_ptr<TGeometryContainer> containers_[kGpuSlotCount];
};

TEST_F(SlideGlScene, PhotoOverTheBackgroundShowsThePhotoAtItsCentre) {
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_NE(tmp, nullptr);
  const std::string path = std::string(tmp) + "/photo.png";
  ASSERT_TRUE(imaging::saveImage(raster::Bitmap32(64, 48, raster::color32(220, 30, 40)), path).ok());

  auto background = std::make_unique<TLayerBackground>();
  background->setColor({0, 0, 1});
  background->createGeometry(true);
  slide_.Add(std::move(background));
  auto photo = std::make_unique<TLayerImage>();
  ASSERT_TRUE(photo->loadImage(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE));
  photo->createGeometry(true);
  slide_.Add(std::move(photo));
  slide_.AddRef(0);

  // Nothing of the slide until the photo is resident.
  render(0);
  ASSERT_FALSE(slide_.wasLoad(0, 0));
  const auto [cx, cy] = onScreen(0, 0);
  expectColour(pixelAtRow(cx, cy), {0, 0, 0}, "before the photo is loaded");

  ASSERT_TRUE(renderUntilLoaded());
  expectColour(pixelAtRow(cx, cy), {220, 30, 40}, "the photo's centre");
  const auto [bx, by] = onScreen(screen_.min.x + 0.2, screen_.min.y + 0.2);
  expectColour(pixelAtRow(bx, by), {0, 0, 255}, "the background beside it");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  slide_.Release(0);
}

TEST_F(SlideGlScene, ClipPlanesHoldAMovingSlideInsideItsBox) {
  // A layer just beyond the right edge of the world box, in a slide drawn half
  // a box to the left, as the moving transitions draw it: the layer then lies
  // inside the viewport, but outside its own slide.
  const double halfWidth = screen_.max.x;
  addPlain({1, 0, 0}, 0.5, 0.5, halfWidth + 1.0, 0);
  addPlain({0, 1, 0}, 0.5, 0.5, halfWidth - 1.0, 0);
  const auto [outsideX, outsideY] = onScreen(1.0, 0);  // where the shifted outside layer lands
  const auto [insideX, insideY] = onScreen(-1.0, 0);

  for (const bool clipPlanes : {false, true}) {
    clear();
    glPushMatrix();
    glTranslated(-halfWidth, 0, 0);
    render(0, clipPlanes);
    glPopMatrix();
    const std::string where = clipPlanes ? "with clip planes" : "without clip planes";
    expectColour(pixelAtRow(outsideX, outsideY), clipPlanes ? Rgb{0, 0, 0} : Rgb{255, 0, 0}, where);
    expectColour(pixelAtRow(insideX, insideY), {0, 255, 0}, where);
  }
  EXPECT_EQ(slide_.mClipPlanes2[3], screen_.max.x);
  EXPECT_EQ(slide_.mClipPlanes3[3], -screen_.min.x);
  EXPECT_EQ(glIsEnabled(GL_CLIP_PLANE0), GL_FALSE);  // switched off again

  // The editor never clips.
  clear();
  glPushMatrix();
  glTranslated(-halfWidth, 0, 0);
  render(1, true);
  glPopMatrix();
  expectColour(pixelAtRow(outsideX, outsideY), {255, 0, 0}, "slot 1");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SlideGlScene, PressInTheEditorPicksTheLayerUnderIt) {
  auto background = std::make_unique<TLayerBackground>();
  background->createGeometry(true);
  slide_.Add(std::move(background));
  TLayer* left = addPlain({1, 0, 0}, 1, 1, -2, 0);
  TLayer* right = addPlain({0, 1, 0}, 1, 1, 2, 0);
  TLayer* nearRight = addPlain({0, 0, 1}, 0.5, 0.5, 2.5, 0, -0.5);
  render(1);

  struct Case {
    double x, y;
    TLayer* expected;
  };
  const Case cases[] = {{-2, 0, left}, {1.5, 0.5, right}, {2.5, 0, nearRight}, {-2, 0.9, left}};
  for (const Case& c : cases) {
    const auto [px, py] = onScreen(c.x, c.y);
    slide_.handleButtonLeft(px, py, true);
    slide_.handleButtonLeft(px, py, false);
    render(1);
    EXPECT_EQ(slide_.mSelected.getLayer(), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(slide_.GetCurrentLayer(), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(slide_.mUpdateSelected.load(), 0);
  }
  // Only the background there: the handles lose their layer.
  const auto [bx, by] = onScreen(0, 2);
  slide_.handleButtonLeft(bx, by, true);
  render(1);
  EXPECT_EQ(slide_.mSelected.getLayer(), nullptr);
}

}  // namespace
}  // namespace zt::engine
