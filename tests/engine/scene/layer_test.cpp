/*
 * Pins down what a scene layer does before a picture layer adds its own behaviour: defaults,
 * filtering of key frame values, placement, size ratios, the record of applied values for two
 * slots, the bounding box and copying. Placement runs in a loop: a screen rectangle is put into a
 * key frame, updateScreen turns it into translation and scale, and GetPosition turns those back
 * into a rectangle. Rectangles are fractions of the screen with 0.5 in the middle, while boxes and
 * translations are in scene units. The placement tests mostly use one screen box, 8 wide and 6
 * high, so the expected numbers can be worked out by hand.
 */
#include "engine/scene/layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace zt::engine {
namespace {

// The smallest concrete layer: the base's behaviour only.
class PlainLayer final : public TLayer {
 public:
  PlainLayer() : TLayer(TLayerKind::Image) {}
  std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<PlainLayer>(); }
  void render(int) override {}
  void renderShadow(int) override {}
  bool isTransparent() override { return false; }
};

// Grows an empty box by two corners, so the order of the corners does not matter. box(0, 0, 0, 0)
// is a point with min equal to max, which differs from the empty TAABB2{}, whose max lies below
// its min.
TAABB2 box(float x0, float y0, float x1, float y1) {
  TAABB2 b;
  b.expandBy(x0, y0);
  b.expandBy(x1, y1);
  return b;
}

void expectRect(const TFloatRect& r, float l, float t, float rr, float b) {
  EXPECT_NEAR(r.Left, l, 1e-6);
  EXPECT_NEAR(r.Top, t, 1e-6);
  EXPECT_NEAR(r.Right, rr, 1e-6);
  EXPECT_NEAR(r.Bottom, b, 1e-6);
}

// Leaves a request in the key frame: the rectangle counts only while the flag is up, and nothing
// is converted until updateScreen runs and takes the flag down.
void placeAt(TKeyFrame& k, float l, float t, float r, float b) {
  k.IsFoundNewPosition = true;
  k.NewPosition = {l, t, r, b};
}

TEST(Layer, NewLayerDefaults) {
  PlainLayer layer;
  EXPECT_EQ(layer.z, -5.0);
  EXPECT_EQ(layer.renderLevel, 100000);
  EXPECT_EQ(layer.mGlobalAlpha, 1.0);
  EXPECT_EQ(layer.StyleType, -1);
  EXPECT_TRUE(layer.blur);
  EXPECT_FALSE(layer.mCheckMask);
  EXPECT_EQ(layer.fTranslateX, 0.0);
  // A new layer already owns one key frame, which is why the tests below use GetItems(0) without
  // adding one first.
  EXPECT_EQ(layer.mKeyFrames.Count(), 1);
  EXPECT_TRUE(layer.name.empty());
  EXPECT_FALSE(layer.isCamera());
  EXPECT_FALSE(IsValidBatch(layer.mGeometryBatch));
  EXPECT_TRUE(layer.geom.vertices.empty());
  // The base draws nothing and holds no picture.
  EXPECT_FALSE(layer.wasLoad(0, 0));
}

TEST(Layer, AngleOXYIsBroughtIntoHalfTurnsOnce) {
  struct Case {
    double in, stored;
  };
  // One turn at most is added or taken away: 190 - 360 = -170 and -200 + 360 = 160, but 720 - 360
  // = 360 stays outside the half turn. Both 180 and -180 are kept as they are, so the comparison
  // with the limits is strict.
  const Case cases[] = {{190, -170},  {540, 180}, {-200, 160},  {180, 180},
                        {-180, -180}, {720, 360}, {-540, -180}, {45, 45}};
  for (const Case& c : cases) {
    PlainLayer layer;
    layer.SetKeyFrameValue(KeyFrameValueAngleOXY, c.in);
    EXPECT_EQ(layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOXY], c.stored) << c.in;
  }
  // Other values are stored as they come.
  PlainLayer layer;
  // 190 would become -170 if the angle rule were applied to this value too.
  layer.SetKeyFrameValue(KeyFrameValueAngleOYZ, 190);
  EXPECT_EQ(layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOYZ], 190);
}

TEST(Layer, NonFiniteValuesNeverReachTheKeyFrames) {
  PlainLayer layer;
  // A good value goes in first, so that a refused write can be told from one that resets the value
  // to its default.
  layer.SetKeyFrameValue(KeyFrameValueScaleX, 2.5);
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    layer.SetKeyFrameValue(KeyFrameValueScaleX, bad);
    layer.SetKeyFrameValue(KeyFrameValueAngleOXY, bad);
    // The last applied values have their own setter, so they need the same filter; slot 0 must
    // still read 0 afterwards.
    layer.SetKeyFrameOldValue(KeyFrameValueScaleX, 0, bad);
  }
  EXPECT_EQ(layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 2.5);
  EXPECT_EQ(layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAngleOXY], 0.0);
  EXPECT_EQ(layer.GetKeyFrameOldValue(KeyFrameValueScaleX, 0), 0.0);
}

