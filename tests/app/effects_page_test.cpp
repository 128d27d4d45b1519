// The effects page on a started main window of fakes, over a program folder
// whose effects the test writes: applying an effect rebuilds photo slides
// around their photos, splits a slide of several photos after the user
// agrees, leaves slides without photos alone, and refuses an effect it
// cannot read.

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_effects.h"
#include "app/content/effect_templates.h"
#include "app/main/form_progress.h"
#include "engine/document/slide_template.h"
#include "engine/scene/layer_background.h"
#include "foundation/message_box.h"
#include "platform/shell/places.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

// Drives the effects page through the same actions and buttons the window uses, then reads the
// outcome from the show, the timeline cells and the recorded message boxes. Set-up redirects the
// program folder before the window starts, writes one readable and one unreadable effect, and
// lists their category. A test then fills the show, selects cells and chooses an effect by caption
// before applying it. Selection matters: applying works on the selected cells, while a drop names
// its slide. Questions are answered by a scripted message service that lives just for the block
// around the action.
class EffectsPageTest : public testing::StoryBoardTest {
 protected:
  void SetUp() override {
    // A program folder of the test's own that sees the built one's
    // pictures, with effects the test writes.
    const fs::path built = platform::programFolder();
    // The built folder was read above, before the environment variable is redirected; asking
    // afterwards would name the test's folder.
    program_ = zt::testing::temporaryFolder() + "/program";
    fs::create_directories(program_);
    for (const auto& entry : fs::directory_iterator(built)) {
      // Templates is left out of the links, so effects written here land in the test's own folder
      // and not in the built one.
      if (entry.path().filename() != "Templates") fs::create_directory_symlink(entry.path(), program_ / entry.path().filename());
    }
    ::setenv("ZENTAVO_HOME", program_.c_str(), 1);
    // The variable is already set here, because the base fixture starts the window that will look
    // for effects in this folder.
    StoryBoardTest::SetUp();
    writeEffect("Наплыв");
    // Both files exist, so this effect is listed like a complete one; only reading its template
    // fails.
    const fs::path broken = program_ / "Templates/Effects/001. Category1/Сломанный";
    fs::create_directories(broken);
    std::ofstream(broken / kEffectTemplateFile) << "not a template";
    fs::copy_file(program_ / "Resources/Effects.jpg", broken / kEffectPreviewFile);
    // Comes last, since the listing has to find both effects on disk.
    form->ActionsEffects->ShowEffects(1);
  }
  void TearDown() override {
    // The window goes first, while the variable still points to the folder it was started with.
    StoryBoardTest::TearDown();
    ::unsetenv("ZENTAVO_HOME");
  }

