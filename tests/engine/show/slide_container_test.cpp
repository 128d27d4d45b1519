// The show on a recording graphics backend: slide timing, aspect kinds, the
// selection and the edits of the selected slide, which slide each frame
// draws, the texture references the frames move, and the lock.

#include "engine/show/slide_container.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <latch>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/base/show_lock_state.h"
#include "engine/scene/slide.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/show/transition_meshes.h"
#include "fake_texture_backend.h"
#include "fixed_ticks.h"
#include "picture_fixtures.h"
#include "scene_fixtures.h"

namespace zt::engine {
namespace {

using testing::FixedTicks;
using testing::RecordingLayer;

constexpr int kWidth = 1600, kHeight = 900;

// Records every slide the show draws; the view is the scene camera on a
// 1600 x 900 viewport.
class FakeGraphics final : public TShowGraphics {
 public:
  struct Draw {
    const TSlide* slide;
    bool clipPlanes;
    int gpu;
    double time, begin, end;
  };

  FakeGraphics() {
    view.viewport = {0, 0, kWidth, kHeight};
    view.projection = SceneProjectionMatrix(double(kWidth) / kHeight);
    view.modelView = SceneViewMatrix();
  }

  std::uint32_t takeError() override { return 0; }
  void enableBlending() override { ++blendings; }
  TViewState readViewState() override { return view; }
  void drawSlide(TSlide& slide, bool aUseClipPlanes, int aGpuNum, double aTime, double aBeginTime,
                 double aEndTime, const TAABB2&, const TAABB2&) override {
    draws.push_back({&slide, aUseClipPlanes, aGpuNum, aTime, aBeginTime, aEndTime});
    if (onDraw) onDraw();
  }

  TViewState view;
  std::vector<Draw> draws;
  int blendings = 0;
  std::function<void()> onDraw;
};

// Texture references per slot, kept outside the layer so that they can be
// read after the layer was freed.
struct References {
  std::array<int, 2> count{};
  bool destroyed = false;
};

class CountingLayer final : public RecordingLayer {
 public:
  explicit CountingLayer(References* aRefs, std::string aName = "image")
      : RecordingLayer(std::move(aName)), refs(aRefs) {}
  ~CountingLayer() override { refs->destroyed = true; }
  void AddRef(int aGpuNum) override { ++refs->count[std::size_t(aGpuNum)]; }
  void Release(int aGpuNum) override { --refs->count[std::size_t(aGpuNum)]; }
  References* refs;
};

std::unique_ptr<TSlide> slideOf(double length, double transition) {
  auto slide = std::make_unique<TSlide>();
  slide->mTimeLength = length;
  slide->mAnimationLength = transition;
  return slide;
}

class Show : public ::testing::Test {
 protected:
  void SetUp() override {
    GpuTimers[0].store(&clock);
    GpuTimers[1].store(&editorClock);
    show.resize(0, 0, kWidth, kHeight, kWidth, kHeight);
  }
  void TearDown() override {
    GpuTimers[0].store(nullptr);
    GpuTimers[1].store(nullptr);
  }

  // n slides of 5 s with 2 s transitions (begins 0, 3, 6, ...), each with
  // one counting layer.
  void fill(int n) {
    show.Clear();
    refs.assign(std::size_t(n), References{});
    for (int i = 0; i < n; ++i) {
      auto slide = slideOf(5, 2);
      slide->Add(std::make_unique<CountingLayer>(&refs[std::size_t(i)]));
      show.Add(std::move(slide));
    }
    show.updateSlideTime();
  }

  // Slot-0 references of every slide, in order.
  std::vector<int> slotZero() const {
    std::vector<int> counts;
    for (const References& r : refs) counts.push_back(r.count[0]);
    return counts;
  }

  void play() { clock.SetTime(1); }  // any reading but 0 means playing
  void stop() { clock.Stop(); }

  const TSlide* lastDrawn() const { return graphics.draws.empty() ? nullptr : graphics.draws.back().slide; }