TEST(Layer, PlacementFromScreenRectangleAndBack) {
  PlainLayer layer;
  layer.aabb = box(-1, -1, 1, 1);
  const TAABB2 screen = box(-4, -3, 4, 3);
  placeAt(*layer.mKeyFrames.GetItems(0), 0.25f, 0.25f, 0.75f, 0.75f);
  layer.updateScreen(screen);
  const TKeyFrame& k = *layer.mKeyFrames.GetItems(0);
  // The flag must be down after the conversion, otherwise the next updateScreen would place the
  // layer from the old rectangle again.
  EXPECT_FALSE(k.IsFoundNewPosition);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueTranslateX], 0);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueTranslateY], 0);
  // Scale is the rectangle's size in scene units divided by the layer's own size: 0.5 of 8 is 4,
  // over a box 2 wide gives 2; 0.5 of 6 is 3, over 2 gives 1.5. The rectangle's centre is the
  // screen's centre, hence no translation.
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 2);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleY], 1.5);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleZ], 1);
  expectRect(layer.GetPosition(0, screen), 0.25f, 0.25f, 0.75f, 0.75f);

  // An off-centre rectangle: translation and scale, and the inverse again.
  TKeyFrame second;
  placeAt(second, 0.5f, 0.0f, 1.0f, 0.25f);
  // A rectangle says nothing about depth, so the conversion has to leave this value alone; it is
  // checked below.
  second.KeyFrameValue[KeyFrameValueTranslateZ] = 3;
  auto added = std::make_unique<TKeyFrame>();
  added->Assign(second, false);
  added->time = 1;
  // Add returns the index of the new key frame. The test stops here on any other result, because
  // index 1 is dereferenced below.
  ASSERT_EQ(layer.mKeyFrames.Add(std::move(added)), 1);
  layer.updateScreen(screen);
  const TKeyFrame& k1 = *layer.mKeyFrames.GetItems(1);
  // The rectangle's centre is (0.75, 0.125). Its distance from the middle of the screen, times the
  // screen size, gives 8 * 0.25 = 2 and 6 * -0.375 = -2.25.
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueTranslateX], 8 * (0.75 - 0.5));
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueTranslateY], 6 * (0.125 - 0.5));
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueScaleX], 2);
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueScaleY], 0.75);
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueTranslateZ], 3);
  expectRect(layer.GetPosition(1, screen), 0.5f, 0.0f, 1.0f, 0.25f);

  // Outside the list: all zero.
  expectRect(layer.GetPosition(2, screen), 0, 0, 0, 0);
  expectRect(layer.GetPosition(-1, screen), 0, 0, 0, 0);
}

// The scale divides by the layer's extent, so an axis without extent keeps its scale of 1 while
// the translation, which needs no division, is still set. The two axes are judged apart: a box of
// zero width still gets its vertical scale, 6 * 0.5 / 2 = 1.5.
TEST(Layer, PlacementOfABoxWithoutExtentLeavesItsScales) {
  struct Case {
    const char* what;
    TAABB2 layerBox;
  };
  const Case cases[] = {{"zero width", box(0, -1, 0, 1)},
                        {"zero height", box(-1, 0, 1, 0)},
                        {"point", box(0, 0, 0, 0)},
                        {"empty box", TAABB2{}}};
  const TAABB2 screen = box(-4, -3, 4, 3);
  for (const Case& c : cases) {
    PlainLayer layer;
    layer.aabb = c.layerBox;
    placeAt(*layer.mKeyFrames.GetItems(0), 0.5f, 0.5f, 1.0f, 1.0f);
    layer.updateScreen(screen);
    const TKeyFrameValueArray& v = layer.mKeyFrames.GetItems(0)->KeyFrameValue;
    for (const double value : v) EXPECT_TRUE(std::isfinite(value)) << c.what;
    EXPECT_DOUBLE_EQ(v[KeyFrameValueTranslateX], 2) << c.what;
    EXPECT_DOUBLE_EQ(v[KeyFrameValueTranslateY], 1.5) << c.what;
    // The empty box has max below min, so the difference is negative and it counts as having no
    // extent, like the point.
    const bool hasWidth = c.layerBox.max.x - c.layerBox.min.x > 0;
    const bool hasHeight = c.layerBox.max.y - c.layerBox.min.y > 0;
    EXPECT_DOUBLE_EQ(v[KeyFrameValueScaleX], hasWidth ? 8 * 0.5 / 2 : 1) << c.what;
    EXPECT_DOUBLE_EQ(v[KeyFrameValueScaleY], hasHeight ? 6 * 0.5 / 2 : 1) << c.what;
    const TFloatRect r = layer.GetPosition(0, screen);
    for (const float e : {r.Left, r.Top, r.Right, r.Bottom}) EXPECT_TRUE(std::isfinite(e)) << c.what;
  }
  // A screen box without extent gives a finite rectangle too.
  PlainLayer layer;
  layer.aabb = box(-1, -1, 1, 1);
  // Here the division at risk is the one by the screen's size, on the way back from values to a
  // rectangle.
  const TFloatRect r = layer.GetPosition(0, box(0, 0, 0, 0));
  for (const float e : {r.Left, r.Top, r.Right, r.Bottom}) EXPECT_TRUE(std::isfinite(e));
}

