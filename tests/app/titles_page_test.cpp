// The ready slides and templates on a started main window of fakes, over the
// built program folder's factory templates and the test's own data folder:
// the copies made at start-up and from the section labels (a deleted
// template stays deleted), the browsers, a template's slide put into the
// show, and deletion kept inside the user's templates.

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_titles.h"
#include "app/content/effect_templates.h"
#include "app/content/template_folders.h"
#include "app/content/transition_helpers.h"
#include "app/main/form_progress.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/layer_background.h"
#include "foundation/app_data_manager.h"
#include "foundation/message_box.h"
#include "support/saved_files.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

// Exercises the template actions of a main window on real folders, checking each result both on
// disk and in the browsers, the show and the timeline. The usual path is to fill a browser with
// ShowSlides or ShowCollages, choose an item, then paste, edit, preview or delete it. The fixture
// keeps plain pointers into the window, so a restart has to fetch them again, and it replaces the
// slide editor with a recorder. Folders changed by a test behind the window's back show up only
// when a browser is filled again.
class TitlesPageTest : public testing::StoryBoardTest {
 protected:
  void SetUp() override {
    // The base makes the window, so it has to run before the pointers are taken from it. The data
    // path is used with its closing separator: the tests append "Templates/..." to it directly.
    StoryBoardTest::SetUp();
    titles = form->ActionsTitles.get();
    data = titles->DataManager().ApplicationDataPath();
  }
  // The main window closed and opened again on the same folders.
  void restart() {
    // The old window is destroyed first; otherwise the new one would be built on the same context
    // while the old one still lived.
    form.reset();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    // The timer's handler is called by hand, so the start-up work is done on return without
    // waiting for the event loop.
    form->TimerOnActivateTimer();
    // The earlier pointers died with the old window. References to its browsers did too, which is
    // why the tests ask for form->BrowserSlides again after a restart.
    titles = form->ActionsTitles.get();
    story = form->ActionsStoryBoard.get();
    show = form->ActionsOpenGL->Show();
  }
  void choose(TThumbnailListView& view, int index) {
    view.SelectOnly(index);
    // Qt's click() does nothing on a disabled button, so the buttons are brought in line with the
    // choice before a test presses one.
    titles->UpdateButtons();
  }

  // A slide of a background and one photo layer per file; with Animated
  // the first photo moves (a second key frame).
  static std::unique_ptr<engine::TSlide> slideOf(const std::vector<std::string>& files, bool Animated = false) {
    auto slide = std::make_unique<engine::TSlide>();
    slide->Add(std::make_unique<engine::TLayerBackground>());
    for (const std::string& file : files) {
      auto photo = std::make_unique<engine::TLayerImage>();
      // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
      // value.
      EXPECT_TRUE(photo->loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE)) << file;
      while (Animated && photo->mKeyFrames.Count() < 2) photo->mKeyFrames.Add(std::make_unique<engine::TKeyFrame>());
      // Cleared after the first photo, so the later ones keep the key frames they came with. With
      // files {a, c} and Animated, a is filled up to two and c is left alone.
      Animated = false;
      slide->Add(std::move(photo));
    }
    return slide;
  }
  static raster::Bitmap32 preview() { return raster::Bitmap32(40, 40, raster::color32(10, 120, 200)); }
  // The name is either a typed one, which makes a folder under Templates/Slides, or the full path
  // of a "Template.tmplm" already there, which saves over that template.
  bool save(const engine::TSlide& slide, const std::string& name, std::string* reason = nullptr) {
    std::string why;
    const bool saved = titles->SaveAsTemplate(slide, name, preview(), why);
    if (reason != nullptr) *reason = why;
    return saved;
  }
  std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted before they are
    // compared with a list. Folders are listed too, but not what they hold.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The slide editor in template mode, recorded: what it was asked, what the
  // show held while it was open, and the modal result it gives.
  struct EditorRun {
    AppContext::TemplateEditing editing;
    int slides = 0;
    int cells = 0;
    // True when the current slide is the last of the show, which is where an edited template is
    // put.
    bool onAppended = false;
    std::vector<std::string> photos;
  };
  void fakeEditor(int result) {
    // The lambda reads the fixture's members when it is called, not when it is installed, so it
    // sees the show as it is at that moment. A later fakeEditor call replaces the answer.
    world->context.runTemplateEditor = [this, result](MainForm&, const AppContext::TemplateEditing& editing) {
      EditorRun run{editing, show->Count(), cells(), show->getCurrentSlide() == show->Get(show->Count() - 1), {}};
      ExtractImagesPath(show->getCurrentSlide(), &run.photos);
      runs.push_back(run);
      return result;
    };
  }

  TActionsTitles* titles = nullptr;
  std::string data;
  // Grows through a whole test; fakeEditor doesn't empty it, so a second editor is found at
  // runs[1].
  std::vector<EditorRun> runs;
};

