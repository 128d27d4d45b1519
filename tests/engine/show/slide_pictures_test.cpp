// The main preview's picture references while the pictures of slides the
// show holds change: on real texture managers (recording backends, the
// counting painter of descriptions), slides whose background descriptions
// change as the program changes them, and the show played through. Every
// picture must count exactly the holders whose slides show it: one fewer
// and a shown slide loses its picture on slot 0 (drawn without it), one more
// and the picture never leaves the GPU.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/playback_clock.h"
#include "engine/layers/orv_layers.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "fake_picture_hook.h"
#include "fake_texture_backend.h"
#include "fixed_ticks.h"

namespace zt::engine {
namespace {

using testing::FixedTicks;

constexpr double kSlideLength = 5, kTransition = 2;  // slides begin at 0, 3, 6, ...

class ShowPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    freshManagers();
    SlideShow = &show;
    GpuTimers[0].store(&clock);
    show.resize(0, 0, 1600, 900, 1600, 900);
  }
  void TearDown() override {
    GpuTimers[0].store(nullptr);
    SlideShow = nullptr;
    show.Clear();
    for (auto& manager : TEXTURES) manager.reset();
  }

  // Texture managers that have counted nothing yet.
  void freshManagers() {
    show.Clear();
    seen.clear();
    for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>(&gpu[slot]);
      TEXTURES[slot]->Init(false, 4096);
      TEXTURES[slot]->SetGeneratedPictureHook(hook);
    }
  }

  // One slide per gradient (its second colour), each with one background
  // layer; equal gradients share their picture.
  void fill(const std::vector<TColor>& gradients) {
    show.Clear();
    for (const TColor colour : gradients) {
      auto slide = std::make_unique<TSlide>();
      slide->mTimeLength = kSlideLength;
      slide->mAnimationLength = kTransition;
      auto layer = std::make_unique<TOrvLayerBackground>();
      paint(*layer, colour);
      slide->Add(std::move(layer));
      show.Add(std::move(slide));
    }
    show.updateSlideTime();
  }

  // The background takes the gradient, as the settings or "clear the
  // animation" give a slide the project's background.
  void paint(TOrvLayerBackground& layer, TColor colour) {
    layer.BackgroundData.BackgroundType = btGradient;
    layer.BackgroundData.GradientColor2 = colour;
    layer.UpdateTexture(&show);
    ASSERT_TRUE(IsValidID(layer.mTextureId));
    seen.insert({layer.mTextureId.ID, layer.mTextureId.group});
  }

  TOrvLayerBackground& background(int slide) { return static_cast<TOrvLayerBackground&>(*show.Get(slide)->GetItems(0)); }
  TID picture(int slide) { return background(slide).mTextureId; }

  // The holders of slot 0 (the application's pair and the drawn pair) whose
  // slides show the picture.
  int holdersShowing(const TID& id) const {
    int holders = 0;
    for (const auto& pair : {show.heldTextures(0), show.renderReferences(0)}) {
      for (const TSlide* slide : pair) {
        if (slide != nullptr && static_cast<const TLayerImage*>(slide->GetItems(0))->mTextureId == id) ++holders;
      }
    }
    return holders;
  }

  // Every picture the slides had counts its holders on slot 0, and nothing
  // on slot 1, which nobody holds here.
  void expectBalanced(const std::string& where) {
    for (const auto& [ID, group] : seen) {
      const TID id{ID, group};
      EXPECT_EQ(TEXTURES[0]->referenceCount(id), holdersShowing(id))
          << where << ": " << TEXTURES[0]->getPath(id);
      EXPECT_EQ(TEXTURES[1]->referenceCount(id), 0) << where << ": " << TEXTURES[1]->getPath(id);
    }
    for (const TSlide* slide : show.renderReferences(0)) {
      if (slide == nullptr) continue;
      const TID& id = static_cast<const TLayerImage*>(slide->GetItems(0))->mTextureId;
      EXPECT_GT(TEXTURES[0]->referenceCount(id), 0) << where << ": slide " << show.IndexOf(slide) << " is drawn";
    }
  }

  // The show played from its start to its end, a frame in every slide.
  void playThrough(const std::string& where) {
    for (int i = 0; i < show.Count(); ++i) {
      clock.SetTime(show.Get(i)->mBeginTime + kTransition + 0.5);
      show.render(0, clock.Get());
      expectBalanced(where + ", playing slide " + std::to_string(i));
    }
    clock.Stop();
    show.render(0, 0);
    expectBalanced(where + ", stopped");
  }

  std::array<testing::FakeTextureBackend, kGpuSlotCount> gpu;
  std::shared_ptr<testing::FakePictureHook> hook = std::make_shared<testing::FakePictureHook>();
  TSilentShowGraphics graphics;
  TSlideContainer show{&graphics};
  TMyTimer clock{std::make_shared<FixedTicks>()};
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
};

constexpr TColor kOwn0 = 0x000011, kOwn1 = 0x000022, kShared = 0x003300, kOther = 0x440000;

// When the application hands the preview's references back around a change
// of the slides' pictures.
enum class HandBack {
  none,    // not at all: "clear the animation" on selected cells
  around,  // before the change and taken again after it: the project settings
  after,   // the change made while held, then handed back and taken again: the editor's save
};

// Slides 0 and 1 with pictures of their own, 2 and 3 sharing one: the
// first two are selected and drawn when their backgrounds change.
TEST_F(ShowPictures, BackgroundsChangedOnHeldSlidesMoveTheirHoldersReferencesAlong) {
  const struct {
    const char* change;
    HandBack handBack;
    std::vector<TColor> after;
  } cases[] = {
      {"two held slides take the shared picture", HandBack::none, {kShared, kShared}},
      {"two held slides take the shared picture, handed back around", HandBack::around, {kShared, kShared}},
      {"two held slides take the shared picture, handed back after", HandBack::after, {kShared, kShared}},
      {"a held slide takes a picture nobody shows", HandBack::none, {kOther, kOwn1}},
      {"a held slide takes a picture nobody shows, handed back after", HandBack::after, {kOther, kOwn1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    freshManagers();
    fill({kOwn0, kOwn1, kShared, kShared});
    show.holdTextures(0, 0);  // as a project opens
    clock.Stop();
    show.render(0, 0);
    expectBalanced("before");

    if (c.handBack == HandBack::around) show.releaseHeldTextures(0);
    for (int i = 0; i < 2; ++i) paint(background(i), c.after[std::size_t(i)]);
    if (c.handBack == HandBack::after) show.releaseHeldTextures(0);
    if (c.handBack != HandBack::none) show.holdTextures(0, 0);
    expectBalanced("after the change");
    playThrough("after the change");

    // Every holder gone: no picture keeps a reference.
    show.Clear();
    for (const auto& [ID, group] : seen) {
      EXPECT_EQ(TEXTURES[0]->referenceCount(TID{ID, group}), 0) << TEXTURES[0]->getPath(TID{ID, group});
    }
  }
}

}  // namespace
}  // namespace zt::engine