TEST(Layer, CurrentPositionUsesTheSelectedKeyFrameElseTheEasedValues) {
  PlainLayer layer;
  layer.aabb = box(-1, -1, 1, 1);
  // Linear easing makes the value half way in time exactly half way between the key frames: 2
  // between 0 and 4.
  layer.mKeyFrames.animation.mMode = TVrxEasingMode::em_Linear;
  auto second = std::make_unique<TKeyFrame>();
  second->time = 1;
  second->KeyFrameValue[KeyFrameValueTranslateX] = 4;  // half the screen width to the right
  layer.mKeyFrames.Add(std::move(second));
  const TAABB2 screen = box(-4, -3, 4, 3);

  layer.mKeyFrames.SetCurrent(1);
  // The layer takes 2 / 8 = 0.25 of the width, centred at 0.5 + 4 / 8 = 1, so it runs from 0.875
  // to 1.125. The part beyond the screen's edge is not cut off. Vertically it takes 2 / 6 about
  // the middle.
  expectRect(layer.GetCurrentPosition(screen), 0.875f, 1 / 3.0f, 1.125f, 2 / 3.0f);

  // Half way between the key frames nothing is selected: the eased values.
  layer.update(0.5, 0, 1);
  // The selection has to be gone first, or the next check would read the second key frame instead
  // of the eased values.
  ASSERT_EQ(layer.mKeyFrames.getSelection(), -1);
  // The eased translation is 2, which puts the centre at 0.5 + 2 / 8 = 0.75 with the same width of
  // 0.25.
  expectRect(layer.GetCurrentPosition(screen), 0.625f, 1 / 3.0f, 0.875f, 2 / 3.0f);
}

// All four screen-relative numbers are set but only two switches are on. The switched axes are
// worked out from the screen, scale x = 8 * 0.5 / 2 = 2 and translate y = 6 * -0.25 = -1.5; the
// other two must keep their neutral 1 and 0.
TEST(Layer, ScreenRelativePlacementFollowsItsSwitches) {
  PlainLayer layer;
  layer.aabb = box(-1, -0.5f, 1, 0.5f);
  TKeyFrames& k = layer.mKeyFrames;
  k.LayerScaleScreen = {0.5f, 0.5f};
  k.LayerTranslateScreen = {0.75f, 0.25f};
  k.LayerScaleXMode = true;
  k.LayerTranslateYMode = true;
  layer.updateScrean(box(-4, -3, 4, 3));
  EXPECT_FLOAT_EQ(k.LayerScale.x, 8 * 0.5f / 2);
  EXPECT_FLOAT_EQ(k.LayerScale.y, 1);
  EXPECT_FLOAT_EQ(k.LayerTranslate.x, 0);
  EXPECT_FLOAT_EQ(k.LayerTranslate.y, 6 * (0.25f - 0.5f));
}

