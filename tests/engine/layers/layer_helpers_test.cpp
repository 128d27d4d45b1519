// The project settings and the routines the application builds slides with:
// colour conversions, placing and fitting layers, adding each kind, the
// drawing order, the background look-up and the transition parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/colour_values.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/layer_order.h"
#include "engine/layers/layer_placement.h"
#include "engine/layers/layer_ramka.h"
#include "engine/layers/show_settings.h"
#include "engine/layers/slide_transition_params.h"
#include "engine/scene/slide.h"
#include "engine/show/transition_meshes.h"
#include "kinds_world.h"
#include "picture_fixtures.h"

namespace zt::engine {
namespace {

using testing::KindsWorld;

TEST(ShowSettings, DefaultsAndClear) {
  TSlideShowSettings settings;
  EXPECT_EQ(settings.DefaultAnimationMode, TVrxEasingMode::em_Linear);
  EXPECT_EQ(settings.DefaultSecondKeyFrame, 80);
  EXPECT_FLOAT_EQ(settings.DefaultTimeLength, 7.0f);
  EXPECT_FLOAT_EQ(settings.DefaultAnimationLength, 1.0f);
  EXPECT_EQ(settings.DefaultBackgroundData.BackgroundType, btColor);
  EXPECT_EQ(settings.DefaultBackgroundData.SingleColor, 0xFFFFFF);
  EXPECT_FALSE(settings.WTUse);
  EXPECT_EQ(settings.WTPos, 0);
  EXPECT_EQ(settings.WTSize, 0);
  EXPECT_EQ(settings.WTBlend, 0);
  EXPECT_TRUE(settings.WTPath.empty());

  settings.DefaultAnimationMode = TVrxEasingMode::em_BounceOut;
  settings.DefaultSecondKeyFrame = 50;
  settings.DefaultTimeLength = 3;
  settings.DefaultAnimationLength = 2;
  settings.DefaultBackgroundData.BackgroundType = btGradient;
  settings.WTUse = true;
  settings.WTPos = kWatermarkBottomRight;
  settings.WTPath = "logo.png";
  settings.WTSize = 20;
  settings.WTBlend = 100;
  settings.Clear();
  EXPECT_EQ(settings.DefaultAnimationMode, TVrxEasingMode::em_Linear);
  EXPECT_EQ(settings.DefaultSecondKeyFrame, 80);
  EXPECT_FLOAT_EQ(settings.DefaultTimeLength, 7.0f);
  EXPECT_FLOAT_EQ(settings.DefaultAnimationLength, 1.0f);
  EXPECT_EQ(settings.DefaultBackgroundData.BackgroundType, btColor);
  // The watermark is the application's: Clear leaves it.
  EXPECT_TRUE(settings.WTUse);
  EXPECT_EQ(settings.WTPos, 4);
  EXPECT_EQ(settings.WTPath, "logo.png");
  EXPECT_EQ(settings.WTSize, 20);
  EXPECT_EQ(settings.WTBlend, 100);
}

TEST(ColourValues, BetweenIntegersAndKeyFrameValues) {
  const TVector3 v = ColorToVector3(0x336699);
  EXPECT_FLOAT_EQ(v.x, 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(v.y, 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(v.z, 0x33 / 255.0f);
  TVector3 out;
  ColorToVector3(0x336699, out);
  EXPECT_EQ(out, v);
  EXPECT_EQ(Vector3ToColor(v), 0x336699);

  struct Case {
    float r, g, b;
    TColor colour;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {1, 1, 1, 0xFFFFFF},
      {1, 0, 0, 0x0000FF},       // red in the low byte
      {0.5f, 0.5f, 0.5f, 0x808080},  // 127.5 rounds to even: 128
      {0.498f, 0, 0, 0x7F},     // 126.99 to 127
      {1.2f, 0, 0, 0x32},       // 306 keeps its low 8 bits
      {-0.5f, 0, 0, 0x80},      // -127.5 to -128: its low 8 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RGBToColor(c.r, c.g, c.b), c.colour) << c.r;
    EXPECT_EQ(Vector3ToColor({c.r, c.g, c.b}), c.colour) << c.r;
  }
  EXPECT_EQ(RGBAToColor32(1, 0.5f, 0, 1), 0xFFFF8000u);
  EXPECT_EQ(RGBAToColor32(0, 0, 1, 0.5f), 0x800000FFu);
  EXPECT_EQ(RGBToColor(std::numeric_limits<float>::quiet_NaN(), 0, 0), 0);
}

// A photo layer of a picture size, without a picture.
std::unique_ptr<TLayerImage> photoOf(std::uint32_t width, std::uint32_t height) {
  auto layer = std::make_unique<TLayerImage>();
  layer->mWidth = width;
  layer->mHeight = height;
  return layer;
}

void expectPlaced(TLayer& layer, int index, float left, float top, float right, float bottom, const std::string& what) {
  const TKeyFrame& frame = *layer.mKeyFrames.GetItems(index);
  ASSERT_TRUE(frame.IsFoundNewPosition) << what;
  EXPECT_NEAR(frame.NewPosition.Left * 800, left, 1e-3) << what;
  EXPECT_NEAR(frame.NewPosition.Top * 600, top, 1e-3) << what;
  EXPECT_NEAR(frame.NewPosition.Right * 800, right, 1e-3) << what;
  EXPECT_NEAR(frame.NewPosition.Bottom * 600, bottom, 1e-3) << what;
}

TEST(LayerPlacement, FittingAPhotoToTheScreen) {
  KindsWorld world;
  // 1000 x 500 on 800 x 600: 800 x 400 at (0, 100), grown by
  // 800 * 2 / 500 = 3.2 at the sides and 400 * 2 / 250 = 3.2 at top and
  // bottom.
  auto layer = photoOf(1000, 500);
  FitLayerToScreen(layer.get(), 1);
  expectPlaced(*layer, 0, -3.2f, 96.8f, 803.2f, 503.2f, "fit");
  // Scale 1.2 grows it by a further tenth of its size at each side.
  FitLayerToScreen(layer.get(), 1.2);
  expectPlaced(*layer, 0, -83.2f, 56.8f, 883.2f, 543.2f, "fit at 1.2");
  // Filling covers the screen: 1200 x 600 at (-200, 0).
  FillLayerToScreen(layer.get(), 1);
  expectPlaced(*layer, 0, -200 - 4.8f, -4.8f, 1000 + 4.8f, 604.8f, "fill");

  // The selected key frame is placed; without a selection the first.
  layer->mKeyFrames.AddWithSort(std::make_unique<TKeyFrame>());
  layer->mKeyFrames.GetItems(1)->time = 1;
  layer->mKeyFrames.GetItems(0)->IsFoundNewPosition = false;
  layer->mKeyFrames.SetCurrent(1);
  FitLayerToScreen(layer.get(), 1);
  EXPECT_FALSE(layer->mKeyFrames.GetItems(0)->IsFoundNewPosition);
  expectPlaced(*layer, 1, -3.2f, 96.8f, 803.2f, 503.2f, "selected key frame");
  layer->mKeyFrames.GetItems(1)->IsFoundNewPosition = false;
  layer->mKeyFrames.SetCurrent(-1);
  FitLayerToScreen(layer.get(), 1);
  expectPlaced(*layer, 0, -3.2f, 96.8f, 803.2f, 503.2f, "no selection");
  EXPECT_FALSE(layer->mKeyFrames.GetItems(1)->IsFoundNewPosition);

  // Placed where the layer next updates its screen rectangle: the picture's
  // box scaled onto the rectangle.
  TAABB2 screen;
  screen.expandBy(-4, -3);
  screen.expandBy(4, 3);
  auto placed = photoOf(1000, 500);
  placed->createGeometry(true);
  FitLayerToScreen(placed.get(), 1);
  placed->updateScreen(screen);
  EXPECT_NEAR(placed->GetKeyFrameValue(KeyFrameValueTranslateX), 0, 1e-4);
  const TFloatRect back = placed->GetPosition(0, screen);
  EXPECT_NEAR(back.Top * 600, 96.8, 1e-3);
  EXPECT_NEAR(back.Right * 800, 803.2, 1e-3);
}

TEST(LayerPlacement, FitModes) {
  KindsWorld world;
  struct Case {
    const char* what;
    std::uint32_t width, height;
    TFitPhotosMode mode;
    bool fills;
  };
  const Case cases[] = {
      {"fit, landscape", 1000, 500, fpmFit, false},
      {"fit, portrait", 500, 1000, fpmFit, false},
      {"stretch, landscape", 1000, 500, fmpStretch, true},
      {"stretch, portrait", 500, 1000, fmpStretch, true},
      {"only wide ones, landscape", 1000, 500, fmpStretchOnlyHorz, true},
      {"only wide ones, square", 700, 700, fmpStretchOnlyHorz, true},
      {"only wide ones, portrait", 500, 1000, fmpStretchOnlyHorz, false},
  };
  for (const Case& c : cases) {
    auto layer = photoOf(c.width, c.height);
    PlaceLayerByFitMode(layer.get(), c.mode, 1);
    const TKeyFrame& frame = *layer->mKeyFrames.GetItems(0);
    ASSERT_TRUE(frame.IsFoundNewPosition) << c.what;
    const TFloatRect& r = frame.NewPosition;
    // A filled picture covers the screen both ways; a fitted one lies
    // inside it (but for its margin of a few pixels) one way.
    const bool coversWidth = r.Left <= 0 && r.Right >= 1;
    const bool coversHeight = r.Top <= 0 && r.Bottom >= 1;
    EXPECT_EQ(coversWidth && coversHeight, c.fills) << c.what;
    const zt::TFloatRect expected = FittedScreenRect(c.width, c.height, 800, 600, 1, c.fills);
    EXPECT_NEAR(r.Left * 800, expected.left, 1e-3) << c.what;
    EXPECT_NEAR(r.Bottom * 600, expected.bottom, 1e-3) << c.what;
  }
  // A mode the application does not know places nothing.
  auto layer = photoOf(1000, 500);
  PlaceLayerByFitMode(layer.get(), TFitPhotosMode(7), 1);
  EXPECT_FALSE(layer->mKeyFrames.GetItems(0)->IsFoundNewPosition);
}

TEST(LayerPlacement, EdgeCasesPlaceNothingOrStayFinite) {
  {
    KindsWorld world;
    // A picture one pixel wide: its margin counts it as two pixels.
    auto thin = photoOf(1, 600);
    FitLayerToScreen(thin.get(), 1);
    const TFloatRect& r = thin->mKeyFrames.GetItems(0)->NewPosition;
    for (float v : {r.Left, r.Top, r.Right, r.Bottom}) EXPECT_TRUE(std::isfinite(v));
    // 1 x 600 fits as 1 x 600 at x 399.5, grown by 1 * 2 / 1 = 2 at each side.
    EXPECT_NEAR(r.Left * 800, 399.5 - 2, 1e-3);
    EXPECT_NEAR(r.Right * 800, 400.5 + 2, 1e-3);
    EXPECT_NEAR(r.Top * 600, -600 * 2 / 300.0, 1e-3);

    // No picture size, no layer, an index outside the list.
    auto none = photoOf(0, 600);
    FitLayerToScreen(none.get(), 1);
    EXPECT_FALSE(none->mKeyFrames.GetItems(0)->IsFoundNewPosition);
    FitLayerToScreen(nullptr, 1);
    SetKeyFrameScreenRect(none.get(), {0, 0, 400, 300}, 1);
    EXPECT_FALSE(none->mKeyFrames.GetItems(0)->IsFoundNewPosition);
    SetKeyFrameScreenRect(none.get(), {0, 0, 400, 300}, 0);
    EXPECT_EQ(none->mKeyFrames.GetItems(0)->NewPosition, (TFloatRect{0, 0, 0.5f, 0.5f}));
    SetKeyFrameNewPosition(none.get(), {0.1f, 0.2f, 0.3f, 0.4f}, 0);
    EXPECT_EQ(none->mKeyFrames.GetItems(0)->NewPosition, (TFloatRect{0.1f, 0.2f, 0.3f, 0.4f}));

    // Before the show knows its viewport nothing is placed.
    world.show.resize(0, 0, 0, 0, 0, 0);
    auto early = photoOf(1000, 500);
    FitLayerToScreen(early.get(), 1);
    EXPECT_FALSE(early->mKeyFrames.GetItems(0)->IsFoundNewPosition);
    TFloatRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(ScreenRectToNormalized(world.show, {0, 0, 10, 10}, untouched));
    EXPECT_EQ(untouched, (TFloatRect{1, 2, 3, 4}));
  }
  // Nor without a show.
  auto orphan = photoOf(1000, 500);
  FitLayerToScreen(orphan.get(), 1);
  EXPECT_FALSE(orphan->mKeyFrames.GetItems(0)->IsFoundNewPosition);
}

TEST(LayerAdding, PhotosAndClipart) {
  KindsWorld world;
  TSlideShowSettings settings;
  settings.DefaultAnimationMode = TVrxEasingMode::em_QuadIn;
  TSlide& slide = world.slide();
  ASSERT_TRUE(AddBackgroundLayer(&slide, &settings.DefaultBackgroundData, &world.show));

  // A missing file adds nothing, and neither does a picture the texture
  // manager does not register (here: one that is not ready yet).
  const std::string path = testing::png24("photo.png", testing::filled(100, 50, 0xFF00FF00u));
  EXPECT_EQ(AddPhotoLayer(&slide, "/no/such/photo.jpg", &settings, 1, fpmFit), nullptr);
  const std::shared_ptr<TTextureContainerGroup> ready = TEXTURES[0];
  TEXTURES[0] = std::make_shared<TTextureContainerGroup>(&world.gpu[0], world.clock.clock());
  EXPECT_EQ(AddPhotoLayer(&slide, path, &settings, 1, fpmFit), nullptr);
  EXPECT_EQ(AddClipartLayer(&slide, path, &settings, 1), nullptr);
  TEXTURES[0] = ready;
  EXPECT_EQ(slide.Count(), 1);

  TLayerImage* photo = AddPhotoLayer(&slide, path, &settings, 1, fmpStretch);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->kind(), TLayerKind::Image);
  EXPECT_TRUE(IsValidID(photo->mTextureId));
  EXPECT_EQ(photo->mWidth, 100u);
  EXPECT_TRUE(photo->mWasCreate);
  EXPECT_TRUE(photo->mKeyFrames.GetItems(0)->IsFoundNewPosition);
  EXPECT_EQ(photo->mKeyFrames.animation.mMode, TVrxEasingMode::em_QuadIn);
  // Beside only the background it keeps its level.
  EXPECT_EQ(photo->renderLevel, kRenderLevelNormal);
  const zt::TFloatRect filled = FittedScreenRect(100, 50, 800, 600, 1, true);
  EXPECT_NEAR(photo->mKeyFrames.GetItems(0)->NewPosition.Left * 800, filled.left, 1e-3);

  TOrvLayerClipart* clipart = AddClipartLayer(&slide, path, nullptr, 1.2);
  ASSERT_NE(clipart, nullptr);
  EXPECT_EQ(clipart->renderLevel, kRenderLevelNormal + 1);  // on top
  const zt::TFloatRect fitted = FittedScreenRect(100, 50, 800, 600, 1.2, false);
  EXPECT_NEAR(clipart->mKeyFrames.GetItems(0)->NewPosition.Top * 600, fitted.top, 1e-3);
  // Without settings the layer keeps its own easing.
  EXPECT_EQ(clipart->mKeyFrames.animation.mMode, TVrxEasing().mMode);
  EXPECT_EQ(slide.Count(), 3);
  EXPECT_EQ(AddPhotoLayer(nullptr, path, &settings, 1, fpmFit), nullptr);
}

TEST(LayerAdding, DescribedKindsGoOnTop) {
  KindsWorld world;
  TSlideShowSettings settings;
  TSlide& slide = world.slide();
  TBackgroundData gradient;
  gradient.BackgroundType = btGradient;
  ASSERT_TRUE(AddBackgroundLayer(&slide, &gradient, &world.show));
  TOrvLayerBackground* background = FindBackgroundLayer(&slide);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->BackgroundData.BackgroundType, btGradient);
  EXPECT_TRUE(IsValidID(background->mTextureId));
  EXPECT_EQ(background->renderLevel, kRenderLevelBackground);
  EXPECT_FALSE(AddBackgroundLayer(nullptr, &gradient, &world.show));

  TOrvLayerRectangle* rectangle = AddRectangleLayer(&slide, &settings);
  ASSERT_NE(rectangle, nullptr);
  EXPECT_DOUBLE_EQ(rectangle->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 2.0);
  EXPECT_DOUBLE_EQ(rectangle->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleY], 2.0);
  EXPECT_EQ(rectangle->mKeyFrames.animation.mMode, TVrxEasingMode::em_Linear);
  EXPECT_EQ(rectangle->mColor, ColorToVector3(0xAAFAFF));
  EXPECT_TRUE(rectangle->mWasCreate);