  // An effect of a background and two photo placeholders.
  void writeEffect(const std::string& name) {
    // The ASSERTs in this helper leave only the helper when they fail, not the test that called
    // it.
    engine::TSlide effect;
    effect.Add(std::make_unique<engine::TLayerBackground>());
    for (int i = 0; i < 2; ++i) {
      auto photo = std::make_unique<engine::TLayerImage>();
      ASSERT_TRUE(photo->loadImage((program_ / "Resources/Effects.jpg").string(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                   GL_CLAMP, GL_UNSIGNED_BYTE));
      effect.Add(std::move(photo));
    }
    const fs::path folder = program_ / "Templates/Effects/001. Category1" / name;
    fs::create_directories(folder);
    ASSERT_TRUE(engine::SaveSlideTemplate(&effect, folder.string() + "/"));
    // copy_file throws when the target exists, so an effect name can be written once per test.
    fs::copy_file(program_ / "Resources/Effects.jpg", folder / kEffectPreviewFile);
  }
  // Selects the effect captioned so.
  void choose(const std::string& caption) {
    TThumbnailListView& view = *form->BrowserEffects;
    const int index = view.findCaption(caption);
    ASSERT_GE(index, 0) << caption;
    view.SelectOnly(index);
    // Called directly so that the buttons reflect the new choice before a test looks at them or
    // clicks one.
    form->ActionsEffects->UpdateButtons();
  }
  // More photo layers on slide k.
  void addPhotoLayers(int k, const std::vector<std::string>& files) {
    // Held until the function returns, so the show stays locked while layers are added to a slide
    // it already owns.
    engine::TShowLock lock(*show);
    for (const std::string& file : files) {
      auto photo = std::make_unique<engine::TLayerImage>();
      ASSERT_TRUE(photo->loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
      show->Get(k)->Add(std::move(photo));
    }
  }
  void selectOnly(int k) {
    timeline().DeselectAll(-1);
    cell(k).SetSelect(true);
    timeline().SetFrameIndex(k);
  }

  fs::path program_;
};

TEST_F(EffectsPageTest, ASlideOfThreePhotosBecomesThreeEffectSlidesOnlyAfterYes) {
  const std::vector<std::string> files = photos({"One", "two", "three"});
  add({files[0]});
  // Four photo layers in all but three different files, since the first photo appears twice; the
  // split must give three slides, not four.
  addPhotoLayers(0, {files[1], files[0], files[2]});
  show->Get(0)->mTimeLength = 6.5;
  show->Get(0)->mAnimation = engine::saLine3;
  // Kept to check that the split reuses the original slide object as the first result instead of
  // replacing it.
  engine::TSlide* original = show->Get(0);
  const int layers = original->Count();
  selectOnly(0);
  choose("Наплыв");

  {
    ScriptedMessageService boxes({IDNO});
    // After No the slide count, the layers and the effect flag must all be as before, so the
    // question has to come before any change.
    form->ActionsEffects->ApplyEffect(form->BrowserEffects, -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Эффекты применяются только для простых слайдов с одним фото. Разделить сложные слайды на простые?");
    EXPECT_EQ(show->Count(), 1);
    EXPECT_EQ(original->Count(), layers);
    EXPECT_FALSE(original->mIsEffectApply);
  }
  {
    ScriptedMessageService boxes({IDYES});
    ASSERT_TRUE(form->ButtonApplyEffect->isEnabled());
    // The second attempt goes through the button, which covers its connection to the same action.
    form->ButtonApplyEffect->click();
  }
  ASSERT_EQ(show->Count(), 3);
  EXPECT_EQ(show->Get(0), original);
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"*", "*", "*"})) << "two placeholders each";
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    std::vector<std::string> paths;
    ExtractImagesPath(show->Get(k), &paths);
    // The slides follow the order in which each photo first appeared: One, two, three.
    EXPECT_EQ(paths, std::vector<std::string>{files[std::size_t(k == 0 ? 0 : k)]});
    EXPECT_TRUE(show->Get(k)->mIsEffectApply);
    // The effect's background and two placeholders, with nothing left from the original's layers.
    EXPECT_EQ(show->Get(k)->Count(), 3);
    // Each slide of the split takes the original's length and transition, not the effect's.
    EXPECT_EQ(show->Get(k)->mTimeLength, 6.5);
    EXPECT_EQ(show->Get(k)->mAnimation, engine::saLine3);
  }
  expectCellsMatchTheShow();
  EXPECT_TRUE(form->ActionsProject->IsModified);
}

TEST_F(EffectsPageTest, ASlideWithoutPhotosStaysAndAnUnreadableEffectChangesNothing) {
  add(photos({"a"}));
  story->InsertEmptySlide(1);
  ASSERT_EQ(show->Count(), 2);
  // Read rather than assumed, so the test does not depend on how many layers an inserted empty
  // slide starts with.
  const int emptyLayers = show->Get(1)->Count();
  // Both slides are selected, so the empty one is skipped for having no photo and not for being
  // unselected.
  timeline().SelectAll();

  choose("Сломанный");
  {
    ScriptedMessageService boxes;
    form->ActionsEffects->ApplyEffect(form->BrowserEffects, -1);
    // One message for the whole attempt, although two slides are selected.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Не удалось прочитать файл эффекта.");
    EXPECT_FALSE(show->Get(0)->mIsEffectApply);
  }

  choose("Наплыв");
  {
    ScriptedMessageService boxes;
    form->ActionsEffects->ApplyEffect(form->BrowserEffects, -1);
    EXPECT_TRUE(boxes.shown().empty()) << "one photo: nothing to ask";
  }
  ASSERT_EQ(show->Count(), 2);
  EXPECT_TRUE(show->Get(0)->mIsEffectApply);
  EXPECT_FALSE(show->Get(1)->mIsEffectApply);
  EXPECT_EQ(show->Get(1)->Count(), emptyLayers);
}