// w and h are the picture's size over the size ending in 2, and pw and ph are its size over its
// diagonal. For 800 by 600 the diagonal is 1000, giving 0.8 and 0.6; doubling the picture leaves
// them unchanged.
TEST(Layer, InitComputesTheUsedPartsAndQuadExtents) {
  struct Case {
    std::uint32_t width, height, width2, height2;
    double w, h, pw, ph;
  };
  const Case cases[] = {
      {800, 600, 1024, 1024, 800 / 1024.0, 600 / 1024.0, 0.8, 0.6},
      {1600, 1200, 2048, 2048, 0.78125, 0.5859375, 0.8, 0.6},
      {600, 800, 1024, 1024, 600 / 1024.0, 800 / 1024.0, 0.6, 0.8},
      {0, 0, 0, 0, 0, 0, 0, 0},  // no picture: nothing divides by zero
  };
  for (const Case& c : cases) {
    PlainLayer layer;
    layer.mWidth = c.width;
    layer.mHeight = c.height;
    layer.mWidth2 = c.width2;
    layer.mHeight2 = c.height2;
    layer.init(false);
    EXPECT_DOUBLE_EQ(layer.w, c.w) << c.width;
    EXPECT_DOUBLE_EQ(layer.h, c.h) << c.width;
    EXPECT_NEAR(layer.pw, c.pw, 1e-12) << c.width;
    EXPECT_NEAR(layer.ph, c.ph, 1e-12) << c.width;
    // No mask or background size was set, so these ratios come from zero over zero and must be 0
    // rather than not-a-number.
    EXPECT_EQ(layer.wm, 0.0);
    EXPECT_EQ(layer.wb, 0.0);
  }
  PlainLayer layer;
  layer.mMaskWidth = 258;
  layer.mMaskHeight = 130;
  layer.mMaskWidth2 = 512;
  layer.mMaskHeight2 = 256;
  layer.mBackgroundWidth = 300;
  layer.mBackgroundHeight = 200;
  layer.mBackgroundWidth2 = 512;
  layer.mBackgroundHeight2 = 256;
  layer.init(false);
  // The mask ratio leaves out two pixels of each size: (258 - 2) / 512 and (130 - 2) / 256 are
  // both 0.5. The background ratio below uses its full size.
  EXPECT_DOUBLE_EQ(layer.wm, 0.5);
  EXPECT_DOUBLE_EQ(layer.hm, 0.5);
  EXPECT_DOUBLE_EQ(layer.wb, 300 / 512.0);
  EXPECT_DOUBLE_EQ(layer.hb, 200 / 256.0);
}

TEST(Layer, FirstLoadAlignsTheLastAppliedValuesOfBothSlots) {
  PlainLayer layer;
  // Written straight into the key frame, so the slots' last applied values know nothing of it.
  // Without the alignment in init the 3 would count as new.
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX] = 3;
  layer.geom.add(TCustomVertex{});
  layer.aabb = box(-1, -1, 1, 1);
  layer.init(true);
  EXPECT_TRUE(layer.geom.vertices.empty());
  EXPECT_LT(layer.aabb.max.x, layer.aabb.min.x);  // cleared
  EXPECT_EQ(layer.GetKeyFrameValue(KeyFrameValueScaleX), 3);
  for (int slot = 0; slot < 2; ++slot) {
    for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) {
      EXPECT_FALSE(layer.IsKeyFrameValueNew(TKeyFrameValues(i), slot)) << slot << " " << i;
    }
  }
  // A change is new on both slots until each applies it.
  layer.SetKeyFrameValue(KeyFrameValueScaleX, 4);
  // Evaluates the key frames at time 0, so that the layer's current value is 4 while both slots
  // still remember 3.
  layer.update(0, 0, 1);
  EXPECT_TRUE(layer.IsKeyFrameValueNew(KeyFrameValueScaleX, 0));
  layer.UpdateOldValue(KeyFrameValueScaleX, 0);
  EXPECT_FALSE(layer.IsKeyFrameValueNew(KeyFrameValueScaleX, 0));
  EXPECT_TRUE(layer.IsKeyFrameValueNew(KeyFrameValueScaleX, 1));
  EXPECT_EQ(layer.GetKeyFrameOldValue(KeyFrameValueScaleX, 1), 3);
  // Slots outside the table are refused.
  EXPECT_FALSE(layer.IsKeyFrameValueNew(KeyFrameValueScaleX, 2));
  EXPECT_EQ(layer.GetKeyFrameOldValue(KeyFrameValueScaleX, -1), 0);
}

// The box is centred on the origin and reaches as far as the largest absolute coordinate on each
// axis. Here x comes from the picture's 3 and y from the border's -2.5, so leaving out either mesh
// would change the result; the shadow's 10 would show up in both.
TEST(Layer, BoxOfThePictureAndBorderIsSymmetric) {
  PlainLayer layer;
  TCustomVertex a, b, c;
  a.position = {-1, -0.5f, -5};
  b.position = {3, 2, -5};
  c.position = {0.5f, -2.5f, -5};
  layer.geom.add(a);
  layer.geom.add(b);
  layer.mGeomBorder.add(c);
  layer.mGeomShadow.add(TCustomVertex{{10, 10, 0}, {}, {}, {}, {}});  // not part of the box
  layer.CalcAABB();
  EXPECT_FLOAT_EQ(layer.aabb.min.x, -3);
  EXPECT_FLOAT_EQ(layer.aabb.max.x, 3);
  EXPECT_FLOAT_EQ(layer.aabb.min.y, -2.5f);
  EXPECT_FLOAT_EQ(layer.aabb.max.y, 2.5f);
}