  // Declared before the show: the show's layers write into them as they go.
  std::vector<References> refs;
  FakeGraphics graphics;
  TSlideContainer show{&graphics};
  TMyTimer clock{std::make_shared<FixedTicks>()};
  TMyTimer editorClock{std::make_shared<FixedTicks>()};
};

TEST_F(Show, NewShowHasOneEmptySlideAndTheDefaults) {
  ASSERT_EQ(show.Count(), 1);
  EXPECT_EQ(show.Get(0)->Count(), 0);
  EXPECT_EQ(show.GetAspectType(), 2);
  EXPECT_EQ(show.GetSelectedSlide(), 0);
  EXPECT_EQ(show.getCurrentRenderSlide(), -1);
  EXPECT_EQ(show.mBeginAnimation, saAlpha);
  EXPECT_EQ(show.mBeginAnimationLength, 0);
  EXPECT_EQ(show.mTimeExactly.load(), 0);
  EXPECT_NE(show.mBackroundSlide, nullptr);
  EXPECT_EQ(show.Get(1), nullptr);
  EXPECT_EQ(show.Get(-1), nullptr);
}

TEST_F(Show, TimingOverlapsEachSlideWithTheTransitionOutOfThePreviousOne) {
  show.Clear();
  show.Add(slideOf(5, 2));  // A
  show.Add(slideOf(4, 1));  // B
  show.Add(slideOf(6, 2));  // C
  show.updateSlideTime();
  EXPECT_DOUBLE_EQ(show.Get(0)->mBeginTime, 0);
  EXPECT_DOUBLE_EQ(show.Get(1)->mBeginTime, 3);
  EXPECT_DOUBLE_EQ(show.Get(2)->mBeginTime, 6);
  EXPECT_DOUBLE_EQ(show.mAllTime.load(), 12);
  EXPECT_EQ(show.GetTimeInMs(), 12000);

  const struct {
    double time;
    int slide;
  } cases[] = {{-1, 0}, {0, 0}, {4.999, 0}, {5, 1}, {6.999, 1}, {7, 2}, {12, 2}, {100, 2}};
  for (const auto& c : cases) EXPECT_EQ(show.GetSlideAtTime(c.time), c.slide) << "time " << c.time;
}

TEST_F(Show, OneSlideIsCurrentAtAnyTimeAndAnEmptyShowAnswersTheSlideDrawnLast) {
  show.Get(0)->mTimeLength = 7.5;
  show.updateSlideTime();
  EXPECT_DOUBLE_EQ(show.mAllTime.load(), 7.5);
  EXPECT_EQ(show.GetTimeInMs(), 7500);
  for (const double t : {-3.0, 0.0, 7.5, 1e9}) EXPECT_EQ(show.GetSlideAtTime(t), 0) << t;

  show.Clear();
  show.updateSlideTime();
  EXPECT_EQ(show.mAllTime.load(), 0);
  EXPECT_EQ(show.GetSlideAtTime(3), -1);
}

TEST_F(Show, LengthInMillisecondsRoundsHalfToEvenAndStaysInRange) {
  const struct {
    double seconds;
    int ms;
  } cases[] = {{0.0005, 0}, {0.0015, 2}, {2.5e-3, 2}, {1e12, std::numeric_limits<int>::max()}};
  for (const auto& c : cases) {
    show.Get(0)->mTimeLength = c.seconds;
    show.updateSlideTime();
    EXPECT_EQ(show.GetTimeInMs(), c.ms) << c.seconds;
  }
}

TEST_F(Show, AspectKindsAndTheirCanvases) {
  const struct {
    int kind;
    double aspect;
    TCanvasSize canvas;
  } cases[] = {{0, 4.0 / 3, {1600, 1200}}, {1, 1.25, {1600, 1280}},  {2, 16.0 / 9, {1600, 900}},
               {3, 1.6, {1600, 1000}},     {4, 5.0 / 3, {1600, 960}}, {5, 1.5, {1600, 1068}},
               {7, 4.0 / 3, {1600, 1200}}, {-1, 4.0 / 3, {1600, 1200}}};
  for (const auto& c : cases) {
    show.SetAspect(c.kind);
    EXPECT_EQ(show.GetAspectType(), c.kind);
    EXPECT_DOUBLE_EQ(show.GetAspect(), c.aspect) << "kind " << c.kind;
    EXPECT_EQ(show.GetCanvasSize(), c.canvas) << "kind " << c.kind;
  }
}

TEST_F(Show, SelectionStaysInsideTheList) {
  fill(3);
  show.SetSelectedSlide(2);
  EXPECT_EQ(show.GetSelectedSlide(), 2);
  for (const int outside : {3, -1, 100}) {
    show.SetSelectedSlide(outside);
    EXPECT_EQ(show.GetSelectedSlide(), 2) << outside;
  }
  EXPECT_EQ(show.getCurrentSlide(), show.Get(2));

  // A selection left outside the list reads as slide 0 and no current slide.
  show.mCurrentNum.store(9);
  EXPECT_EQ(show.GetSelectedSlide(), 0);
  EXPECT_EQ(show.getCurrentSlide(), nullptr);
  show.setTimeLength(42);  // edits need a selected slide: nothing happens
  for (int i = 0; i < 3; ++i) EXPECT_EQ(show.Get(i)->mTimeLength, 5);
  EXPECT_EQ(show.AddLayer(std::make_unique<RecordingLayer>()), -1);
}

TEST_F(Show, DeletingSlides) {
  // The only slide loses its layers and stays.
  TSlide* only = show.Get(0);
  only->Add(std::make_unique<RecordingLayer>());
  show.DeleteSlide(0);
  ASSERT_EQ(show.Count(), 1);
  EXPECT_EQ(show.Get(0), only);
  EXPECT_EQ(only->Count(), 0);

  // Deleting the selected last slide of several selects the new last one.
  fill(3);
  show.SetSelectedSlide(2);
  const TSlide* second = show.Get(1);
  show.DeleteSlide(2);
  EXPECT_EQ(show.Count(), 2);
  EXPECT_TRUE(refs[2].destroyed);
  EXPECT_EQ(show.GetSelectedSlide(), 1);
  EXPECT_EQ(show.getCurrentSlide(), second);

  for (const int outside : {-1, 2}) {
    show.DeleteSlide(outside);
    EXPECT_EQ(show.Count(), 2) << outside;
  }
}

TEST_F(Show, ListOperationsReplaceAndInsertUnderTheShowsOwnership) {
  fill(2);
  auto replacement = slideOf(9, 1);
  const TSlide* replacementRaw = replacement.get();
  show.SetItems(0, std::move(replacement));
  EXPECT_TRUE(refs[0].destroyed);
  EXPECT_EQ(show.Get(0), replacementRaw);

  EXPECT_FALSE(show.InsertSlide(3, slideOf(1, 1)));
  EXPECT_TRUE(show.InsertSlide(2, slideOf(1, 1)));
  EXPECT_TRUE(show.InsertSlide(0, slideOf(2, 1)));
  ASSERT_EQ(show.Count(), 4);
  EXPECT_EQ(show.Get(1), replacementRaw);
  EXPECT_EQ(show.Get(0)->mTimeLength, 2);
  EXPECT_EQ(show.Get(3)->mTimeLength, 1);
  EXPECT_EQ(show.AddSlide(slideOf(3, 1)), 4);
  EXPECT_EQ(show.Add(nullptr), -1);
}

TEST_F(Show, ForwardPlayKeepsOneReferenceOnTheDrawnSlideAndOneOnTheNext) {
  fill(4);  // slides end at 5, 8, 11, 14
  play();
  const struct {
    double time;
    int drawn;
    std::vector<int> references;
  } frames[] = {
      {1, 0, {1, 1, 0, 0}},
      {2, 0, {1, 1, 0, 0}},
      {6, 1, {0, 1, 1, 0}},
      {9, 2, {0, 0, 1, 1}},
      {12, 3, {0, 0, 0, 1}},
      {13, 3, {0, 0, 0, 1}},
      // Past the end of the last slide the show starts over at slide 0.
      {20, 0, {1, 1, 0, 0}},
  };
  for (const auto& f : frames) {
    EXPECT_TRUE(show.render(0, f.time));
    EXPECT_EQ(show.getCurrentRenderSlide(), f.drawn) << "time " << f.time;
    EXPECT_EQ(lastDrawn(), show.Get(f.drawn)) << "time " << f.time;
    EXPECT_EQ(slotZero(), f.references) << "time " << f.time;
  }
  for (const References& r : refs) EXPECT_EQ(r.count[1], 0) << "slot 1 untouched";
}

TEST_F(Show, PlayingDrawsTheSlideAtItsLocalTime) {
  fill(3);
  show.Get(1)->mAnimation = saSdvigLeft;  // moves whole slides: clipped, and so is the one after it
  play();
  const struct {
    double time;
    int slide;
    double local;
    bool clipped;
  } cases[] = {{1, 0, 1, false}, {5.5, 1, 2.5, true}, {9, 2, 3, true}, {11, 0, 11, false}};
  for (const auto& c : cases) {
    graphics.draws.clear();
    show.render(0, c.time);
    ASSERT_EQ(graphics.draws.size(), 1u) << c.time;
    const FakeGraphics::Draw& d = graphics.draws[0];
    EXPECT_EQ(d.slide, show.Get(c.slide)) << c.time;
    EXPECT_DOUBLE_EQ(d.time, c.local) << c.time;
    EXPECT_EQ(d.begin, 0);
    EXPECT_EQ(d.end, 5);
    EXPECT_EQ(d.clipPlanes, c.clipped) << c.time;
    EXPECT_EQ(d.gpu, 0);
  }
}

TEST_F(Show, ClockAtZeroShowsTheSelectedSlide) {
  fill(3);
  show.SetSelectedSlide(2);
  stop();
  show.render(0, 0);
  EXPECT_EQ(show.getCurrentRenderSlide(), 2);
  ASSERT_EQ(graphics.draws.size(), 1u);
  EXPECT_EQ(graphics.draws[0].slide, show.Get(2));
  EXPECT_DOUBLE_EQ(graphics.draws[0].time, -6);  // show time 0 on a slide that begins at 6
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 1}));

  // No clock on the slot counts as a clock at zero.
  GpuTimers[0].store(nullptr);
  show.SetSelectedSlide(0);
  show.render(0, 0);
  EXPECT_EQ(lastDrawn(), show.Get(0));
  EXPECT_EQ(slotZero(), (std::vector<int>{1, 1, 0}));
}

