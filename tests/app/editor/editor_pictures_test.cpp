// The main preview's picture references around the slide editor: the
// slides the preview holds and draws keep exactly their references on the
// pictures they show after a picture of one of them is replaced in the
// editor and saved, and the replaced picture keeps none; closing the
// editor takes no picture they show away from them, even for a moment.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor_layers_fixture.h"
#include "engine/layers/described_picture.h"

namespace zt::app {
namespace {

using engine::TID;

// A main window on a show of three slides that share one background
// picture, each with a photo of its own, the middle one selected, held and
// drawn by the main preview.
class EditorPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::pinnedScreenApplication(1920, 1080);
    if (!zt::testing::screenIs(1920, 1080)) GTEST_SKIP() << "needs a screen of its own size";
    world = std::make_unique<FakeWorld>();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    preview = form->ActionsOpenGL.get();
    const std::string background = folder.picture("Textures", "marble.png", kGreen);
    engine::TSlideContainer& s = show();
    {
      std::lock_guard lock(s);
      s.Clear();
      for (int i = 0; i < 3; ++i) {
        auto slide = std::make_unique<engine::TSlide>();
        slide->mTimeLength = 4;
        slide->mAnimationLength = 1;
        auto layer = std::make_unique<engine::TLayerBackground>();
        ASSERT_TRUE(engine::LoadLayerPicture(*layer, background));
        slide->Add(std::move(layer));
        s.Add(std::move(slide));
        const std::string photo = folder.picture("Textures", "photo" + std::to_string(i) + ".png", kRed);
        ASSERT_NE(engine::AddPhotoLayer(s.Get(i), photo, nullptr, 0.4, engine::fpmFit), nullptr);
      }
      s.updateSlideTime();
    }
    form->ActionsStoryBoard->FirstSlideEmpty = false;
    form->ActionsStoryBoard->UpdateAttachSlides();
    form->TimeLine->core().SelectFrame(1, true);
    s.SetSelectedSlide(1);
    preview->UpdateTimer();
    // The paused player drew the selected slide; the application holds it
    // and the next one.
    {
      std::lock_guard lock(s);
      s.mCurrentRenderNum = 1;
      s.releaseHeldTextures(engine::TSlideContainer::kPreviewGpu);
      s.holdTextures(engine::TSlideContainer::kPreviewGpu, 1);
    }
    for (int i = 0; i < 3; ++i) {
      for (const TID& id : picturesOf(i)) seen.push_back(id);
    }
  }

  void TearDown() override { form.reset(); }

  engine::TSlideContainer& show() { return *preview->Show(); }
  std::vector<TID> picturesOf(int slide) {
    std::vector<TID> ids;
    const engine::TSlide& s = *show().Get(slide);
    for (int l = 0; l < s.Count(); ++l) {
      if (const auto* image = dynamic_cast<const engine::TLayerImage*>(s.GetItems(l))) ids.push_back(image->mTextureId);
    }
    return ids;
  }
  int count(int slot, const TID& id) { return engine::TEXTURES[std::size_t(slot)]->referenceCount(id); }

  // Every picture counts, on slot 0, one reference per holder (the
  // application's pair, the drawn pair) whose slide shows it; slot 1 holds
  // nothing once the editor is closed.
  void expectBalanced(const std::string& where) {
    for (const TID& id : seen) {
      int holders = 0;
      for (const auto& pair : {show().heldTextures(0), show().renderReferences(0)}) {
        for (const engine::TSlide* slide : pair) {
          if (slide == nullptr) continue;
          for (const TID& shown : picturesOf(show().IndexOf(slide))) holders += shown == id ? 1 : 0;
        }
      }
      EXPECT_EQ(count(0, id), holders) << where << ": " << pathIn(0, id);
      EXPECT_EQ(count(1, id), 0) << where << ": " << pathIn(1, id);
    }
  }

  ProgramFolder folder;
  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  TActionsOpenGL* preview = nullptr;
  std::vector<TID> seen;
};