  TOrvLayerEllipse* ellipse = AddEllipseLayer(&slide, &settings);
  TOrvLayerStar* star = AddStarLayer(&slide, &settings);
  TOrvLayerTriangle* triangle = AddTriangleLayer(&slide, &settings);
  const std::string mask = testing::png24("shape_mask.png", testing::filled(16, 16, 0xFFFFFFFFu));
  TOrvLayerShape* shape = AddShapeLayer(mask, &slide, &settings);
  TOrvLayerText* text = AddTextLayer(&slide, "Заголовок", &settings);
  TOrvLayer3DText* text3d = Add3DTextLayer(&slide, "Объём", &settings);
  ASSERT_TRUE(ellipse && star && triangle && shape && text && text3d);
  // Each new layer above the one before.
  EXPECT_EQ(rectangle->renderLevel, kRenderLevelNormal);
  EXPECT_EQ(ellipse->renderLevel, kRenderLevelNormal + 1);
  EXPECT_EQ(star->renderLevel, kRenderLevelNormal + 2);
  EXPECT_EQ(triangle->renderLevel, kRenderLevelNormal + 3);
  EXPECT_EQ(shape->renderLevel, kRenderLevelNormal + 4);
  EXPECT_EQ(text->renderLevel, kRenderLevelNormal + 5);
  EXPECT_EQ(text3d->renderLevel, kRenderLevelNormal + 6);
  EXPECT_EQ(text3d->fText, "Объём");
  EXPECT_TRUE(IsValidID(text3d->mKeyFrames.GetItems(0)->KeyFrameImage));  // its gradient fill
  // Shapes keep their scale; the masked shape and the text have pictures.
  EXPECT_DOUBLE_EQ(star->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 1.0);
  EXPECT_EQ(shape->BackgroundData.MaskFile, mask);
  EXPECT_TRUE(IsValidID(shape->mTextureId));
  EXPECT_EQ(text->TextData.Text(), "Заголовок");
  EXPECT_TRUE(IsValidID(text->mTextureId));
  EXPECT_EQ(slide.Count(), 8);
  // The slide is in drawing order.
  for (int i = 1; i < slide.Count(); ++i) {
    EXPECT_LE(slide.GetItems(i - 1)->renderLevel, slide.GetItems(i)->renderLevel) << i;
  }
  EXPECT_EQ(AddStarLayer(nullptr, &settings), nullptr);
  EXPECT_EQ(AddTextLayer(nullptr, "x", &settings), nullptr);
  EXPECT_EQ(Add3DTextLayer(nullptr, "x", &settings), nullptr);
}

// A plain picture layer at a level, named for the messages.
TLayer* addAt(TSlide& slide, int level, const char* name) {
  auto layer = std::make_unique<TLayerImage>();
  layer->renderLevel = level;
  layer->name = name;
  TLayer* raw = layer.get();
  slide.AddWithoutSort(std::move(layer));
  return raw;
}

TEST(LayerOrder, MovingDownAndUp) {
  TSlide slide;
  TLayer* background = addAt(slide, -1, "background");
  TLayer* a = addAt(slide, 10, "a");
  TLayer* b = addAt(slide, 20, "b");
  TLayer* c = addAt(slide, 20, "c");
  TLayer* d = addAt(slide, 30, "d");
  auto frame = std::make_unique<TLayerRamka>();
  TLayer* ramka = frame.get();
  slide.AddWithoutSort(std::move(frame));

  // The lowest layer goes no lower; the background takes no part.
  MoveLayerDown(a, &slide);
  EXPECT_EQ(a->renderLevel, 10);
  EXPECT_EQ(background->renderLevel, -1);
  // Two equal candidates below: the earlier in the slide takes part.
  MoveLayerDown(d, &slide);
  EXPECT_EQ(d->renderLevel, 20);
  EXPECT_EQ(b->renderLevel, 30);
  EXPECT_EQ(c->renderLevel, 20);
  // Up: the nearest above; the frame (200000) is never a neighbour.
  MoveLayerUp(a, &slide);
  EXPECT_EQ(a->renderLevel, 20);
  EXPECT_EQ(c->renderLevel, 10);  // the first of the two at 20 in the re-sorted slide
  MoveLayerUp(b, &slide);
  EXPECT_EQ(b->renderLevel, 30);
  EXPECT_EQ(ramka->renderLevel, kRenderLevelRamka);
  // The slide is re-sorted.
  for (int i = 1; i < slide.Count(); ++i) {
    EXPECT_LE(slide.GetItems(i - 1)->renderLevel, slide.GetItems(i)->renderLevel) << i;
  }
  // Nothing for what takes no part, or for missing arguments.
  MoveLayerUp(background, &slide);
  EXPECT_EQ(background->renderLevel, -1);
  MoveLayerDown(ramka, &slide);
  EXPECT_EQ(ramka->renderLevel, kRenderLevelRamka);
  MoveLayerDown(nullptr, &slide);
  MoveLayerUp(a, nullptr);
}

TEST(LayerOrder, BringingToTheFront) {
  TSlide slide;
  addAt(slide, -1, "background");
  TLayer* only = addAt(slide, 100000, "only");
  // Beside only the background: unchanged.
  BringLayerToFront(only, &slide);
  EXPECT_EQ(only->renderLevel, 100000);
  // A frame does not count.
  slide.AddWithoutSort(std::make_unique<TLayerRamka>());
  BringLayerToFront(only, &slide);
  EXPECT_EQ(only->renderLevel, 100000);
  TLayer* other = addAt(slide, 100007, "other");
  BringLayerToFront(only, &slide);
  EXPECT_EQ(only->renderLevel, 100008);
  EXPECT_EQ(other->renderLevel, 100007);
  EXPECT_EQ(slide.GetItems(slide.Count() - 2), only);  // below the frame only
}

TEST(LayerOrder, FindingTheBackground) {
  TSlide slide;
  EXPECT_EQ(FindBackgroundLayer(&slide), nullptr);
  slide.Add(std::make_unique<TLayerBackground>());  // an engine background is not one
  addAt(slide, 100000, "image");
  EXPECT_EQ(FindBackgroundLayer(&slide), nullptr);
  auto first = std::make_unique<TOrvLayerBackground>();
  TOrvLayerBackground* raw = first.get();
  slide.Add(std::move(first));
  slide.Add(std::make_unique<TOrvLayerBackground>());
  EXPECT_EQ(FindBackgroundLayer(&slide), raw);
  EXPECT_EQ(FindBackgroundLayer(nullptr), nullptr);
}

TEST(SlideTransitionParams, CopiedFromTheGeometryTransitionOfTheKind) {
  TSlideContainer show;
  SlideShow = &show;
  ASSERT_EQ(show.mAnimations.size(), kShowGeometryAnimationCount);
  for (std::size_t i = 0; i < show.mAnimations.size(); ++i) {
    show.mAnimations[i]->mParam = {double(i), i + 0.25, i + 0.5, i + 0.75};
  }
  struct Case {
    TSlideAnimation kind;
    int geometry;  // -1: none
  };
  const Case cases[] = {
      {saGradientMaskBackground, -1}, {saMozaikaBox, 9},   {saMozaikaRombBackground, 10},
      {saMozaikaBackground, 11},      {saBlur, 14},         {saCircle, 7},
      {saCircle2Background, 8},       {saLine, 0},          {saLine4Background, 3},
      {saDoubleLine2, 5},             {saFourLineBackground, 6}, {saJaluseVert, 12},
      {saJaluseHorBackground, 13},    {saVitesnenieLeft, -1}, {saAlpha, -1},
      {sa3DMoveLeft, -1},
  };
  for (const Case& c : cases) {
    TSlide slide;
    slide.mAnimation = c.kind;
    slide.mAnimationParam = {-1, -2, -3, -4};
    UpdateSlideAnimationParams(&slide);
    EXPECT_EQ(GeometryAnimationIndexOf(c.kind), c.geometry) << int(c.kind);
    if (c.geometry < 0) {
      EXPECT_EQ(slide.mAnimationParam, (std::array<double, 4>{-1, -2, -3, -4})) << int(c.kind);
    } else {
      EXPECT_EQ(slide.mAnimationParam, show.mAnimations[std::size_t(c.geometry)]->mParam) << int(c.kind);
    }
  }
  UpdateSlideAnimationParams(nullptr);
  SlideShow = nullptr;
  // Without a show nothing changes.
  TSlide slide;
  slide.mAnimation = saBlur;
  UpdateSlideAnimationParams(&slide);
  EXPECT_EQ(slide.mAnimationParam, (std::array<double, 4>{}));
}

}  // namespace
}  // namespace zt::engine