TEST_F(TitlesPageTest, TheFactoryTemplatesAreCopiedOnceAndADeletedOneNeverComesBack) {
  // Present before any browser has been filled, so the copy was made at start-up.
  ASSERT_TRUE(fs::exists(data + "Templates/Collages/Version.dat"));
  // Group 2 lists Templates/Slides, the folder in which the other tests make and save their own
  // templates.
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  ASSERT_GT(slides.count(), 1);
  const int before = slides.count();
  const std::string gone = slides.item(0).caption;
  choose(slides, 0);
  {
    // Each script of answers lives in its own block, so the count of boxes below covers the second
    // deletion alone.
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
  // Read through the form, as the reference taken above belongs to the window that restart()
  // destroyed.
  EXPECT_EQ(form->BrowserSlides->findCaption(gone), -1);
  EXPECT_EQ(form->BrowserSlides->count(), before - 1);
}

TEST_F(TitlesPageTest, EachBrowserBringsNewFactoryTemplatesOncePerRunAndTheLabelsEveryTime) {
  // A factory template the data folder's copy lacks, as after an update.
  titles->ShowSlides(2);
  ASSERT_GT(form->BrowserSlides->count(), 0);
  const std::string slide = form->BrowserSlides->item(0).caption;
  titles->ShowCollages(0);
  ASSERT_GT(form->BrowserCollages->count(), 0);
  const std::string collage = form->BrowserCollages->item(0).caption;
  // Group 0 is used for the listing and for the folder alike, so the path leads to the very
  // collage whose caption was read.
  const std::string slideCopy = data + kSlidesFolder + slide;
  const std::string collageCopy = data + CollageGroupFolder(0) + collage;
  const auto lose = [&] {
    // Removed from the disk directly, not through the program's delete button. That is the
    // difference from the test before: a template lost like this may come back, one deleted by the
    // user may not.
    fs::remove_all(slideCopy);
    fs::remove_all(collageCopy);
  };
  lose();
  restart();
  ASSERT_FALSE(fs::exists(slideCopy)) << "the start-up copy leaves an existing folder alone";
  // The flag belongs to the new window: what the browsers did before the restart doesn't count. It
  // turns true with the first filling and then holds back further copies.
  EXPECT_FALSE(titles->SlidesIsCopy);
  titles->ShowSlides(2);
  titles->ShowCollages(0);
  EXPECT_TRUE(titles->SlidesIsCopy);
  EXPECT_TRUE(titles->CollagesIsCopy);
  EXPECT_GE(form->BrowserSlides->findCaption(slide), 0);
  EXPECT_GE(form->BrowserCollages->findCaption(collage), 0);

  // Only once in a run from the browsers; the section labels every time.
  lose();
  titles->ShowSlides(2);
  titles->ShowCollages(0);
  EXPECT_EQ(form->BrowserSlides->findCaption(slide), -1);
  EXPECT_EQ(form->BrowserCollages->findCaption(collage), -1);
  // The section labels don't heed the flags, which are both true by now. The result is looked for
  // on disk, as the browsers were filled before the copy.
  form->LabelAdd1Click(MainForm::kSubPageClips);
  form->LabelAdd1Click(MainForm::kSubPageCollages);
  EXPECT_TRUE(fs::exists(slideCopy));
  EXPECT_TRUE(fs::exists(collageCopy));
}

TEST_F(TitlesPageTest, AnEmptyBrowserSaysSoAndATemplateIsFoundWhicheverSeparatorsItsFolderHas) {
  titles->ShowSlides(2);
  ASSERT_GT(form->BrowserSlides->count(), 0);
  const std::string name = form->BrowserSlides->item(0).caption;
  // Slashes, backslashes, and no closing separator at all: the three ways of writing the folder
  // must find the same template.
  for (const std::string folder : {"Templates/Slides/", "Templates\\Slides\\", "Templates\\Slides"}) {
    EXPECT_TRUE(titles->IsFoundTemplate(name, folder)) << folder;
    EXPECT_FALSE(titles->IsFoundTemplate(name + " нет такого", folder)) << folder;
  }
  // An empty name asks for no template, and that counts as found.
  EXPECT_TRUE(titles->IsFoundTemplate("", "Templates\\Slides\\"));

  QLabel* slidesEmpty = form->findChild<QLabel*>("LabelEmptySlides");
  QLabel* collagesEmpty = form->findChild<QLabel*>("LabelEmptyCollages");
  ASSERT_NE(slidesEmpty, nullptr);
  ASSERT_NE(collagesEmpty, nullptr);
  EXPECT_EQ(slidesEmpty->text().toStdString(), "(пусто)");
  EXPECT_EQ(collagesEmpty->text().toStdString(), "(пусто)");
  // isHidden() tells whether the label itself was hidden. isVisible() would also be false when
  // only the page around it is not on show, and would prove nothing here.
  EXPECT_TRUE(slidesEmpty->isHidden());
  // The user's own category folders are empty.
  fs::create_directories(data + SlideTemplateFolder(0));
  titles->ShowSlides(0);
  EXPECT_EQ(form->BrowserSlides->count(), 0);
  EXPECT_FALSE(slidesEmpty->isHidden());
  titles->ShowSlides(2);
  EXPECT_TRUE(slidesEmpty->isHidden());
  titles->ShowCollages(1);
  ASSERT_GT(form->BrowserCollages->count(), 0);
  EXPECT_TRUE(collagesEmpty->isHidden());
  // The filling of group 1 above has used up this run's copy from the factory folder, so the
  // emptied group stays empty when it is shown. Made the first filling of the run, this step could
  // bring the templates back.
  fs::remove_all(data + CollageGroupFolder(5));
  fs::create_directories(data + CollageGroupFolder(5));
  titles->ShowCollages(5);
  EXPECT_FALSE(collagesEmpty->isHidden());
}

TEST_F(TitlesPageTest, AnOldCollagesCopyIsReplacedAndIncompleteTemplatesAreNotShown) {
  const std::string collages = data + "Templates/Collages/";
  // Without its version file the collages copy counts as old, and the next start replaces it as a
  // whole.
  fs::remove(collages + "Version.dat");
  const std::string stale = collages + "002. Cover/Старый/";
  fs::create_directories(stale);
  std::ofstream(stale + "Preview.jpg") << "x";
  // Both files are there, so the template is complete. Its disappearance therefore comes from the
  // replacement and not from the rule on incomplete ones.
  std::ofstream(stale + "Template.tmplm") << "x";
  const std::string half = data + "Templates/Slides/Половина/";
  fs::create_directories(half);
  // A picture without a "Template.tmplm": the folder exists but must not be listed.
  std::ofstream(half + "Preview.jpg") << "x";

  restart();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(collages + "Version.dat"));
  titles->ShowSlides(2);
  EXPECT_EQ(form->BrowserSlides->findCaption("Половина"), -1);
  titles->ShowCollages(1);
  EXPECT_GT(form->BrowserCollages->count(), 0);
  // The tag holds the group on show, and a fresh filling starts with nothing chosen.
  EXPECT_EQ(form->BrowserCollages->Tag, 1);
  EXPECT_EQ(form->BrowserCollages->selectedIndex(), -1);
}