TEST_F(EffectsPageTest, NothingIsAppliedWithoutASelectedCellOrOnThePlaceholder) {
  choose("Наплыв");
  // Before any photo is added the show holds a placeholder at index 0; it is a slide in the show
  // but not one an effect may fill.
  form->ActionsEffects->DropOnTimeLine(form->BrowserEffects, 0);
  EXPECT_TRUE(story->FirstSlideEmpty);
  EXPECT_FALSE(show->Get(0)->mIsEffectApply);

  add(photos({"a", "b"}));
  timeline().DeselectAll(-1);
  form->ActionsEffects->UpdateButtons();
  // Applying needs a selected cell, while random effects cover the whole show and stay available.
  EXPECT_FALSE(form->ButtonApplyEffect->isEnabled());
  EXPECT_TRUE(form->ButtonRandomEffects->isEnabled());

  // A drop names its slide; one past the end is no slide.
  form->ActionsEffects->DropOnTimeLine(form->BrowserEffects, 2);
  EXPECT_FALSE(show->Get(1)->mIsEffectApply);
  // Still no cell is selected: the drop's index alone decides, so slide 1 changes and slide 0 does
  // not.
  form->ActionsEffects->DropOnTimeLine(form->BrowserEffects, 1);
  EXPECT_TRUE(show->Get(1)->mIsEffectApply);
  EXPECT_FALSE(show->Get(0)->mIsEffectApply);

  // The category's listing: the complete effects, captioned by folder.
  EXPECT_EQ(form->BrowserEffects->count(), 2);
  EXPECT_EQ(form->BrowserEffects->Tag, 1);
}


TEST_F(EffectsPageTest, AnUnknownCategoryLeavesTheContentAndAnEmptyOneSaysSo) {
  TThumbnailListView& view = *form->BrowserEffects;
  QLabel* empty = form->findChild<QLabel*>("LabelEmptyEffects");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text().toStdString(), "(пусто)");
  ASSERT_EQ(view.count(), 2);
  // isHidden tells whether the label itself was hidden, whatever the state of its parents, which
  // isVisible would mix in.
  EXPECT_TRUE(empty->isHidden());
  choose("Наплыв");
  // Numbers outside the known categories are ignored: the list, its Tag and even the selected
  // effect stay.
  for (const int category : {4, -1, 17}) {
    form->ActionsEffects->ShowEffects(category);
    EXPECT_EQ(view.count(), 2) << category;
    EXPECT_EQ(view.Tag, 1) << category;
    EXPECT_NE(form->ActionsEffects->GetEffectName(&view), "") << category;
  }
  // The test's program folder has no second category.
  form->ActionsEffects->ShowEffects(2);
  EXPECT_EQ(view.count(), 0);
  EXPECT_FALSE(empty->isHidden());
  form->ActionsEffects->ShowEffects(0);
  // Category 0 gathers all categories, which here means the same two effects of the first.
  EXPECT_EQ(view.count(), 2);
  EXPECT_TRUE(empty->isHidden());
}

TEST_F(EffectsPageTest, RandomEffectsAskFirstAndGiveEverySlideWithPhotosOneEffectPerPhoto) {
  // Only readable effects to draw from.
  fs::remove_all(program_ / "Templates/Effects/001. Category1/Сломанный");
  writeEffect("Отъезд");
  // Listed again because the folder changed on disk: one effect removed and one added, leaving two
  // readable ones.
  form->ActionsEffects->ShowEffects(1);
  ASSERT_EQ(form->BrowserEffects->count(), 2);
  const std::vector<std::string> files = photos({"p", "q", "r"});
  add({files[0], files[1]});
  // Slide 1 now holds q and r, so the show is one simple slide, one of two photos and, after the
  // next line, an empty one.
  addPhotoLayers(1, {files[2]});
  story->InsertEmptySlide(2);
  ASSERT_EQ(show->Count(), 3);
  {
    ScriptedMessageService boxes({IDNO});
    form->ButtonRandomEffects->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Будут применены случайные эффекты для всех слайдов. Сложные слайды будут заменены на простые с "
              "одним фото. Продолжить?");
    EXPECT_EQ(show->Count(), 3);
    EXPECT_FALSE(show->Get(0)->mIsEffectApply);
  }
  {
    ScriptedMessageService boxes({IDYES});
    form->ButtonRandomEffects->click();
  }
  // The slide of two photos became two; the empty slide stayed.
  ASSERT_EQ(show->Count(), 4);
  const bool applied[] = {true, true, true, false};
  const std::string photo[] = {files[0], files[1], files[2], ""};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(show->Get(k)->mIsEffectApply, applied[k]);
    std::vector<std::string> paths;
    ExtractImagesPath(show->Get(k), &paths);
    // Which effect was drawn is not checked, as it is random; the photo and the flag hold for
    // either.
    EXPECT_EQ(paths, photo[k].empty() ? std::vector<std::string>{} : std::vector<std::string>{photo[k]});
  }
  expectCellsMatchTheShow();
}

