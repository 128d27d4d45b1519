// The concrete layer kinds on recording texture managers: their defaults,
// how UpdateTexture turns a description into a colour or a registered
// picture, copying, and the kind questions the documents ask.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/show_lock_state.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/layer_ramka.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_camera.h"
#include "kinds_world.h"
#include "picture_fixtures.h"

namespace zt::engine {
namespace {

using testing::KindsWorld;

TEST(OrvLayers, NewKindsAndTheirDescriptions) {
  struct Case {
    std::function<std::unique_ptr<TLayer>()> make;
    const char* className;
    const char* role;
    int level;
    bool keepsProportion;
    TBackgroundType type;
    TColor colour, gradient1, gradient2;
    int textureSize;
  };
  const Case cases[] = {
      {[] { return std::make_unique<TOrvLayerBackground>(); }, "TOrvLayerBackground", "background", -1, false,
       btColor, 0xFFFFFF, 0, 0xFFFFFF, 20},
      {[] { return std::make_unique<TOrvLayerRectangle>(); }, "TOrvLayerRectangle", "rectangle", 100000, false,
       btColor, 0xAAFAFF, 0xAAFAFF, 0xFFFAAA, 10},
      {[] { return std::make_unique<TOrvLayerTriangle>(); }, "TOrvLayerTriangle", "triangle", 100000, false,
       btColor, 0xAAFAFF, 0xAAFAFF, 0xFFFAAA, 10},
      {[] { return std::make_unique<TOrvLayerEllipse>(); }, "TOrvLayerEllipse", "ellipse", 100000, false,
       btColor, 0xAAFAFF, 0xAAFAFF, 0xFFFAAA, 10},
      {[] { return std::make_unique<TOrvLayerStar>(); }, "TOrvLayerStar", "star", 100000, false, btColor,
       0xAAFAFF, 0xAAFAFF, 0xFFFAAA, 10},
      {[] { return std::make_unique<TOrvLayerShape>(); }, "TOrvLayerShape", "image", 100000, false, btColor,
       0xAAFAFF, 0xAAFAFF, 0xFFFAAA, 10},
      {[] { return std::make_unique<TOrvLayer3DText>(); }, "TOrvLayer3DText", "text", 100000, true, btGradient,
       0x00E0FF, 0x0067FF, 0x00E0FF, 8},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TLayer> layer = c.make();
    EXPECT_EQ(LayerClassName(*layer), c.className);
    EXPECT_EQ(layer->name, c.role) << c.className;
    EXPECT_EQ(layer->renderLevel, c.level) << c.className;
    EXPECT_EQ(layer->mSaveProportion, c.keepsProportion) << c.className;
    const TBackgroundData* data = LayerBackgroundData(layer.get());
    ASSERT_NE(data, nullptr) << c.className;
    EXPECT_EQ(data->BackgroundType, c.type) << c.className;
    EXPECT_EQ(data->SingleColor, c.colour) << c.className;
    EXPECT_EQ(data->GradientColor1, c.gradient1) << c.className;
    EXPECT_EQ(data->GradientColor2, c.gradient2) << c.className;
    EXPECT_EQ(data->TextureSize, c.textureSize) << c.className;
    EXPECT_EQ(data->GradientType, kDefaultBackgroundGradientType) << c.className;
    EXPECT_TRUE(data->MaskFile.empty()) << c.className;
    EXPECT_EQ(LayerTextData(layer.get()), nullptr) << c.className;
    EXPECT_EQ(LayerClassName(*layer->Allocate()), c.className);
  }

  const TOrvLayerText text;
  EXPECT_EQ(LayerClassName(text), "TOrvLayerText");
  EXPECT_FALSE(text.FirstCreateGeometry);
  EXPECT_FALSE(text.mSaveProportion);
  EXPECT_EQ(text.TextData.Text(), "New Text");
  EXPECT_EQ(text.name, "image");
  const TOrvLayerClipart clipart;
  EXPECT_EQ(LayerClassName(clipart), "TOrvLayerClipart");
  EXPECT_EQ(LayerClassName(*clipart.Allocate()), "TOrvLayerClipart");
  EXPECT_TRUE(clipart.mSaveProportion);
  EXPECT_EQ(LayerClassName(TLayerImage()), "TLayerImage");
  EXPECT_EQ(LayerClassName(TLayerCamera()), "TLayerCamera");
  EXPECT_EQ(LayerClassName(TLayerRamka()), "TLayerRamka");
}

TEST(OrvLayers, NewBackgroundIsWhiteAndShowsNoTexture) {
  KindsWorld world;
  TOrvLayerBackground layer;
  layer.setColor({0.2f, 0.3f, 0.4f});
  layer.UpdateTexture(&world.show);
  EXPECT_EQ(layer.mColor, (TVector3{1, 1, 1}));
  EXPECT_FALSE(IsValidID(layer.mTextureId));
  EXPECT_FALSE(layer.FirstCreateGeometry);
  EXPECT_EQ(world.hook->measures.load(), 0);
  // Its quad waits for the first refresh, as every background's does.
  EXPECT_FALSE(layer.mWasCreate);
  EXPECT_EQ(layer.geom.sizeOfVertices(), 12u);
}

TEST(OrvLayers, ShapeFromGradientToColourReleasesItsPictureOnBothSlots) {
  KindsWorld world;
  TOrvLayerRectangle layer;
  layer.BackgroundData.BackgroundType = btGradient;
  layer.UpdateTexture(&world.show);
  const TID gradient = layer.mTextureId;
  ASSERT_TRUE(IsValidID(gradient));
  EXPECT_EQ(world.managers[0]->getPath(gradient), layer.BackgroundData.SaveToString());
  EXPECT_EQ(world.managers[1]->getPath(gradient), layer.BackgroundData.SaveToString());
  EXPECT_EQ(layer.mColor, (TVector3{1, 1, 1}));
  EXPECT_EQ(layer.mWidth, 16u);  // the painter's measure
  EXPECT_TRUE(layer.mWasCreate);
  // Shown on both slots.
  layer.AddRef(0);
  layer.AddRef(1);
  ASSERT_TRUE(world.loadFully(gradient, 0));
  ASSERT_TRUE(world.loadFully(gradient, 1));

  layer.BackgroundData.BackgroundType = btColor;
  layer.BackgroundData.SingleColor = 0x0080FF;  // red in the low byte
  layer.UpdateTexture(&world.show);
  EXPECT_FALSE(IsValidID(layer.mTextureId));
  EXPECT_FLOAT_EQ(layer.mColor.x, 1);
  EXPECT_FLOAT_EQ(layer.mColor.y, 128 / 255.0f);
  EXPECT_FLOAT_EQ(layer.mColor.z, 0);
  // The last references went: the texture of each slot is free for reuse.
  EXPECT_FALSE(world.managers[0]->wasLoad(gradient));
  EXPECT_FALSE(world.managers[1]->wasLoad(gradient));

  // A type the description does not know changes neither colour nor
  // picture.
  layer.BackgroundData.BackgroundType = TBackgroundType(9);
  layer.setColor({0, 0, 1});
  layer.UpdateTexture(&world.show);
  EXPECT_EQ(layer.mColor, (TVector3{0, 0, 1}));
  EXPECT_FALSE(IsValidID(layer.mTextureId));
}

TEST(OrvLayers, MaskedShapeAlwaysGetsTheGeneratedPictureAndKeepsItsColour) {
  KindsWorld world(true);
  const std::string mask = testing::png24("mask.png", testing::filled(32, 32, 0xFFFFFFFFu));
  TOrvLayerShape layer;
  layer.BackgroundData.MaskFile = mask;
  layer.setColor({0.5f, 0.25f, 0});
  layer.UpdateTexture(&world.show);
  ASSERT_TRUE(IsValidID(layer.mTextureId));
  EXPECT_EQ(layer.mWidth, 1024u);
  EXPECT_EQ(layer.mHeight, 768u);
  EXPECT_EQ(layer.mColor, (TVector3{0.5f, 0.25f, 0}));
  EXPECT_EQ(world.managers[0]->getPath(layer.mTextureId), layer.BackgroundData.SaveToString());
}

TEST(OrvLayers, TextRegistersItsDescription) {
  KindsWorld world;
  TOrvLayerText layer;
  layer.TextData.SetText("Привет");
  layer.UpdateTexture(&world.show);
  ASSERT_TRUE(IsValidID(layer.mTextureId));
  const std::string path = world.managers[0]->getPath(layer.mTextureId);
  EXPECT_EQ(path.rfind("**ot**?xml", 0), 0u);
  EXPECT_EQ(path, layer.TextData.SaveToString());
  EXPECT_TRUE(layer.mWasCreate);
  EXPECT_TRUE(UpdateLayerTexture(&layer, &world.show));
}

TEST(OrvLayers, ThreeDTextFillGoesIntoEveryKeyFrame) {
  KindsWorld world;
  TOrvLayer3DText layer;
  EXPECT_TRUE(layer.FirstCreateGeometry);
  for (double time : {0.5, 1.0}) {
    auto frame = std::make_unique<TKeyFrame>();
    frame->time = time;
    layer.mKeyFrames.Add(std::move(frame));
  }
  ASSERT_EQ(layer.mKeyFrames.Count(), 3);

  layer.BackgroundData.BackgroundType = btColor;
  layer.BackgroundData.SingleColor = 0x00FF80;  // red 0x80, green 0xFF
  layer.UpdateTexture(&world.show);
  EXPECT_FALSE(layer.FirstCreateGeometry);
  for (int i = 0; i < 3; ++i) {
    const TKeyFrame& frame = *layer.mKeyFrames.GetItems(i);
    EXPECT_FALSE(IsValidID(frame.KeyFrameImage)) << i;
    EXPECT_DOUBLE_EQ(frame.KeyFrameValue[KeyFrameValueColorX], float(128 / 255.0)) << i;
    EXPECT_DOUBLE_EQ(frame.KeyFrameValue[KeyFrameValueColorY], 1) << i;
    EXPECT_DOUBLE_EQ(frame.KeyFrameValue[KeyFrameValueColorZ], 0) << i;
  }

  layer.BackgroundData.BackgroundType = btGradient;
  layer.UpdateTexture(&world.show);
  const TID picture = layer.mKeyFrames.GetItems(0)->KeyFrameImage;
  ASSERT_TRUE(IsValidID(picture));
  EXPECT_EQ(world.managers[0]->getPath(picture), layer.BackgroundData.SaveToString());
  for (int i = 0; i < 3; ++i) {
    const TKeyFrame& frame = *layer.mKeyFrames.GetItems(i);
    EXPECT_EQ(frame.KeyFrameImage, picture) << i;
    for (TKeyFrameValues v : {KeyFrameValueColorX, KeyFrameValueColorY, KeyFrameValueColorZ}) {
      EXPECT_DOUBLE_EQ(frame.KeyFrameValue[v], 1) << i;
    }
  }
  // A type the description does not know leaves the key frames alone.
  layer.BackgroundData.BackgroundType = TBackgroundType(7);
  layer.UpdateTexture(&world.show);
  EXPECT_EQ(layer.mKeyFrames.GetItems(2)->KeyFrameImage, picture);

  // A copy takes the fill and the text.
  layer.fText = "Три";
  TOrvLayer3DText copy;
  copy.Copy(layer);
  EXPECT_EQ(copy.fText, "Три");
  EXPECT_TRUE(copy.BackgroundData.EqualsData(&layer.BackgroundData));
  EXPECT_EQ(copy.kind(), TLayerKind::Orv3DText);
  EXPECT_FALSE(IsPhotoLayer(&copy));
  EXPECT_EQ(LayerBackgroundData(&copy), &copy.BackgroundData);
}

// A painter that notes whether the registering thread holds the show's lock.
class LockWitness final : public TGeneratedPictureHook {
 public:
  bool Measure(const std::string&, std::uint32_t, int& w, int& h, int& b) override {
    heldWhileMeasured = ShowLockHeldByThisThread();
    w = 8, h = 8, b = 32;
    return true;
  }
  std::unique_ptr<TPictureBitmap> Paint(const std::string&, std::uint32_t) override { return nullptr; }
  bool heldWhileMeasured = false;
};

TEST(OrvLayers, PictureChangesRunUnderTheShowsLock) {
  KindsWorld world;
  auto witness = std::make_shared<LockWitness>();
  world.managers[0]->SetGeneratedPictureHook(witness);
  TOrvLayerStar layer;
  layer.BackgroundData.BackgroundType = btGradient;
  layer.UpdateTexture(&world.show);
  EXPECT_TRUE(witness->heldWhileMeasured);
  EXPECT_FALSE(ShowLockHeldByThisThread());
  // Without a show there is nothing to lock.
  witness->heldWhileMeasured = true;
  layer.BackgroundData.GradientColor1 = 0x010203;  // a string not measured yet
  layer.UpdateTexture(nullptr);
  EXPECT_FALSE(witness->heldWhileMeasured);
}

TEST(OrvLayers, CopyingTakesTheDescriptionOfTheSameKindOnly) {
  KindsWorld world;
  TOrvLayerEllipse source;
  source.BackgroundData.BackgroundType = btGradient;
  source.BackgroundData.GradientColor1 = 0x123456;
  source.UpdateTexture(&world.show);
  // The source is on screen: the only reference of slot 0 is its slide's.
  source.AddRef(0);
  ASSERT_TRUE(world.loadFully(source.mTextureId, 0));
  const int measured = world.hook->measures.load();

  TOrvLayerEllipse copy;
  copy.Copy(source);
  EXPECT_TRUE(copy.BackgroundData.EqualsData(&source.BackgroundData));
  // Its own picture, registered again under the same string.
  EXPECT_GT(world.hook->measures.load(), measured);
  EXPECT_EQ(copy.mTextureId, source.mTextureId);
  EXPECT_TRUE(copy.mWasCreate);
  EXPECT_FALSE(copy.FirstCreateGeometry);
  // Rebuilding the copy's picture took nothing from the source.
  EXPECT_TRUE(world.managers[0]->wasLoad(source.mTextureId));

  // Another kind takes the layer's values but not the description.
  TOrvLayerStar star;
  star.Copy(source);
  EXPECT_EQ(star.BackgroundData.BackgroundType, btColor);
  EXPECT_EQ(star.BackgroundData.SingleColor, 0xAAFAFF);
  EXPECT_TRUE(star.FirstCreateGeometry);

  // A 2D text copies its text properties and registers nothing.
  TOrvLayerText text;
  text.TextData.SetText("Второй");
  text.UpdateTexture(&world.show);
  const int before = world.hook->measures.load();
  TOrvLayerText textCopy;
  textCopy.Copy(text);
  EXPECT_EQ(textCopy.TextData.Text(), "Второй");
  EXPECT_EQ(textCopy.TextData.SaveToString(), text.TextData.SaveToString());
  EXPECT_EQ(world.hook->measures.load(), before);
  EXPECT_FALSE(textCopy.mWasCreate);
}

TEST(OrvLayers, KindQuestions) {
  TLayerImage photo;
  TLayerImage caption;
  caption.name = "text";
  TOrvLayerClipart clipart;
  TOrvLayerText text;
  TOrvLayerShape shape;
  TOrvLayerBackground background;
  TOrvLayerRectangle rectangle;
  struct Case {
    const char* what;
    TLayer* layer;
    bool photo, described;
  };
  const Case cases[] = {
      {"photo", &photo, true, false},           {"picture of another role", &caption, false, false},
      {"clip-art", &clipart, false, false},     {"2D text", &text, false, false},
      {"masked shape", &shape, false, true},    {"background", &background, false, true},
      {"rectangle", &rectangle, false, true},   {"missing", nullptr, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPhotoLayer(c.layer), c.photo) << c.what;
    EXPECT_EQ(LayerBackgroundData(c.layer) != nullptr, c.described) << c.what;
    // Only kinds with a description rebuild their picture (no show needed
    // without texture managers).
    EXPECT_EQ(UpdateLayerTexture(c.layer, nullptr), c.described || c.layer == &text) << c.what;
  }
  EXPECT_EQ(LayerTextData(&text), &text.TextData);
}

}  // namespace
}  // namespace zt::engine