TEST_F(Show, EditorDrawsTheSlideDrawnLastAndLeavesThePreviewsReferences) {
  fill(3);
  play();
  show.render(0, 6);  // slide 1 on the preview
  ASSERT_EQ(show.getCurrentRenderSlide(), 1);
  const std::vector<int> preview = slotZero();

  show.SetSelectedSlide(1);
  editorClock.SetTime(2);
  graphics.draws.clear();
  show.render(TSlideContainer::kEditorGpu, 4);
  ASSERT_EQ(graphics.draws.size(), 1u);
  EXPECT_EQ(graphics.draws[0].slide, show.Get(1));
  EXPECT_EQ(graphics.draws[0].gpu, 1);
  EXPECT_DOUBLE_EQ(graphics.draws[0].time, 1);  // 4 - the selected slide's begin
  EXPECT_EQ(show.getCurrentRenderSlide(), 1);
  EXPECT_EQ(slotZero(), preview);
}

TEST_F(Show, EmptyShowRendersNothingAndAnswersTrue) {
  show.Clear();
  ASSERT_EQ(show.Count(), 0);
  play();
  EXPECT_TRUE(show.render(0, 1));
  stop();
  EXPECT_TRUE(show.render(0, 0));
  EXPECT_TRUE(show.render(TSlideContainer::kEditorGpu, 0));
  EXPECT_TRUE(graphics.draws.empty());
  EXPECT_EQ(show.getCurrentRenderSlide(), -1);
}