// Copy takes over settings, size ratios and key frames, but leaves out what belongs to the layer
// itself: meshes, geometry batches, the last alphas, the screen box and the temporary shift in
// fTranslateX. Each field checked is given a value in the source that differs from the default, so
// a forgotten one shows.
TEST(Layer, CopyTakesSettingsButNotMeshesBatchesOrSlotState) {
  PlainLayer source;
  source.aabb = box(-2, -1, 2, 1);
  source.mScreenAabb = box(-4, -3, 4, 3);
  source.z = -6;
  source.renderLevel = 7;
  source.name = "image";
  source.mGlobalAlpha = 0.5;
  source.mSaveProportion = true;
  source.mCheckMask = true;
  source.blur = false;
  source.alias = 2;
  source.radius1 = 1;
  source.radius2 = 2;
  source.radius3 = 3;
  source.numPoints = 40;
  source.mWidth = 800;
  source.mHeight2 = 1024;
  source.mBackgroundWidth = 5;
  source.mMaskHeight2 = 64;
  source.mOpaqueIndices = 9;
  source.mOpaqueShadowIndices = 10;
  source.pw = 0.8;
  source.hb = 0.25;
  source.StyleType = 4;
  source.fTranslateX = 1.5;
  source.mLastAlpha = {0.3, 0.4};
  source.mGeometryBatch = {0, 0, 0, 0, 4, 9};
  source.geom.add(TCustomVertex{});
  source.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha] = 0.25;
  source.mKeyFrames.Add(std::make_unique<TKeyFrame>());

  PlainLayer target;
  // The target gets a batch of its own beforehand, to show that Copy neither takes the source's
  // batches nor resets the target's.
  target.mDirkaBatch = {1, 2, 3, 1, 5, 8};
  target.Copy(source);
  EXPECT_EQ(target.aabb.min, source.aabb.min);
  EXPECT_EQ(target.aabb.max, source.aabb.max);
  EXPECT_EQ(target.z, -6);
  EXPECT_EQ(target.renderLevel, 7);
  EXPECT_EQ(target.name, "image");
  EXPECT_EQ(target.mGlobalAlpha, 0.5);
  EXPECT_TRUE(target.mSaveProportion);
  EXPECT_TRUE(target.mCheckMask);
  EXPECT_FALSE(target.blur);
  EXPECT_EQ(target.alias, 2u);
  EXPECT_EQ(target.radius3, 3);
  EXPECT_EQ(target.numPoints, 40);
  EXPECT_EQ(target.mWidth, 800u);
  EXPECT_EQ(target.mHeight2, 1024u);
  EXPECT_EQ(target.mBackgroundWidth, 5u);
  EXPECT_EQ(target.mMaskHeight2, 64u);
  EXPECT_EQ(target.mOpaqueIndices, 9);
  EXPECT_EQ(target.mOpaqueShadowIndices, 10);
  EXPECT_EQ(target.pw, 0.8);
  EXPECT_EQ(target.hb, 0.25);
  EXPECT_EQ(target.StyleType, 4);
  // The target started with one key frame of its own, so a count of 2 means the list was replaced
  // and not appended to.
  ASSERT_EQ(target.mKeyFrames.Count(), 2);
  EXPECT_EQ(target.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha], 0.25);
  // Not copied.
  EXPECT_EQ(target.fTranslateX, 0);
  EXPECT_LT(target.mScreenAabb.max.x, target.mScreenAabb.min.x);
  EXPECT_EQ(target.mLastAlpha, (std::array<double, 2>{0, 0}));
  EXPECT_TRUE(target.geom.vertices.empty());
  EXPECT_FALSE(IsValidBatch(target.mGeometryBatch));
  EXPECT_EQ(target.mDirkaBatch, (TGeometryBatch{1, 2, 3, 1, 5, 8}));

  // CopyBatches takes the seven picture batches.
  target.CopyBatches(source);
  EXPECT_EQ(target.mGeometryBatch, source.mGeometryBatch);
  // The source never set this batch, so CopyBatches also overwrites a filled batch with an unset
  // one.
  EXPECT_EQ(target.mDirkaBatch, source.mDirkaBatch);
}

}  // namespace
}  // namespace zt::engine