TEST_F(TitlesPageTest, ATemplatesSlideFillsThePlaceholderThenGoesWhereItIsDropped) {
  titles->ShowCollages(1);
  TThumbnailListView& collages = *form->BrowserCollages;
  ASSERT_GT(collages.count(), 0);
  choose(collages, 0);
  ASSERT_TRUE(story->FirstSlideEmpty);
  // Cell 5 doesn't exist yet. On an empty project the template goes into the placeholder, so the
  // count stays 1 instead of growing to 2.
  titles->DropOnTimeLine(&collages, 5);
  EXPECT_FALSE(story->FirstSlideEmpty);
  ASSERT_EQ(show->Count(), 1);
  ASSERT_EQ(cells(), 1);
  expectCellsMatchTheShow();

  add(photos({"a", "b"}));
  ASSERT_EQ(show->Count(), 3);
  // The show is now template, a, b. The drop at 1 gives template, pasted, a, b, so the first slide
  // must be the same object as before and a.jpg must move from 1 to 2.
  const engine::TSlide* first = show->Get(0);
  choose(collages, 0);
  titles->DropOnTimeLine(&collages, 1);
  ASSERT_EQ(show->Count(), 4);
  EXPECT_EQ(show->Get(0), first);
  EXPECT_EQ(photoName(show->Get(2)), "a.jpg") << "the photos moved on";
  const engine::TSlide* pasted = show->Get(1);
  EXPECT_GT(pasted->Count(), 0);
  EXPECT_EQ(pasted->mAnimationLength, form->ActionsProject->Settings.DefaultAnimationLength);
  // The cell's transition is worked out from the pasted slide, so that the timeline shows the
  // template's own and not one left over from a neighbour.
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
  // The link's target holds both template files, so it is listed like any other template and can
  // be chosen.
  const int link = slides.findCaption("Ссылка");
  ASSERT_GE(link, 0);
  choose(slides, link);
  // The answer is ready as Yes, so it isn't the user's refusal that keeps the photos.
  ScriptedMessageService boxes({IDYES});
  titles->DeleteTemplate(&slides);
  EXPECT_TRUE(fs::exists(photosFolder + "0.jpg"));
  EXPECT_GE(slides.findCaption("Ссылка"), 0);

  EXPECT_FALSE(IsStrictlyInside(data + "Templates/Slides/", data + "Templates/Slides/"));
  // As text this path begins with the slides folder, yet ".." leads it out to the collages; a
  // comparison of prefixes would let it pass. The line before shows that the folder doesn't count
  // as inside itself.
  EXPECT_FALSE(IsStrictlyInside(data + "Templates/Slides/../Collages/x", data + "Templates/Slides/"));
  EXPECT_TRUE(IsStrictlyInside(data + "Templates/Slides/Цитата", data + "Templates/Slides/"));
}

