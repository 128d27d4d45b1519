/*
 * Exercises TSlide as the owner of an ordered list of layers, with RecordingLayer objects noting
 * the calls that reach them. The selection is held twice, as an index (getSelected) and as the
 * layer held by the handles (mSelected), and many tests check that the two stay in step when
 * layers are sorted, deleted or picked. A press goes through handleButtonLeft, which stores the
 * point and raises mUpdateSelected, and is resolved by pickAtPress; SlidePicking calls the latter
 * directly on matrices of its own. Add sorts the list at once, while AddWithoutSort keeps the
 * order of the calls, which the picking tests depend on. wasAddOrDelete lowers its flag when read,
 * so the order of the checks matters.
 */
#include "engine/scene/slide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"
#include "scene_fixtures.h"

namespace zt::engine {
namespace {

using testing::pixelView;
using testing::RecordingLayer;

constexpr int kWindowWidth = 1024, kWindowHeight = 512;

// A layer at (x, y) in the pixel view, at depth -5 + translateZ.
std::unique_ptr<RecordingLayer> layerAt(double x, double y, double translateZ = 0,
                                        int level = kRenderLevelNormal, std::string name = "image") {
  auto layer = std::make_unique<RecordingLayer>(std::move(name));
  layer->renderLevel = level;
  layer->set(KeyFrameValueTranslateX, x);
  layer->set(KeyFrameValueTranslateY, y);
  layer->set(KeyFrameValueTranslateZ, translateZ);
  return layer;
}

TEST(Slide, NewSlide) {
  TSlide slide;
  EXPECT_EQ(slide.EngineVersion, 3);
  EXPECT_EQ(slide.mTimeLength, 5.0);
  EXPECT_EQ(slide.mAnimationLength, 2.0);
  EXPECT_EQ(slide.mAnimation, saEmpty);
  EXPECT_EQ(slide.GetAnimationString(), "Пустой");
  EXPECT_EQ(slide.mTimeEasing.mMode, TVrxEasingMode::em_Linear);
  EXPECT_EQ(slide.mGradientNum, -1);
  EXPECT_EQ(slide.getSelected(), -1);
  EXPECT_EQ(slide.PreviewBitmap, nullptr);
  EXPECT_EQ(slide.mAnimationStr.size(), 62u);
  // A new slide counts as changed once.
  EXPECT_TRUE(slide.wasAddOrDelete());
  // Reading the flag lowers it, so the second call answers false without any change in between.
  EXPECT_FALSE(slide.wasAddOrDelete());
}

TEST(Slide, SetAnimationByDisplayName) {
  TSlide slide;
  // The lookup is by exact text, and the stored name really is spelled "черз". Correcting the
  // spelling in one place alone would stop the name from being found. An unknown or empty name
  // leaves the current animation as it was.
  slide.SetAnimation("Сдвиг вниз черз фон");
  EXPECT_EQ(slide.mAnimation, saSdvigDownBackground);
  EXPECT_TRUE(slide.useClipPlanes());
  slide.SetAnimation("Сдвиг вниз через фон");  // not a stored name
  EXPECT_EQ(slide.mAnimation, saSdvigDownBackground);
  slide.SetAnimation("");
  EXPECT_EQ(slide.mAnimation, saSdvigDownBackground);
  slide.SetAnimation("Растворение");
  EXPECT_EQ(slide.mAnimation, saAlpha);
  EXPECT_EQ(slide.GetAnimationString(), "Растворение");
  EXPECT_FALSE(slide.useClipPlanes());
}

TEST(Slide, AddSortsByLevelThenFarToNear) {
  TSlide slide;
  RecordingLayer* far = nullptr;
  RecordingLayer* nearer = nullptr;
  {
    auto a = layerAt(0, 0, 1.0);  // depth -4
    far = a.get();
    // Add returns the index at which the layer ended up after sorting, not the index of the call.
    EXPECT_EQ(slide.Add(std::move(a)), 0);
  }
  {
    auto b = layerAt(0, 0, -0.5);  // depth -5.5: nearer, drawn after
    nearer = b.get();
    EXPECT_EQ(slide.Add(std::move(b)), 1);
  }
  auto frame = layerAt(0, 0, 0, kRenderLevelRamka, "ramka");
  EXPECT_EQ(slide.Add(std::move(frame)), 2);
  // A lower level than all others goes first, whatever its depth.
  auto background = layerAt(0, 0, -3, kRenderLevelBackground, "background");
  const TLayer* backgroundPtr = background.get();
  EXPECT_EQ(slide.Add(std::move(background)), 0);
  ASSERT_EQ(slide.Count(), 4);
  EXPECT_EQ(slide.GetItems(0), backgroundPtr);
  EXPECT_EQ(slide.GetItems(1), far);
  EXPECT_EQ(slide.GetItems(2), nearer);
  EXPECT_EQ(slide.GetItems(3)->name, "ramka");
  // A layer that moved nearer than its neighbour is drawn after it once sorted.
  far->set(KeyFrameValueTranslateZ, -1.0);
  slide.Sort();
  EXPECT_EQ(slide.GetItems(1), nearer);
  EXPECT_EQ(slide.GetItems(2), far);
  // An index outside the list, here -1 and one past the end, gives a null pointer.
  EXPECT_EQ(slide.GetItems(-1), nullptr);
  EXPECT_EQ(slide.GetItems(4), nullptr);
}

TEST(Slide, SelectionFollowsItsLayerThroughSorts) {
  TSlide slide;
  auto a = layerAt(0, 0, 0);
  // The slide takes ownership in the next statement, so the plain pointer has to be taken before
  // the move.
  RecordingLayer* moving = a.get();
  slide.Add(std::move(a));
  slide.Add(layerAt(0, 0, -0.5));
  slide.setSelected(0);
  ASSERT_EQ(slide.GetCurrentLayer(), moving);
  moving->set(KeyFrameValueTranslateZ, -1.0);  // now the nearest
  slide.Sort();
  // The depths are now -6 for this layer and -5.5 for the other, so it goes from index 0 to 1. An
  // index that stayed at 0 would silently select the other layer.
  EXPECT_EQ(slide.getSelected(), 1);
  EXPECT_EQ(slide.GetCurrentLayer(), moving);
  EXPECT_EQ(slide.mSelected.getLayer(), moving);
}

TEST(Slide, SetSelectedOutsideTheListDeselects) {
  TSlide slide;
  slide.Add(layerAt(0, 0));
  slide.Add(layerAt(0, 0, -1));
  struct Case {
    int given, stored;
  };
  // With two layers, 2 is the first index past the end. Any value outside the list is stored as
  // -1, not as the nearest valid index. The valid entries between the bad ones make sure that
  // there is a selection to drop.
  const Case cases[] = {{1, 1}, {2, -1}, {0, 0}, {-1, -1}, {-7, -1}, {1000, -1}};
  for (const Case& c : cases) {
    slide.setSelected(c.given);
    EXPECT_EQ(slide.getSelected(), c.stored) << c.given;
    EXPECT_EQ(slide.isSelectedLayer(), c.stored >= 0) << c.given;
    // For a stored -1 GetItems returns null, so the same comparison covers both selected and
    // deselected states.
    EXPECT_EQ(slide.mSelected.getLayer(), slide.GetItems(c.stored)) << c.given;
    EXPECT_EQ(slide.GetCurrentLayer(), slide.GetItems(c.stored)) << c.given;
  }
}

TEST(Slide, DeleteSelected) {
  TSlide slide;
  slide.Add(layerAt(0, 0));
  slide.Add(layerAt(0, 0, -1));
  // Takes away the flag raised by the two Add calls; otherwise the check after the empty
  // DeleteSelected would see it and fail.
  ASSERT_TRUE(slide.wasAddOrDelete());

  // Without a selection nothing happens, and the change flag stays down.
  slide.DeleteSelected();
  EXPECT_EQ(slide.Count(), 2);
  EXPECT_FALSE(slide.wasAddOrDelete());
  EXPECT_EQ(slide.mUpdateSelected.load(), 0);

  slide.setSelected(1);
  const TLayer* kept = slide.GetItems(0);
  slide.DeleteSelected();
  ASSERT_EQ(slide.Count(), 1);
  EXPECT_EQ(slide.GetItems(0), kept);
  EXPECT_EQ(slide.getSelected(), -1);
  EXPECT_EQ(slide.mSelected.getLayer(), nullptr);
  EXPECT_TRUE(slide.wasAddOrDelete());
  // A real deletion also raises this request, which the call without a selection left at 0.
  EXPECT_EQ(slide.mUpdateSelected.load(), 1);
}

TEST(Slide, DeletingALayerNeverLeavesTheHandlesOnIt) {
  TSlide slide;
  slide.Add(layerAt(0, 0));
  slide.Add(layerAt(0, 0, -1));
  slide.Add(layerAt(0, 0, -2));
  slide.setSelected(2);
  const TLayer* selected = slide.GetItems(2);
  // The selected layer moves from index 2 to 1 when the one before it goes, and the index must
  // move with it.
  slide.Delete(0);  // before the selection: the index follows
  EXPECT_EQ(slide.getSelected(), 1);
  EXPECT_EQ(slide.GetCurrentLayer(), selected);
  slide.Delete(1);  // the selected layer itself
  // The index would still be within reach of a shorter list, so it is reset to -1 and does not
  // pass to a neighbour. The handles let go as well, since the slide owned the layer they held.
  EXPECT_EQ(slide.getSelected(), -1);
  EXPECT_EQ(slide.mSelected.getLayer(), nullptr);
  slide.setSelected(0);
  slide.Clear();
  EXPECT_EQ(slide.Count(), 0);
  EXPECT_EQ(slide.mSelected.getLayer(), nullptr);
}

TEST(Slide, WasLoadAnswersWhetherEveryLayerIsReady) {
  TSlide empty;
  EXPECT_TRUE(empty.wasLoad(0, 0));

  TSlide slide;
  auto a = layerAt(0, 0, 0);
  auto b = layerAt(0, 0, -1);
  auto c = layerAt(0, 0, -2);
  RecordingLayer *pa = a.get(), *pb = b.get(), *pc = c.get();
  slide.Add(std::move(a));
  slide.Add(std::move(b));
  slide.Add(std::move(c));
  EXPECT_TRUE(slide.wasLoad(0, 0));
  pb->loaded = false;
  EXPECT_FALSE(slide.wasLoad(0, 1));
  // Two calls to wasLoad were made so far, the first with all layers ready and the second with the
  // middle one missing; each layer has to count both.
  EXPECT_EQ(pa->wasLoadCalls, 2);
  EXPECT_EQ(pb->wasLoadCalls, 2);
  EXPECT_EQ(pc->wasLoadCalls, 2);  // asked although one before it was missing
}

TEST(Slide, FoundCameraLayerByKind) {
  TSlide slide;
  slide.Add(layerAt(0, 0));
  EXPECT_EQ(slide.FoundCameraLayer(), -1);
  auto camera = layerAt(0, 0, 0, kRenderLevelBackground, "camera");
  camera->camera = true;
  auto background = layerAt(0, 0, 1, kRenderLevelBackground, "background");
  slide.Add(std::move(background));  // farther: before the camera at the same level
  slide.Add(std::move(camera));
  // The list is background (depth -4), camera (depth -5), then the normal layer, because the
  // background level comes first. The answer is an index into this sorted list, so it changes when
  // layers are added in front.
  EXPECT_EQ(slide.FoundCameraLayer(), 1);
  // The role name alone does not make a camera.
  TSlide named;
  named.Add(layerAt(0, 0, 0, kRenderLevelBackground, "camera"));
  EXPECT_EQ(named.FoundCameraLayer(), -1);
}

TEST(Slide, ResizeReachesTheHandlesAndEveryLayer) {
  TSlide slide;
  auto a = layerAt(0, 0);
  RecordingLayer* pa = a.get();
  slide.Add(std::move(a));
  // The picture area (889 wide, starting at 56) is narrower than the window (1000), so mixing up
  // the two widths would show in the numbers recorded below.
  slide.resize(56, 0, 889, 500, 1000, 500);
  EXPECT_EQ(slide.mWasResize.load(), 1);
  EXPECT_EQ(pa->resized, (std::vector<int>{56, 0, 889, 500, 1000, 500}));
  EXPECT_EQ(slide.mSelected.mScreen.x.load(), 56);
  EXPECT_EQ(slide.mSelected.mScreen.width.load(), 889);
  EXPECT_EQ(slide.mSelected.mScreen.windowHeight.load(), 500);
}

// Picking on a view injected in place of the one read from GL.
class SlidePicking : public ::testing::Test {
 protected:
  void SetUp() override {
    const TViewState view = pixelView(kWindowWidth, kWindowHeight);
    slide.mViewMatrix = view.modelView;
    slide.mProjMatrix = view.projection;
    slide.mViewport = view.viewport;
    slide.mScreen.windowWidth = kWindowWidth;
    slide.mScreen.windowHeight = kWindowHeight;
  }
  // Sets the press point and picks at once, without handleButtonLeft and its mUpdateSelected
  // request. The handles' state therefore stays as the test left it.
  void press(int x, int y) {
    slide.mBeginX = x;
    slide.mBeginY = y;
    slide.pickAtPress();
  }
  TSlide slide;
};

TEST_F(SlidePicking, NearestWinsAndOfEquallyNearOnesTheLater) {
  // All 200 × 100, centred at (200, 150) unless said otherwise.
  auto first = layerAt(200, 150, 0);
  auto second = layerAt(210, 150, 0);      // as near as the first, later in the list
  auto elsewhere = layerAt(600, 400, -2);  // the nearest, but not under the press
  TLayer* pSecond = second.get();
  slide.AddWithoutSort(std::move(first));
  slide.AddWithoutSort(std::move(second));
  slide.AddWithoutSort(std::move(elsewhere));
  // The point lies in the first box, (100, 100)-(300, 200), and in the second, (110, 100)-(310,
  // 200). Both are at depth -5, so the later one wins. The third is nearer at -7 but covers (500,
  // 350)-(700, 450).
  press(200, 150);
  EXPECT_EQ(slide.mSelected.getLayer(), pSecond);
  EXPECT_EQ(slide.getSelected(), 1);

  // A nearer layer wins over a farther one later in the list (nothing is
  // sorted here).
  auto nearest = layerAt(200, 150, -1);
  TLayer* pNearest = nearest.get();
  // Replaces the layer that was out of reach by one under the press at depth -6. The layer added
  // next sits at index 3 with depth -5, so a rule of "last in the list wins" would give 3 here and
  // not 2.
  slide.SetItems(2, std::move(nearest));
  slide.AddWithoutSort(layerAt(200, 150, 0));
  press(200, 150);
  EXPECT_EQ(slide.mSelected.getLayer(), pNearest);
  EXPECT_EQ(slide.getSelected(), 2);
}

TEST_F(SlidePicking, ScaledAndTurnedLayersArePickedWhereTheyAreDrawn) {
  auto wide = layerAt(200, 150);
  wide->set(KeyFrameValueScaleX, 2);  // (0, 100)-(400, 200)
  TLayer* pWide = wide.get();
  slide.AddWithoutSort(std::move(wide));
  // Without the scale the box would end at x = 300, so a hit at 380 shows that the scale is taken
  // into account.
  press(380, 150);
  EXPECT_EQ(slide.mSelected.getLayer(), pWide);

  // A second slide is needed because the wide layer covers (280, 150) and would be picked where
  // the turned one must be missed.
  TSlide other;
  other.mViewMatrix = slide.mViewMatrix;
  other.mProjMatrix = slide.mProjMatrix;
  other.mViewport = slide.mViewport;
  other.mScreen.windowHeight = kWindowHeight;
  auto turned = layerAt(200, 150);
  turned->set(KeyFrameValueAngleOXY, 90);  // covers (150, 50)-(250, 250) on screen
  TLayer* pTurned = turned.get();
  other.AddWithoutSort(std::move(turned));
  // Unturned the box is (100, 100)-(300, 200). A quarter turn swaps its half sizes of 100 and 50,
  // which leaves x = 280 outside and brings y = 60 inside.
  other.mBeginX = 280;  // inside the unturned box only
  other.mBeginY = 150;
  other.pickAtPress();
  EXPECT_EQ(other.mSelected.getLayer(), nullptr);
  other.mBeginX = 200;
  other.mBeginY = 60;  // inside the turned box only
  other.pickAtPress();
  EXPECT_EQ(other.mSelected.getLayer(), pTurned);
}

TEST_F(SlidePicking, BackgroundFrameAndCameraAreNeverPicked) {
  slide.AddWithoutSort(layerAt(200, 150, -1, kRenderLevelBackground, "background"));
  slide.AddWithoutSort(layerAt(200, 150, -1, kRenderLevelRamka, "ramka"));
  // Has the name and the background level but not the camera flag that FoundCameraLayer looks for.
  // All three layers lie under the press, so a hit on any of them would show.
  slide.AddWithoutSort(layerAt(200, 150, -1, kRenderLevelBackground, "camera"));
  press(200, 150);
  EXPECT_EQ(slide.mSelected.getLayer(), nullptr);
  EXPECT_EQ(slide.getSelected(), -1);
}

TEST_F(SlidePicking, PickWithoutSelectedKeyFrameKeepsTheIndexButNotTheHandles) {
  auto layer = layerAt(200, 150);
  // Leaves the layer without a current key frame. This is a case where the two forms of the
  // selection differ on purpose: getSelected names the layer while mSelected holds none, so code
  // must not take one as proof of the other.
  layer->mKeyFrames.SetCurrent(-1);
  slide.AddWithoutSort(std::move(layer));
  press(200, 150);
  EXPECT_EQ(slide.mSelected.getLayer(), nullptr);
  EXPECT_EQ(slide.getSelected(), 0);
}

TEST_F(SlidePicking, NoPickWhileAResizeDragRunsOrInCameraMode) {
  auto a = layerAt(200, 150);
  auto b = layerAt(600, 300);
  TLayer* pa = a.get();
  slide.AddWithoutSort(std::move(a));
  slide.AddWithoutSort(std::move(b));
  slide.setSelected(0);
  // Stands for a drag on the right handle in progress. The press on the other layer must then
  // leave the selection alone, or the drag would go on with a different layer.
  slide.mSelected.mState = kHandleRight;
  press(600, 300);
  EXPECT_EQ(slide.mSelected.getLayer(), pa);
  slide.mSelected.mState = kHandleMove;  // a move does not hold the pick back
  press(600, 300);
  EXPECT_EQ(slide.getSelected(), 1);

  // Deselected first, so that -1 after the press means that no pick took place in camera mode;
  // with a layer still selected the result would be unclear.
  slide.setSelected(-1);
  slide.UseCamera = true;
  press(600, 300);
  EXPECT_EQ(slide.getSelected(), -1);
}

TEST(Slide, PressAsksForAPickUnlessOnTheKnob) {
  TSlide slide;
  auto layer = layerAt(200, 150);
  RecordingLayer* p = layer.get();
  slide.Add(std::move(layer));
  // The handles need the screen size, a selected layer and a view before they can tell what a
  // press hits, so these steps come before the first handleButtonLeft.
  slide.resize(0, 0, kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight);
  slide.setSelected(0);
  p->settle();
  ASSERT_TRUE(slide.mSelected.applyView(pixelView(kWindowWidth, kWindowHeight)));

  EXPECT_EQ(slide.handleButtonLeft(200, 150, true), kHandleMove);
  // Reads the request and resets it to 0, so the check after the release sees just what the
  // release did. pickAtPress is not called in this test, so nothing else takes the request down.
  EXPECT_EQ(slide.mUpdateSelected.exchange(0), 1);
  EXPECT_EQ(slide.mBeginX.load(), 200);
  EXPECT_EQ(slide.mBeginY.load(), 150);
  EXPECT_EQ(slide.handleButtonLeft(200, 150, false), kHandleNone);  // a release
  EXPECT_EQ(slide.mUpdateSelected.load(), 0);
  // The layer's top edge is at y = 100, so this point is 52 pixels above it, on the knob. A pick
  // here would find nothing and lose the layer that is about to be turned.
  EXPECT_EQ(slide.handleButtonLeft(200, 48, true), kHandleRotate);
  EXPECT_EQ(slide.mUpdateSelected.load(), 0);
  EXPECT_EQ(slide.handleButtonLeft(900, 400, true), kHandleNone);  // outside: drops, then picks anew
  EXPECT_EQ(slide.mUpdateSelected.load(), 1);
  EXPECT_EQ(slide.mSelected.getLayer(), nullptr);

  double angle = 0;
  slide.UseCamera = true;
  EXPECT_EQ(slide.handleMove(200, 150, angle), kHandleNone);
}

TEST(Slide, GetLayerAtPosPrefersTheHigherLevelAndIgnoresTheBackground) {
  // Screen box 8 × 6 world units on an 800 × 600 viewport: 100 pixels a unit.
  TAABB2 screen;
  // The box is stretched over two opposite corners, which makes it 8 by 6 units around the origin,
  // so world (0, 0) falls on pixel (400, 300).
  screen.expandBy(-4, -3);
  screen.expandBy(4, 3);
  TSlide slide;
  slide.resize(0, 0, 800, 600, 800, 600);
  auto makeLayer = [](double x, double y, int level, std::string name) {
    auto layer = std::make_unique<RecordingLayer>(std::move(name), 1.0f, 1.0f);  // 2 × 2 units
    layer->renderLevel = level;
    layer->set(KeyFrameValueTranslateX, x);
    layer->set(KeyFrameValueTranslateY, y);
    return layer;
  };
  slide.AddWithoutSort(makeLayer(0, 0, kRenderLevelBackground, "background"));
  // The background box covers (300, 200)-(500, 400) and so contains the point, yet it is passed
  // over.
  EXPECT_EQ(slide.GetLayerAtPos(screen, 400, 300), nullptr);  // only the background there

  auto low = makeLayer(0, 0, kRenderLevelNormal, "image");        // (300, 200)-(500, 400)
  auto high = makeLayer(0.5, 0, kRenderLevelNormal + 1, "text");  // (350, 200)-(550, 400)
  auto twin = makeLayer(0, 0, kRenderLevelNormal, "image");       // same place and level as low
  TLayer *pLow = low.get(), *pHigh = high.get();
  slide.AddWithoutSort(std::move(low));
  slide.AddWithoutSort(std::move(high));
  // Added last and equal to the first in place and level. At (320, 300), left of the text layer's
  // edge at 350, the earlier of the two is returned; pickAtPress settles a tie the other way.
  slide.AddWithoutSort(std::move(twin));
  struct Case {
    int x, y;
    TLayer* expected;
  };
  const Case cases[] = {
      {320, 300, pLow},                          // only the two equal ones: the first in the list
      {400, 300, pHigh},                         // all three: the higher level
      {549, 399, pHigh},   {550, 300, nullptr},  // right and bottom edges are outside
      {300, 250, pLow},                          // the left edge is inside
      {299, 300, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(slide.GetLayerAtPos(screen, c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(Slide, CopiesSharePreviewAndItOutlivesTheOriginal) {
  auto original = std::make_unique<TSlide>();
  original->PreviewBitmap = std::make_shared<imaging::PackedPicture>(raster::Bitmap32(4, 3));
  TSlide copy;
  // The second argument takes the settings, the preview among them, and the third takes the
  // layers.
  copy.Copy(*original, true, false);
  EXPECT_EQ(copy.PreviewBitmap, original->PreviewBitmap);
  original.reset();
  ASSERT_NE(copy.PreviewBitmap, nullptr);
  // The picture is shared by reference count. With the original gone the copy is its one owner,
  // which also shows that the slide keeps no further reference elsewhere.
  EXPECT_EQ(copy.PreviewBitmap.use_count(), 1);
  EXPECT_EQ(copy.PreviewBitmap->width(), 4);
  EXPECT_EQ(copy.PreviewBitmap->height(), 3);
  // A copy without settings keeps its own picture.
  TSlide third;
  third.Copy(copy, false, false);
  EXPECT_EQ(third.PreviewBitmap, nullptr);
}

TEST(Slide, CopyTakesSettingsAndMakesLayersOfItsOwn) {
  TSlide source;
  source.mTimeLength = 7.5;
  source.mAnimationLength = 1.25;
  source.mAnimation = sa3DMoveUp;
  source.mGradientNum = 4;
  source.mAnimationParam = {1, 2, 3, 4};
  source.mTimeEasing.mMode = TVrxEasingMode::em_BounceOut;
  source.Styled = true;
  source.StyleName = "Весна";
  ASSERT_TRUE(source.AudioParams.SlideTrack.SetFileName("a.mp3"));
  source.AudioParams.SlideTrack.VolumeTrack = 40;
  // Called before the layers are added. The copy gets no resize call of its own, so the six
  // numbers found in its layers below must have come from the source.
  source.resize(3, 4, 300, 200, 310, 210);
  source.Add(layerAt(10, 20, 0));
  source.Add(layerAt(30, 40, -1));

  TSlide copy;
  copy.Add(layerAt(0, 0));  // replaced by the copy
  copy.Copy(source, true, true);
  EXPECT_EQ(copy.mTimeLength, 7.5);
  EXPECT_EQ(copy.mAnimationLength, 1.25);
  EXPECT_EQ(copy.mAnimation, sa3DMoveUp);
  EXPECT_EQ(copy.mGradientNum, 4);
  EXPECT_EQ(copy.mAnimationParam, source.mAnimationParam);
  EXPECT_EQ(copy.mTimeEasing.mMode, TVrxEasingMode::em_BounceOut);
  EXPECT_TRUE(copy.Styled);
  EXPECT_EQ(copy.StyleName, "Весна");
  EXPECT_EQ(copy.AudioParams.SlideTrack.FileName(), "a.mp3");
  EXPECT_EQ(copy.AudioParams.SlideTrack.VolumeTrack, 40);

  ASSERT_EQ(copy.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* made = static_cast<RecordingLayer*>(copy.GetItems(i));
    // The copy has to hold other objects than the source, because each slide owns its layers; the
    // key frame values are still equal.
    EXPECT_NE(made, source.GetItems(i));
    EXPECT_EQ(made->GetKeyFrameValue(KeyFrameValueTranslateX),
              source.GetItems(i)->GetKeyFrameValue(KeyFrameValueTranslateX));
    EXPECT_EQ(made->resized, (std::vector<int>{3, 4, 300, 200, 310, 210}));
    EXPECT_EQ(made->createdWith, (std::vector<bool>{true}));
  }

  // Layers only: the settings stay.
  TSlide layersOnly;
  layersOnly.Copy(source, false, true);
  EXPECT_EQ(layersOnly.mAnimation, saEmpty);
  EXPECT_EQ(layersOnly.Count(), 2);
}

// Each ask is what makes a layer's texture manager learn of a missing
// picture: a slide waiting for several asks every layer on every pass, not
// only the first that is missing, so that they are decoded side by side.
TEST(Slide, WasLoadAsksEveryLayerAlsoAfterOneThatIsMissing) {
  struct Case {
    std::vector<bool> loaded;
    bool whole;
  };
  for (const Case& c : {Case{{true, false, false, true}, false}, Case{{false, true, false}, false},
                        Case{{true, true, true}, true}}) {
    TSlide slide;
    std::vector<RecordingLayer*> layers;
    for (const bool loaded : c.loaded) {
      auto layer = std::make_unique<RecordingLayer>();
      layer->loaded = loaded;
      // The pointers are kept in the order of creation, so the counts can be checked without
      // relying on where Add placed each layer.
      layers.push_back(layer.get());
      slide.Add(std::move(layer));
    }
    // The second pass repeats the question with nothing changed. Each count must equal the pass
    // number, so an answer remembered from the first pass, or a loop that stops at the first
    // missing layer, would fail.
    for (int pass = 1; pass <= 2; ++pass) {
      EXPECT_EQ(slide.wasLoad(0, 1), c.whole);
      for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->wasLoadCalls, pass) << "layer " << i << " of " << layers.size() << ", pass " << pass;
      }
    }
  }
}

}  // namespace
}  // namespace zt::engine
