// The ready slides and templates on a started main window of fakes, over the
// built program folder's factory templates and the test's own data folder:
// the copies made at start-up and from the section labels (a deleted
// template stays deleted), the browsers, a template's slide put into the
// show, and deletion kept inside the user's templates.

#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_titles.h"
#include "app/content/template_folders.h"
#include "app/content/transition_helpers.h"
#include "foundation/app_data_manager.h"
#include "foundation/message_box.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

class TitlesPageTest : public testing::StoryBoardTest {
 protected:
  void SetUp() override {
    StoryBoardTest::SetUp();
    titles = form->ActionsTitles.get();
    data = titles->DataManager().ApplicationDataPath();
  }
  // The main window closed and opened again on the same folders.
  void restart() {
    form.reset();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    titles = form->ActionsTitles.get();
    story = form->ActionsStoryBoard.get();
    show = form->ActionsOpenGL->Show();
  }
  void choose(TThumbnailListView& view, int index) {
    view.SelectOnly(index);
    titles->UpdateButtons();
  }

  TActionsTitles* titles = nullptr;
  std::string data;
};

TEST_F(TitlesPageTest, TheFactoryTemplatesAreCopiedOnceAndADeletedOneNeverComesBack) {
  ASSERT_TRUE(fs::exists(data + "Templates/Collages/Version.dat"));
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  ASSERT_GT(slides.count(), 1);
  const int before = slides.count();
  const std::string gone = slides.item(0).caption;
  choose(slides, 0);
  {
    ScriptedMessageService boxes({IDNO});
    form->ButtonDeleteSlide->click();
    EXPECT_EQ(slides.count(), before) << "No keeps it";
  }
  {
    ScriptedMessageService boxes({IDYES});
    choose(slides, 0);
    form->ButtonDeleteSlide->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Вы действительно хотите удалить данную заставку из коллекции?\n"
              "После удаления заставка будет некорректно отображаться в ранее сохраненных проектах.");
  }
  EXPECT_EQ(slides.count(), before - 1);
  EXPECT_EQ(slides.findCaption(gone), -1);

  // Neither the label "ШАБЛОНЫ" nor the next start brings it back.
  form->LabelAdd1Click(MainForm::kSubPageClips);
  titles->ShowSlides(2);
  EXPECT_EQ(form->BrowserSlides->findCaption(gone), -1);
  restart();
  titles->ShowSlides(2);
  EXPECT_EQ(form->BrowserSlides->findCaption(gone), -1);
  EXPECT_EQ(form->BrowserSlides->count(), before - 1);
}

TEST_F(TitlesPageTest, AnOldCollagesCopyIsReplacedAndIncompleteTemplatesAreNotShown) {
  const std::string collages = data + "Templates/Collages/";
  fs::remove(collages + "Version.dat");
  const std::string stale = collages + "002. Cover/Старый/";
  fs::create_directories(stale);
  std::ofstream(stale + "Preview.jpg") << "x";
  std::ofstream(stale + "Template.tmplm") << "x";
  const std::string half = data + "Templates/Slides/Половина/";
  fs::create_directories(half);
  std::ofstream(half + "Preview.jpg") << "x";

  restart();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(collages + "Version.dat"));
  titles->ShowSlides(2);
  EXPECT_EQ(form->BrowserSlides->findCaption("Половина"), -1);
  titles->ShowCollages(1);
  EXPECT_GT(form->BrowserCollages->count(), 0);
  EXPECT_EQ(form->BrowserCollages->Tag, 1);
  EXPECT_EQ(form->BrowserCollages->selectedIndex(), -1);
}

TEST_F(TitlesPageTest, ATemplatesSlideFillsThePlaceholderThenGoesWhereItIsDropped) {
  titles->ShowCollages(1);
  TThumbnailListView& collages = *form->BrowserCollages;
  ASSERT_GT(collages.count(), 0);
  choose(collages, 0);
  ASSERT_TRUE(story->FirstSlideEmpty);
  titles->DropOnTimeLine(&collages, 5);
  EXPECT_FALSE(story->FirstSlideEmpty);
  ASSERT_EQ(show->Count(), 1);
  ASSERT_EQ(cells(), 1);
  expectCellsMatchTheShow();

  add(photos({"a", "b"}));
  ASSERT_EQ(show->Count(), 3);
  const engine::TSlide* first = show->Get(0);
  choose(collages, 0);
  titles->DropOnTimeLine(&collages, 1);
  ASSERT_EQ(show->Count(), 4);
  EXPECT_EQ(show->Get(0), first);
  EXPECT_EQ(photoName(show->Get(2)), "a.jpg") << "the photos moved on";
  const engine::TSlide* pasted = show->Get(1);
  EXPECT_GT(pasted->Count(), 0);
  EXPECT_EQ(pasted->mAnimationLength, form->ActionsProject->Settings.DefaultAnimationLength);
  const TTimeLineTransitionCell own = GetTimeLineTransitionCell(pasted);
  EXPECT_EQ(cell(1).EffectGroup, own.EffectGroup);
  EXPECT_EQ(cell(1).EffectIndex, own.EffectIndex);
  EXPECT_EQ(timeline().GetFrameIndex(), 1);

  // Past the last cell: appended.
  titles->DropOnTimeLine(&collages, 40);
  ASSERT_EQ(show->Count(), 5);
  EXPECT_GT(show->Get(4)->Count(), 0);
  expectCellsMatchTheShow();
}

TEST_F(TitlesPageTest, DeletionStaysInsideTheUsersTemplatesFolder) {
  // A template folder that is a link to a folder of the user's photos.
  const std::string photosFolder = zt::testing::temporaryFolder() + "/Мои фото/";
  fs::create_directories(photosFolder);
  std::ofstream(photosFolder + "Preview.jpg") << "x";
  std::ofstream(photosFolder + "Template.tmplm") << "x";
  std::ofstream(photosFolder + "0.jpg") << "photo";
  fs::create_directory_symlink(photosFolder, data + "Templates/Slides/Ссылка");
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  const int link = slides.findCaption("Ссылка");
  ASSERT_GE(link, 0);
  choose(slides, link);
  ScriptedMessageService boxes({IDYES});
  titles->DeleteTemplate(&slides);
  EXPECT_TRUE(fs::exists(photosFolder + "0.jpg"));
  EXPECT_GE(slides.findCaption("Ссылка"), 0);

  EXPECT_FALSE(IsStrictlyInside(data + "Templates/Slides/", data + "Templates/Slides/"));
  EXPECT_FALSE(IsStrictlyInside(data + "Templates/Slides/../Collages/x", data + "Templates/Slides/"));
  EXPECT_TRUE(IsStrictlyInside(data + "Templates/Slides/Цитата", data + "Templates/Slides/"));
}

}  // namespace
}  // namespace zt::app