TEST_F(TitlesPageTest, ASavedTemplateComesBackWithItsOwnMediaAndASecondSaveLeavesNoStaleOnes) {
  const std::string a = zt::testing::pictureFile("tpl_a.jpg", 32, 24, testing::photoColour(0));
  const std::string c = zt::testing::pictureFile("tpl_c.png", 24, 24, testing::photoColour(1));
  ASSERT_TRUE(save(*slideOf({a, c}), "Мой шаблон"));
  const std::string folder = data + "Templates/Slides/Мой шаблон/";
  // The media are numbered in the order of the layers and keep their own extensions: the JPEG
  // becomes 0.jpg, the PNG 1.png.
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"0.jpg", "1.png", "Preview.jpg", "Template.tmplm"}));
  // Equal byte for byte: the pictures are copied, not encoded anew.
  EXPECT_EQ(zt::testing::readWhole(folder + "0.jpg"), zt::testing::readWhole(a));
  EXPECT_EQ(zt::testing::readWhole(folder + "1.png"), zt::testing::readWhole(c));

  // Put into the show, it shows the template's own copies.
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  const int mine = slides.findCaption("Мой шаблон");
  ASSERT_GE(mine, 0);
  choose(slides, mine);
  ASSERT_TRUE(titles->PasteTemplate(&slides, -1, false));
  std::vector<std::string> shown;
  ExtractImagesPath(show->Get(0), &shown);
  // The paths lead into the template's folder, so the slide no longer depends on the files it was
  // made from.
  EXPECT_EQ(shown, (std::vector<std::string>{folder + "0.jpg", folder + "1.png"}));

  // Saved again with one picture fewer, of another kind: number 0 is now a
  // PNG, so neither "0.jpg" nor the surplus "1.png" stays.
  const std::string d = zt::testing::pictureFile("tpl_d.png", 20, 20, testing::photoColour(2));
  // The full path of the document saves over the same template; a typed name is used for a new
  // one.
  ASSERT_TRUE(save(*slideOf({d}), folder + "Template.tmplm"));
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"0.png", "Preview.jpg", "Template.tmplm"}));
  EXPECT_EQ(zt::testing::readWhole(folder + "0.png"), zt::testing::readWhole(d));
  // A changed picture under the same number and extension replaces it.
  const std::string e = zt::testing::pictureFile("tpl_e.png", 28, 20, testing::photoColour(3));
  ASSERT_TRUE(save(*slideOf({e}), folder + "Template.tmplm"));
  // The list of files would look the same as before, so only the contents can show that the
  // picture was replaced.
  EXPECT_EQ(zt::testing::readWhole(folder + "0.png"), zt::testing::readWhole(e));
  EXPECT_TRUE(titles->IsFoundTemplate("Мой шаблон", "Templates/Slides/"));
  EXPECT_FALSE(titles->IsFoundTemplate("Чужой", "Templates/Slides/"));
  EXPECT_TRUE(titles->IsFoundTemplate("", "Templates/Slides/"));
}