TEST_F(Show, RenderAnswersWhetherTheDrawnSlideAndTheNextAreResident) {
  fill(3);
  play();
  auto* nextLayer = static_cast<RecordingLayer*>(show.Get(1)->GetItems(0));
  nextLayer->loaded = false;
  EXPECT_FALSE(show.render(0, 1)) << "the slide after the drawn one is missing a picture";
  nextLayer->loaded = true;
  EXPECT_TRUE(show.render(0, 1));

  // The last slide's next is slide 0.
  static_cast<RecordingLayer*>(show.Get(0)->GetItems(0))->loaded = false;
  EXPECT_FALSE(show.render(0, 10));
  // With the clock at zero only the selected slide counts.
  stop();
  show.SetSelectedSlide(1);
  EXPECT_TRUE(show.render(0, 0));
}

TEST_F(Show, EditsKeepTheReferencesOnTheDrawnSlideAndTheNext) {
  fill(5);
  play();
  show.render(0, 9);  // slide 2 drawn: references on 2 and 3
  ASSERT_EQ(slotZero(), (std::vector<int>{0, 0, 1, 1, 0}));

  // A slide before the drawn one goes: the same slide stays drawn.
  show.DeleteSlide(0);
  EXPECT_TRUE(refs[0].destroyed);
  EXPECT_EQ(show.getCurrentRenderSlide(), 1);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 1, 1, 0}));

  // The drawn slide goes: the one after it is drawn and the next takes a
  // reference; the deleted slide handed its reference back before it went.
  show.DeleteSlide(1);
  EXPECT_TRUE(refs[2].destroyed);
  EXPECT_EQ(refs[2].count[0], 0);
  EXPECT_EQ(show.getCurrentRenderSlide(), 1);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 0, 1, 1}));

  // A slide inserted right after the drawn one becomes the next.
  References inserted;
  auto slide = slideOf(5, 2);
  slide->Add(std::make_unique<CountingLayer>(&inserted));
  show.InsertSlide(2, std::move(slide));
  EXPECT_EQ(show.getCurrentRenderSlide(), 1);
  EXPECT_EQ(inserted.count[0], 1);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 0, 1, 0}));

  // Clear hands every reference back; the next frame takes them anew.
  show.Clear();
  EXPECT_EQ(inserted.count[0], 0);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(show.getCurrentRenderSlide(), -1);
  fill(2);
  show.render(0, 1);
  EXPECT_EQ(slotZero(), (std::vector<int>{1, 1}));
}