TEST_F(EditorPicturesTest, APhotoReplacedAndSavedLeavesEverySlidesPicturesReferencedAsHeld) {
  expectBalanced("before the editor");
  const TID background = picturesOf(1)[0];
  const TID replaced = picturesOf(1)[1];
  ASSERT_EQ(count(0, background), 4) << "two holders on each of the middle and the last slide";
  ASSERT_EQ(count(0, replaced), 2);

  const std::string other = folder.picture("Textures", "other.png", kGreen);
  world->context.runSlideEditor = [&](MainForm& owner, bool) {
    TFormEditor window(owner, world->context);
    window.show();
    engine::TSlide& slide = *show().Get(1);
    slide.setSelected(1);
    slide.GetItems(1)->mKeyFrames.SetCurrent(0);
    world->dialogs->openAnswers.push_back(other);
    window.ButtonReplacePhotoClick();
    EXPECT_TRUE(window.IsModified);
    window.ButtonSave->click();
    return window.result();
  };
  ASSERT_EQ(preview->ShowEditor(false), kEditorResultSaved);

  const TID now = picturesOf(1)[1];
  ASSERT_EQ(pathIn(0, now), other);
  seen.push_back(now);
  expectBalanced("after the save");
  EXPECT_EQ(count(0, replaced), 0) << "the replaced photo can leave the GPU";
  EXPECT_EQ(count(0, now), 2);
  EXPECT_EQ(count(0, background), 4);
}

TEST_F(EditorPicturesTest, ClosingTheEditorKeepsThePicturesTheMainPreviewShowsReferencedThroughout) {
  // A picture whose last reference goes leaves its texture and is decoded
  // again when the main preview shows it.
  const std::string other = folder.picture("Textures", "other.png", kGreen);
  const struct {
    const char* name;
    bool replace;
    bool save;
    std::uint64_t gone;  // on the main preview's slot: only a replaced photo
  } cases[] = {
      {"cancelled", false, false, 0},
      {"saved unchanged", false, true, 0},
      {"a photo replaced and saved", true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world->context.runSlideEditor = [&](MainForm& owner, bool) {
      TFormEditor window(owner, world->context);
      window.show();
      if (c.replace) {
        engine::TSlide& slide = *show().Get(1);
        slide.setSelected(1);
        slide.GetItems(1)->mKeyFrames.SetCurrent(0);
        world->dialogs->openAnswers.push_back(other);
        window.ButtonReplacePhotoClick();
      }
      (c.save ? window.ButtonSave : window.ButtonCancel)->click();
      return window.result();
    };
    const std::uint64_t before = engine::TEXTURES[0]->lastReferencesGone();
    EXPECT_EQ(preview->ShowEditor(false), c.save ? kEditorResultSaved : kEditorResultCancel);
    EXPECT_EQ(engine::TEXTURES[0]->lastReferencesGone() - before, c.gone);
    for (const TID& id : picturesOf(1)) seen.push_back(id);
    expectBalanced(c.name);
  }
}

TEST_F(EditorPicturesTest, AfterACancelTheCellsPointAtTheRestoredSlides) {
  // A cancel puts copies of the slides kept before the editor in place of
  // the edited ones; the cells' times are written into what they point at
  // as the editor closes.
  world->context.runSlideEditor = [&](MainForm& owner, bool) {
    TFormEditor window(owner, world->context);
    window.show();
    window.ButtonCancel->click();
    return window.result();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(preview->ShowEditor(false), kEditorResultCancel);
    const controls::TFrameList& frames = form->TimeLine->core().FrameList();
    ASSERT_EQ(frames.Count(), show().Count());
    for (int i = 0; i < frames.Count(); ++i) {
      EXPECT_EQ(frames.GetFrame(i)->DataPointer, show().Get(i)) << "cell " << i;
      EXPECT_EQ(show().Get(i)->mTimeLength, 4);
    }
  }
}

}  // namespace
}  // namespace zt::app