TEST_F(TitlesPageTest, ANameOutsideTheTemplatesIsRefusedAndAFailedSaveKeepsTheTemplateThatWasThere) {
  const std::string a = zt::testing::pictureFile("tpl_a.jpg", 32, 24, testing::photoColour(0));
  const auto slide = slideOf({a});
  // A user's photo folder that happens to hold a "Template.tmplm" and
  // numbered photos.
  const std::string photosFolder = zt::testing::temporaryFolder() + "/Фото/";
  fs::create_directories(photosFolder);
  std::ofstream(photosFolder + "Template.tmplm") << "mine";
  std::ofstream(photosFolder + "1.jpg") << "photo";
  // Only the top of the Templates folder is listed, so a new folder inside Collages would not show
  // here. The name that climbs into Collages is checked by itself at the end.
  const std::vector<std::string> before = filesIn(data + "Templates");
  for (const std::string& name :
       {photosFolder + "Template.tmplm", photosFolder + "1.jpg", std::string("../Collages/Подмена"), std::string("."),
        std::string(".."), std::string(".скрытый"), std::string("a/b"), std::string("   "), std::string("")}) {
    std::string reason;
    EXPECT_FALSE(save(*slide, name, &reason)) << name;
    // For the empty name only the refusal is checked, not its wording. The name made of spaces
    // does have to give the reason.
    if (!name.empty()) {
      EXPECT_EQ(reason, "Шаблон можно сохранить только в папке шаблонов.") << name;
    }
  }
  EXPECT_EQ(zt::testing::readWhole(photosFolder + "Template.tmplm"), "mine");
  EXPECT_EQ(zt::testing::readWhole(photosFolder + "1.jpg"), "photo");
  EXPECT_EQ(filesIn(data + "Templates"), before);
  EXPECT_FALSE(fs::exists(data + "Templates/Collages/Подмена"));

  // The picture cannot be written (a folder stands in its way): the
  // template written before stays as it was, and a new one is not left
  // half made.
  ASSERT_TRUE(save(*slide, "Прежний"));
  const std::string folder = data + "Templates/Slides/Прежний/";
  const std::string document = zt::testing::readWhole(folder + "Template.tmplm");
  // A folder under this name makes it impossible to write a file there, so the save fails after
  // the template has already been saved once.
  fs::create_directories(folder + "Preview.new.jpg");
  const std::string c = zt::testing::pictureFile("tpl_c.png", 24, 24, testing::photoColour(1));
  std::string reason;
  EXPECT_FALSE(save(*slideOf({c, a}), folder + "Template.tmplm", &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(zt::testing::readWhole(folder + "Template.tmplm"), document);
  // The refused slide has a PNG first and a JPEG second, so its second picture would have become
  // 1.jpg.
  EXPECT_FALSE(fs::exists(folder + "1.jpg"));
}

TEST_F(TitlesPageTest, EditingATemplateShowsItsSlideAloneInTheEditorAndLeavesTheShowAsItWas) {
  add(photos({"a", "b"}));
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  ASSERT_GT(slides.count(), 0);
  engine::TMyTimer* clock = form->ActionsOpenGL->Clock();
  ASSERT_NE(clock, nullptr);
  clock->SetTime(1.25);
  // Read back from the clock instead of assuming 1.25, so the comparison after editing uses the
  // clock's own value.
  const double time = clock->Get();
  // Cleared after the photos were added, so a true value later could only come from the editing.
  form->ActionsProject->IsModified = false;
  const std::vector<std::string> photosBefore = showPhotos();

  // Nothing chosen: no editor.
  fakeEditor(mrAddToShow);
  slides.ClearSelection();
  EXPECT_FALSE(titles->EditTemplate(&slides, true));
  EXPECT_TRUE(runs.empty());

  // Played: the editor sees the template's slide appended without a cell,
  // and its "Добавить в презентацию" answers true.
  choose(slides, 0);
  const std::string name = titles->GetTemplateName(&slides);
  EXPECT_TRUE(titles->EditTemplate(&slides, true));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].editing.templateName, name);
  EXPECT_TRUE(runs[0].editing.onlyPreview);
  // Two photos and the template make three slides while the timeline keeps two cells: the borrowed
  // slide never gets a cell of its own.
  EXPECT_EQ(runs[0].slides, 3);
  EXPECT_EQ(runs[0].cells, 2);
  EXPECT_TRUE(runs[0].onAppended);
  // The slide is taken out again even after the answer "add". The returned true only passes that
  // answer on to the caller.
  EXPECT_EQ(show->Count(), 2);
  EXPECT_EQ(cells(), 2);
  EXPECT_EQ(showPhotos(), photosBefore);
  EXPECT_FALSE(form->ActionsProject->IsModified);
  EXPECT_DOUBLE_EQ(clock->Get(), time);
  EXPECT_EQ(slides.selectedIndex(), 0) << "the browser keeps its choice";

  // "Создать": a new template from the default one, edited; closed without
  // adding.
  fakeEditor(mrCancel);
  // No browser means no chosen template, so the editor is given an empty name and gets a new
  // slide, again as the third.
  EXPECT_FALSE(titles->EditTemplate(nullptr, false));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].editing.templateName, "");
  EXPECT_FALSE(runs[1].editing.onlyPreview);
  EXPECT_EQ(runs[1].slides, 3);
  EXPECT_EQ(show->Count(), 2);
  EXPECT_FALSE(form->ActionsProject->IsModified);
}