TEST_F(EffectsPageTest, AnEffectPlaysInTheEditorOnTheSamplePictureAndLeavesTheShowAsItWas) {
  // A snapshot taken while the editor runs, since the show is put back before EditEffect returns.
  struct Run {
    AppContext::TemplateEditing editing;
    int slides;
    int cells;
    std::vector<std::string> photos;
  };
  std::vector<Run> runs;
  int result = mrAddToShow;
  // Stands in for the editor and returns at once. The result is captured by reference, so changing
  // it later changes the next run's answer.
  world->context.runTemplateEditor = [&](MainForm&, const AppContext::TemplateEditing& editing) {
    Run run{editing, show->Count(), cells(), {}};
    ExtractImagesPath(show->getCurrentSlide(), &run.photos);
    runs.push_back(run);
    return result;
  };
  const std::string sample = (program_ / "Resources/Effects.jpg").string();

  // No slides yet: the effect plays on the placeholder, and "Применить к
  // слайду" has nothing to apply to.
  choose("Наплыв");
  EXPECT_TRUE(form->ActionsEffects->EditEffect(form->BrowserEffects, true));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].editing.templateName, form->ActionsEffects->GetEffectName(form->BrowserEffects));
  EXPECT_EQ(runs[0].editing.addCaption, "Применить к слайду");
  EXPECT_FALSE(runs[0].editing.addEnabled);
  EXPECT_TRUE(runs[0].editing.onlyPreview);
  EXPECT_EQ(runs[0].photos, std::vector<std::string>{sample});
  EXPECT_TRUE(story->FirstSlideEmpty);
  // The placeholder got the effect's layers for the run and is empty again afterwards.
  EXPECT_EQ(show->Get(0)->Count(), 0);

  add(photos({"a"}));
  // Cleared after adding the photo, so the check below shows whether the cancelled run itself
  // marked the project as modified.
  form->ActionsProject->IsModified = false;
  result = mrCancel;
  EXPECT_FALSE(form->ActionsEffects->EditEffect(form->BrowserEffects, false));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].editing.addEnabled);
  EXPECT_FALSE(runs[1].editing.onlyPreview);
  // Two slides but one cell: the effect plays on an extra slide the timeline does not show, and
  // that slide is gone again after the run.
  EXPECT_EQ(runs[1].slides, 2);
  EXPECT_EQ(runs[1].cells, 1);
  EXPECT_EQ(runs[1].photos, std::vector<std::string>{sample});
  EXPECT_EQ(show->Count(), 1);
  EXPECT_EQ(showPhotos(), std::vector<std::string>{"a.jpg"});
  EXPECT_FALSE(show->Get(0)->mIsEffectApply);
  EXPECT_FALSE(form->ActionsProject->IsModified);

  // An effect that cannot be read opens nothing and says why.
  choose("Сломанный");
  {
    ScriptedMessageService boxes;
    EXPECT_FALSE(form->ActionsEffects->EditEffect(form->BrowserEffects, true));
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string& text = boxes.shown()[0].text;
    // rfind from position 0 matches only at the start, so this is a prefix test; the detail after
    // the line break is checked loosely.
    EXPECT_EQ(text.rfind("Не удалось загрузить слайд из шаблона.\n", 0), 0u) << text;
    EXPECT_NE(text.find(" - "), std::string::npos) << text;
  }
  // Still the two earlier runs: the editor was never called for the unreadable effect.
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(show->Count(), 1);
}

TEST_F(EffectsPageTest, TheChosenEffectsPictureIsPreviewedAndAMissingOneClearsIt) {
  choose("Наплыв");
  form->ActionsEffects->OnSelectPreview(form->BrowserEffects);
  EXPECT_FALSE(form->Image32Preview->pixmap().isNull());
  EXPECT_TRUE(form->ButtonPlayTemplate->isHidden()) << "a still effect has nothing to play";
  EXPECT_FALSE(form->ActionsEffects->IsAnimationEffect(form->BrowserEffects));
  // The template goes while the preview picture stays, and the list is not refreshed: a picture is
  // shown only while its effect's template exists.
  fs::remove(program_ / "Templates/Effects/001. Category1/Наплыв" / kEffectTemplateFile);
  form->ActionsEffects->OnSelectPreview(form->BrowserEffects);
  EXPECT_TRUE(form->Image32Preview->pixmap().isNull());
}

}  // namespace
}  // namespace zt::app