// The application holds the preview's pictures of a pair of slides around
// its changes, and the frames hold the drawn slide and the next: each hands
// back what it took, by slide, whatever moved in the list in between, so
// that a slide shifted by an insertion keeps its pictures referenced.
TEST_F(Show, TheApplicationsHoldFollowsItsSlidesThroughChangesOfTheList) {
  fill(3);
  show.holdTextures(0, 0);  // as a project opens
  stop();
  show.render(0, 0);  // the clock at 0: the selected slide 0 drawn
  ASSERT_EQ(slotZero(), (std::vector<int>{2, 2, 0}));

  // A change: everything the show holds is handed back, a slide comes in
  // before the third, and the new slide is the current one after it.
  show.releaseHeldTextures(0);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 0}));
  References inserted;
  auto slide = slideOf(5, 2);
  slide->Add(std::make_unique<CountingLayer>(&inserted));
  ASSERT_TRUE(show.InsertSlide(2, std::move(slide)));
  show.holdTextures(0, 2);
  EXPECT_EQ(slotZero(), (std::vector<int>{1, 1, 1})) << "the drawn pair and the old third slide, now the fourth";
  EXPECT_EQ(inserted.count[0], 1);
  EXPECT_EQ(show.heldTextures(0), (std::array<const TSlide*, 2>{show.Get(2), show.Get(3)}));

  // The player shows the second slide, and a change comes while it is
  // selected: the slides hand back what they took, the second slide (which
  // the application never held) no more than the frames' reference.
  show.SetSelectedSlide(1);
  show.render(0, 0);
  ASSERT_EQ(slotZero(), (std::vector<int>{0, 1, 1}));
  ASSERT_EQ(inserted.count[0], 2);
  show.releaseHeldTextures(0);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(inserted.count[0], 0);
  show.holdTextures(0, 1);
  EXPECT_EQ(slotZero(), (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(inserted.count[0], 2);

  // Holding again without handing back first moves the hold; a held slide
  // that goes hands its references back; a negative index holds nothing.
  show.holdTextures(0, 0);
  EXPECT_EQ(slotZero(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(inserted.count[0], 1) << "the drawn slide's next";
  show.DeleteSlide(0);
  EXPECT_TRUE(refs[0].destroyed);
  EXPECT_EQ(refs[0].count[0], 0);
  show.holdTextures(0, -1);
  EXPECT_EQ(show.heldTextures(0), (std::array<const TSlide*, 2>{nullptr, nullptr}));
  EXPECT_EQ(refs[1].count[0], 1);
  EXPECT_EQ(inserted.count[0], 1);
  for (const References& r : refs) EXPECT_EQ(r.count[1], 0) << "slot 1 untouched";
}

TEST_F(Show, WorldBoxOfThe16To9Viewport) {
  fill(1);
  show.render(0, 0);
  EXPECT_NEAR(show.mBox.min.x, -4.145, 0.002);
  EXPECT_NEAR(show.mBox.min.y, -2.332, 0.002);
  EXPECT_NEAR(show.mBox.max.x, 4.145, 0.002);
  EXPECT_NEAR(show.mBox.max.y, 2.332, 0.002);
  EXPECT_NEAR(show.mCenterX, 0, 1e-9);
  EXPECT_NEAR(show.mCenterY, 0, 1e-9);
  EXPECT_NEAR(show.minZ, -5, 1e-6);
  EXPECT_EQ(show.mScreenWidth2, 2048);
  EXPECT_EQ(show.mScreenHeight2, 1024);
  EXPECT_DOUBLE_EQ(show.m3DBarabanRadiusY, 900.0 * 15 / 1600);
  EXPECT_EQ(show.mWasResize.load(), 0);
  // The frame's rectangle is the whole screen.
  EXPECT_EQ(show.mRamkaBox.min.x, 0);
  EXPECT_EQ(show.mRamkaBox.max.y, 1);

  // A letter-boxed viewport inside a wider window: the box is what the
  // viewport shows, not the window.
  graphics.view.viewport = {56, 0, 889, 500};
  graphics.view.projection = SceneProjectionMatrix(889.0 / 500);
  show.resize(56, 0, 889, 500, 1000, 500);
  EXPECT_EQ(show.mWasResize.load(), 1);
  show.render(0, 0);
  EXPECT_NEAR(show.mBox.max.y, 2.332, 0.002);
  EXPECT_NEAR(show.mBox.max.x, 2.332 * 889 / 500, 0.003);
  EXPECT_EQ(show.mScreenWidth2, 1024);
  EXPECT_EQ(show.mScreenHeight2, 512);
}

TEST_F(Show, MakesItsTransitionMeshesAndRebuildsThemOnlyWhenTheWorldBoxChanges) {
  const std::type_index kinds[] = {
      typeid(TGeometryAnimationLine),       typeid(TGeometryAnimationLine2),
      typeid(TGeometryAnimationLine3),      typeid(TGeometryAnimationLine4),
      typeid(TGeometryAnimationDoubleLine), typeid(TGeometryAnimationDoubleLine2),
      typeid(TGeometryAnimationFourLine),   typeid(TGeometryAnimationCircle),
      typeid(TGeometryAnimationCircle),     typeid(TGeometryAnimationMozaikBox),
      typeid(TGeometryAnimationMozaikRomb), typeid(TGeometryAnimationMozaikAngle),
      typeid(TGeometryAnimationJaluzeVert), typeid(TGeometryAnimationJaluzeHor),
      typeid(TGeometryAnimationBlur),       typeid(TGeometryAnimationPage),
      typeid(TGeometryAnimationRulon)};
  ASSERT_EQ(show.mAnimations.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    const TGeometryAnimation& mesh = *show.mAnimations[i];
    EXPECT_EQ(std::type_index(typeid(mesh)), kinds[i]) << "slot " << i;
  }
  EXPECT_TRUE(static_cast<TGeometryAnimationCircle&>(*show.mAnimations[7]).mDirection);
  EXPECT_FALSE(static_cast<TGeometryAnimationCircle&>(*show.mAnimations[8]).mDirection);

  auto markCreated = [&] {
    for (auto& mesh : show.mAnimations) mesh->mWasCreated = true;
  };
  auto createdCount = [&] {
    int n = 0;
    for (const auto& mesh : show.mAnimations) n += mesh->wasCreated() ? 1 : 0;
    return n;
  };
  markCreated();
  show.render(0, 0);  // the first box
  EXPECT_EQ(createdCount(), 0);
  markCreated();
  show.render(0, 0);  // the same box
  EXPECT_EQ(createdCount(), 17);
  graphics.view.projection = SceneProjectionMatrix(4.0 / 3);
  show.render(0, 0);  // another box
  EXPECT_EQ(createdCount(), 0);
}

TEST_F(Show, ResizeReachesEverySlide) {
  fill(2);
  show.resize(3, 4, 300, 200, 310, 220);
  for (int i = 0; i < 2; ++i) {
    const auto* layer = static_cast<const RecordingLayer*>(show.Get(i)->GetItems(0));
    EXPECT_EQ(layer->resized, (std::vector<int>{3, 4, 300, 200, 310, 220})) << i;
    EXPECT_EQ(show.Get(i)->mScreen.width.load(), 300);
  }
  EXPECT_EQ(show.mScreen.windowHeight.load(), 220);
  EXPECT_EQ(show.mScreen.x.load(), 3);
}

TEST_F(Show, EditsReachTheSelectedSlide) {
  fill(2);
  show.SetSelectedSlide(1);
  TSlide& selected = *show.Get(1);
  show.setAnimation("Круг");
  EXPECT_EQ(selected.mAnimation, saCircle);
  show.setAnimation("нет такого");
  EXPECT_EQ(selected.mAnimation, saCircle);
  show.setTimeLength(7);
  show.setAnimationLength(1.5);
  EXPECT_EQ(selected.mTimeLength, 7);
  EXPECT_EQ(selected.mAnimationLength, 1.5);
  EXPECT_EQ(show.Get(0)->mTimeLength, 5);

  EXPECT_EQ(show.AddLayer(std::make_unique<RecordingLayer>("text")), 1);
  ASSERT_EQ(selected.Count(), 2);
  EXPECT_TRUE(show.wasAddOrDeleteLayer());
  EXPECT_FALSE(show.wasAddOrDeleteLayer());

  show.setSelectedLayer(1);
  EXPECT_EQ(show.getSelectedLayer(), 1);
  show.setSelectedLayer(2);  // the layer count: ignored
  EXPECT_EQ(show.getSelectedLayer(), 1);
  show.setSelectedLayer(-1);
  EXPECT_EQ(show.getSelectedLayer(), -1);
  EXPECT_EQ(selected.mSelected.getLayer(), nullptr);

  show.setSelectedLayer(1);
  show.DeleteSelectedLayer();
  EXPECT_EQ(selected.Count(), 1);
  EXPECT_EQ(show.getSelectedLayer(), -1);
}

TEST_F(Show, ChangeBackgroundLayersReplacesOnlyTheFirstBackground) {
  TSlide& slide = *show.Get(0);
  auto* first = new RecordingLayer("background");
  auto* second = new RecordingLayer("background");
  slide.AddWithoutSort(std::unique_ptr<TLayer>(first));
  slide.AddWithoutSort(std::unique_ptr<TLayer>(second));

  References given;
  auto replacement = std::make_unique<CountingLayer>(&given, "background");
  replacement->set(KeyFrameValueTranslateX, 3);
  replacement->z = -7;
  show.ChangeBackgroundLayers(std::move(replacement));
  EXPECT_TRUE(given.destroyed);
  ASSERT_EQ(slide.Count(), 2);
  EXPECT_EQ(first->z, -7);
  EXPECT_EQ(first->keyValue(KeyFrameValueTranslateX), 3);
  EXPECT_EQ(first->createdWith, std::vector<bool>{true});
  EXPECT_EQ(second->z, kLayerBaseDepth);
  EXPECT_TRUE(second->createdWith.empty());

  // Without a background the layer is added and its geometry built.
  show.Clear();
  show.Add(std::make_unique<TSlide>());
  auto fresh = std::make_unique<RecordingLayer>("background");
  const RecordingLayer* freshRaw = fresh.get();
  show.ChangeBackgroundLayers(std::move(fresh));
  ASSERT_EQ(show.Get(0)->Count(), 1);
  EXPECT_EQ(show.Get(0)->GetItems(0), freshRaw);
  EXPECT_EQ(freshRaw->createdWith, std::vector<bool>{true});
}

TEST_F(Show, TheLockIsNotedForTheTextureManagersAndLeftOnEveryPath) {
  fill(1);
  EXPECT_FALSE(ShowLockHeldByThisThread());
  {
    TShowLock outer(show);
    EXPECT_TRUE(ShowLockHeldByThisThread());
    show.setTimeLength(3);  // re-entrant
    EXPECT_TRUE(ShowLockHeldByThisThread());
  }
  EXPECT_FALSE(ShowLockHeldByThisThread());

  bool heldWhileDrawing = false;
  graphics.onDraw = [&] { heldWhileDrawing = ShowLockHeldByThisThread(); };
  show.render(0, 0);
  EXPECT_TRUE(heldWhileDrawing);
  EXPECT_FALSE(ShowLockHeldByThisThread());

  graphics.onDraw = [] { throw std::runtime_error("draw failed"); };
  EXPECT_THROW(show.render(0, 0), std::runtime_error);
  EXPECT_FALSE(ShowLockHeldByThisThread());
  // Another thread gets the lock.
  std::thread other([&] { show.Clear(); });
  other.join();
  EXPECT_EQ(show.Count(), 0);
}

TEST_F(Show, EveryLockLetGoOutsideARenderLoopCountsAsAChange) {
  fill(2);
  const std::uint64_t before = show.ChangeRound();
  { TShowLock lock(show); }
  const std::uint64_t locked = show.ChangeRound();
  EXPECT_EQ(locked, before + 1);
  show.setTimeLength(3);
  EXPECT_GT(show.ChangeRound(), locked);

  // A render loop's frames and locks change nothing a frame shows.
  const std::uint64_t drawn = show.ChangeRound();
  std::thread renderer([&] {
    MarkRenderLoopThread();
    show.render(0, 0);
    TShowLock lock(show);
  });
  renderer.join();
  EXPECT_EQ(show.ChangeRound(), drawn);

  std::thread other([&] { show.Clear(); });
  other.join();
  EXPECT_GT(show.ChangeRound(), drawn);
}

TEST_F(Show, ClearFromAnotherThreadWaitsForTheFrameInProgress) {
  fill(2);
  std::latch inFrame(1), clearing(1);
  std::atomic<bool> clearReturned{false};
  bool returnedDuringFrame = true;
  int slidesDuringFrame = -1;
  graphics.onDraw = [&] {
    inFrame.count_down();
    clearing.wait();
    // Give the clearing thread every chance to run ahead; it must stay
    // blocked on the lock until this frame ends.
    for (int i = 0; i < 20000 && !clearReturned.load(); ++i) std::this_thread::yield();
    returnedDuringFrame = clearReturned.load();
    slidesDuringFrame = show.Count();
  };
  std::thread renderer([&] { show.render(0, 0); });
  inFrame.wait();
  std::thread clearer([&] {
    clearing.count_down();
    show.Clear();
    clearReturned.store(true);
  });
  renderer.join();
  clearer.join();
  EXPECT_FALSE(returnedDuringFrame);
  EXPECT_EQ(slidesDuringFrame, 2);
  EXPECT_EQ(show.Count(), 0);
  EXPECT_TRUE(refs[0].destroyed);
}

class ShowPathList : public Show {
 protected:
  void SetUp() override {
    Show::SetUp();
    TEXTURES[0] = std::make_shared<TTextureContainerGroup>(&backend);
    TEXTURES[0]->Init(false, 8192);
  }
  void TearDown() override {
    TEXTURES[0].reset();
    Show::TearDown();
  }

  template <typename Layer>
  void addPicture(TSlide& slide, const std::string& path) {
    auto layer = std::make_unique<Layer>();
    if (!path.empty()) {
      ASSERT_TRUE(layer->loadImage(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE)) << path;
    }
    slide.Add(std::move(layer));
  }

  testing::FakeTextureBackend backend;
};

std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

TEST_F(ShowPathList, ListsEveryPhotoOnceInLowerCase) {
  const raster::Bitmap32 picture = testing::filled(4, 4, 0xFF336699u);
  const std::string photo = testing::png24("Photo.png", picture);
  const std::string photoUpper = testing::png24("PHOTO.png", picture);
  const std::string cyrillic = testing::png24("Фото.png", picture);
  const std::string second = testing::png24("Second.png", picture);
  const std::string backgroundPicture = testing::png24("Back.png", picture);

  addPicture<TLayerImage>(*show.Get(0), photo);
  addPicture<TLayerBackground>(*show.Get(0), backgroundPicture);
  addPicture<TLayerImage>(*show.Get(0), "");  // no picture
  auto slide = std::make_unique<TSlide>();
  addPicture<TLayerImage>(*slide, photoUpper);
  addPicture<TLayerImage>(*slide, cyrillic);
  addPicture<TLayerImage>(*slide, second);
  show.Add(std::move(slide));

  TEXTURES[0]->PathList.Add("stale entry");
  show.UpdatePathList();
  const std::string folder = photo.substr(0, photo.rfind('/') + 1);
  EXPECT_EQ(TEXTURES[0]->PathList.Strings(),
            (std::vector<std::string>{lowerAscii(photo), lowerAscii(folder) + "фото.png",
                                      lowerAscii(second)}));
}

}  // namespace
}  // namespace zt::engine