TEST_F(TitlesPageTest, OnAnEmptyProjectTheEditedTemplateTakesThePlaceholderAndGivesItBack) {
  ASSERT_TRUE(story->FirstSlideEmpty);
  titles->ShowSlides(2);
  choose(*form->BrowserSlides, 0);
  fakeEditor(mrCancel);
  titles->EditTemplate(form->BrowserSlides, false);
  ASSERT_EQ(runs.size(), 1u);
  // One slide, not two: the template stands in for the placeholder while the editor is open.
  EXPECT_EQ(runs[0].slides, 1);
  EXPECT_EQ(runs[0].cells, 0);
  EXPECT_EQ(show->Count(), 1);
  // The slide left in the show has no layers, so it is an empty placeholder again and not what
  // remains of the template.
  EXPECT_EQ(show->Get(0)->Count(), 0);
  EXPECT_TRUE(story->FirstSlideEmpty);
  EXPECT_EQ(cells(), 0);
}

TEST_F(TitlesPageTest, TheChosenTemplatesPictureIsPreviewedWithThePlayButtonOnlyWhenItMoves) {
  const std::string a = zt::testing::pictureFile("tpl_a.jpg", 32, 24, testing::photoColour(0));
  // Both templates are made from the same picture and differ only in the second key frame, so
  // nothing else can explain the button.
  ASSERT_TRUE(save(*slideOf({a}, true), "Движется"));
  ASSERT_TRUE(save(*slideOf({a}), "Стоит"));
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  const struct {
    const char* name;
    int presses;
    bool button;
    bool hint;
  } cases[] = {{"Движется", 0, true, true}, {"Движется", 1, true, false}, {"Стоит", 0, false, false}};
  for (const auto& c : cases) {
    form->PreviewCount = c.presses;
    // Emptied on each turn; otherwise the picture of the turn before would satisfy the check
    // below.
    form->Image32Preview->clear();
    choose(slides, slides.findCaption(c.name));
    titles->OnSelectPreview(&slides);
    EXPECT_EQ(!form->ButtonPlayTemplate->isHidden(), c.button) << c.name << " " << c.presses;
    // The hint needs both a moving template and a count of 0: with one press the button stays and
    // the hint goes.
    EXPECT_EQ(!form->PanelHintAnimation->isHidden(), c.hint) << c.name << " " << c.presses;
    EXPECT_FALSE(form->Image32Preview->pixmap().isNull()) << c.name;
  }
  // Its picture gone: the preview is cleared.
  fs::remove(data + "Templates/Slides/Движется/Preview.jpg");
  // The browser isn't filled again after the picture is removed, so the entry is still listed and
  // can be chosen.
  choose(slides, slides.findCaption("Движется"));
  titles->OnSelectPreview(&slides);
  EXPECT_TRUE(form->Image32Preview->pixmap().isNull());
  EXPECT_TRUE(form->ButtonPlayTemplate->isHidden());
}

TEST_F(TitlesPageTest, ATemplateThatCannotBeReadChangesNothingAndSaysWhy) {
  const std::string broken = data + "Templates/Slides/Сломанный/";
  fs::create_directories(broken);
  std::ofstream(broken + "Template.tmplm") << "not a template";
  // Any file will do as the preview: with both names present the folder is listed, and the failure
  // comes from reading the document.
  fs::copy_file(data + "Templates/Collages/Version.dat", broken + "Preview.jpg");
  add(photos({"a"}));
  titles->ShowSlides(2);
  TThumbnailListView& slides = *form->BrowserSlides;
  choose(slides, slides.findCaption("Сломанный"));
  // Installed only to show that it isn't reached: the runs are still empty at the end.
  fakeEditor(mrAddToShow);
  for (bool edit : {false, true}) {
    ScriptedMessageService boxes;
    if (edit) {
      EXPECT_FALSE(titles->EditTemplate(&slides, false));
    } else {
      EXPECT_FALSE(titles->PasteTemplate(&slides, -1, false));
    }
    ASSERT_EQ(boxes.shown().size(), 1u) << edit;
    const std::string& text = boxes.shown()[0].text;
    // rfind with position 0 matches only at the start, so this tests for a prefix. After it only
    // the " - " is required, and the wording of the reason stays open.
    EXPECT_EQ(text.rfind("Не удалось загрузить слайд из шаблона.\n", 0), 0u) << text;
    EXPECT_NE(text.find(" - "), std::string::npos) << text;
    // Checked after pasting and after editing alike: the one photo and its cell are all there is,
    // with no half-loaded slide beside them.
    EXPECT_EQ(show->Count(), 1);
    EXPECT_EQ(cells(), 1);
  }
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace zt::app
