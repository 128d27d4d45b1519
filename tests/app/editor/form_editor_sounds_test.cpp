// The slide editor's sounds page, its two length edits and its saving as a
// template or a style, on the recording render thread with sound on a null
// output: the page's states and commands, the preview on the main window's
// simple player, new files measured before they are taken, the pictures and
// pages of a template save, the name check's messages, and the project's
// music following the editor's play button.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/content/actions_titles.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/editor/editor_audio_texts.h"
#include "app/editor/form_editor.h"
#include "app/editor/form_input.h"
#include "app/main/main_form.h"
#include "app/music/actions_music.h"
#include "app/music/form_cut_music.h"
#include "app/music/music_ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "app_fakes.h"
#include "editor_two_slides.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/spin_edit.h"
#include "controls/widgets/timeline.h"
#include "engine/audio/bass_player.h"
#include "engine/audio/bass_playlist.h"
#include "engine/base/playback_clock.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "music/music_world.h"
#include "support/pinned_screen_application.h"
#include "support/sound_files.h"

namespace zt::app {
namespace {

using testing::FakeWorld;

// A main window with sound on a null output over a show of two slides (4 s
// each, transitions of 1 s), the second selected; the editor on it.
class EditorSoundsTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from this function and the test body is not run, but TearDown still is. It
  // then meets null pointers and an empty folder path, which it tolerates.
  void SetUp() override {
    zt::testing::pinnedScreenApplication(1920, 1080);
    if (!zt::testing::screenIs(1920, 1080)) GTEST_SKIP() << "needs a screen of its own size";
    // The process id and the test's name make the folder unique, so tests run in parallel
    // processes do not overwrite or delete each other's sound files.
    folder = std::filesystem::temp_directory_path() /
             ("zt_editor_sounds_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    world = std::make_unique<FakeWorld>();
    // The context is completed before MainForm is constructed on it. The fixture keeps its own
    // pointers to the audio and the timers, so a test can drive them while the windows use them.
    world->context.audio = audio;
    world->context.uiTimers = timers;
    world->context.tickClock = timers;
    form = std::make_unique<MainForm>(world->context);
    form->show();
    // The activation handler and its timer's handler are called by hand, in this order, so the
    // start-up work is done before the show is filled and no event loop has to run.
    form->FormActivate();
    form->TimerOnActivateTimer();
    testing::fillTwoSlideShow(*form);
  }

  // The order matters: the editor holds the main form and the context, and the form was built on
  // the context, so each goes before what it uses. The folder goes last, after the players that
  // had files from it. The error_code overload keeps a failed removal from throwing.
  void TearDown() override {
    editor.reset();
    form.reset();
    world.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  // PrepareEditor comes before the constructor, since it readies the show for the editor. The hook
  // runs between construction and show(), the place to replace callbacks such as
  // RecordFromMicrophone before the window is used.
  TFormEditor& open(const std::function<void(TFormEditor&)>& before = {}) {
    form->ActionsOpenGL->PrepareEditor();
    editor = std::make_unique<TFormEditor>(*form, world->context);
    if (before) before(*editor);
    editor->show();
    return *editor;
  }
  // A sound file of ms milliseconds.
  std::string sound(const std::string& name, std::int64_t ms) {
    const std::string path = (folder / name).string();
    // The length is passed as sample frames at 44.1 per millisecond: 2000 ms gives 2000 * 441 / 10
    // = 88200. Multiplying first keeps the integer arithmetic exact, as 441 / 10 alone would be
    // 44. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(zt::test::writeSineWav(path, ms * 441 / 10));
    return path;
  }
  // Index 1 is the second slide, the one the editor opens on. It is fetched from the show at each
  // call instead of being kept.
  engine::TSlide& slide() { return *form->ActionsOpenGL->Show()->Get(1); }
  engine::TBassPlayer& simple() { return form->ActionsMusic->BassPlayerSimple(); }
  // Texts come in the order the boxes were shown, refused and repeated questions included, so a
  // test can compare the whole conversation at once.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& shown : world->boxes.shown()) out.push_back(shown.text);
    return out;
  }
  std::string text(QLabel* label) const { return label->text().toStdString(); }
  // Types into a spin edit as the user would (the edit's own text first).
  static void type(controls::TsQmDecimalSpinEdit* edit, const std::string& value) {
    // setText emits textChanged before it returns, so a test can check the slide on the next line
    // without running events. Fractions are typed with a comma: "2,5" is two and a half.
    edit->lineEdit()->setText(QString::fromStdString(value));
  }

  // Declaration order backs up TearDown: members are destroyed from the last to the first, so the
  // editor would still go before the form and the form before the world.
  std::shared_ptr<testing::NullOutputAudio> audio = std::make_shared<testing::NullOutputAudio>();
  std::shared_ptr<ui::ManualTimers> timers = std::make_shared<ui::ManualTimers>();
  std::filesystem::path folder;
  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<TFormEditor> editor;
};

TEST_F(EditorSoundsTest, WithoutSoundsThePageShowsNoneAndOnlyTheChooseButtonsWork) {
  TFormEditor& e = open();
  e.PageControl->setCurrentWidget(e.PageAudio);
  // Both groups start in the same state because neither track has a file. Cutting, playing and
  // removing need a sound, so only choosing one stays possible.
  for (TFormEditor::AudioGroup* group : {&e.AudioSlide, &e.AudioTransition}) {
    EXPECT_EQ(text(group->name), texts::kAudioNone);
    EXPECT_EQ(text(group->time), texts::kAudioNoTime);
    EXPECT_FALSE(group->play->isChecked());
    for (QWidget* off : std::initializer_list<QWidget*>{group->cut, group->time, group->name, group->play, group->remove})
      EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(group->choose->isEnabled());
  }
  EXPECT_TRUE(e.AudioTransition.openFile->isEnabled());
  EXPECT_TRUE(e.ButtonRecordAudio->isEnabled());
  // The start mode and its delay belong to the slide's own sound, so they stay disabled until that
  // track has a file.
  for (QWidget* off : std::initializer_list<QWidget*>{e.ComboBoxAudioStart, e.EditAudioStart, e.LabelAudioStartTime})
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  // isVisibleTo asks whether the panel would show if its page did, so the answer does not depend
  // on the window being drawn.
  EXPECT_FALSE(e.PanelAudioStartTime->isVisibleTo(e.PageAudio)) << "only for \"Проиграть через...\"";
  EXPECT_FALSE(e.IsModified);
}

TEST_F(EditorSoundsTest, FilesFromTheOpenDialogAreMeasuredAndAnUnreadableOneChangesNothing) {
  const std::string slideSound = sound("slide.wav", 2000);
  const std::string transitionSound = sound("transition.wav", 3000);
  const std::string broken = (folder / "broken.mp3").string();
  std::ofstream(broken) << "not a sound";
  // The answers are used up in order, one per dialog: two readable files, the unreadable one, and
  // nullopt for a cancelled dialog. Adding a click earlier in the test shifts all later answers.
  world->dialogs->openAnswers = {slideSound, transitionSound, broken, std::nullopt};
  TFormEditor& e = open();
  e.AudioFileClick(e.AudioSlide);
  e.AudioFileClick(e.AudioTransition);
  // ASSERT stops the test here if a dialog is missing, since the next lines index into the list.
  ASSERT_EQ(world->dialogs->asked.size(), 2u);
  EXPECT_EQ(world->dialogs->asked[0].filter, texts::kMusicFilter);
  EXPECT_EQ(world->dialogs->asked[0].files, DialogFiles::Music) << "it opens where the user keeps music";
  // A reference into the slide, not a copy, so the later checks through it see what the third and
  // fourth dialogs did.
  const engine::TSlideAudio& audio = slide().AudioParams;
  EXPECT_EQ(audio.SlideTrack.FileName(), slideSound);
  EXPECT_EQ(audio.SlideTrack.CutBegin, 0);
  // The end of the cut comes from measuring the file: a new sound is taken whole, from 0 to its
  // 2000 ms.
  EXPECT_EQ(audio.SlideTrack.CutEnd, 2000);
  EXPECT_EQ(audio.TransitionTrack.FileName(), transitionSound);
  EXPECT_EQ(audio.TransitionTrack.CutEnd, 3000);
  EXPECT_TRUE(e.IsModified);
  EXPECT_EQ(text(e.AudioSlide.name), "slide.wav");
  EXPECT_EQ(e.AudioSlide.name->toolTip().toStdString(), slideSound);
  // The label shows the length of the cut in hours, minutes and seconds, so 2000 ms reads 0:00:02.
  EXPECT_EQ(text(e.AudioSlide.time), "0:00:02");
  EXPECT_EQ(text(e.AudioTransition.time), "0:00:03");
  for (QWidget* on : std::initializer_list<QWidget*>{e.AudioSlide.cut, e.AudioSlide.play, e.AudioSlide.remove,
                                                     e.ComboBoxAudioStart, e.AudioTransition.play})
    EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();

  // A file that does not decode: told, and the slide keeps its sound.
  e.AudioFileClick(e.AudioSlide);
  EXPECT_EQ(audio.SlideTrack.FileName(), slideSound);
  EXPECT_EQ(audio.SlideTrack.CutEnd, 2000);
  ASSERT_EQ(boxTexts().size(), 1u);
  // The message names the file on a second line, so the user knows which one was refused.
  EXPECT_EQ(boxTexts()[0], std::string(texts::kAudioUnreadable) + "\n" + broken);
  // A cancelled dialog: nothing.
  e.AudioFileClick(e.AudioSlide);
  EXPECT_EQ(audio.SlideTrack.FileName(), slideSound);
  // Still the one box from the broken file: cancelling is silent.
  EXPECT_EQ(boxTexts().size(), 1u);
}

TEST_F(EditorSoundsTest, TheRecordingAndTheCollectionBecomeTheirTracksSound) {
  const std::string recorded = sound("take.wav", 1000);
  const std::string chosen = sound("whoosh.wav", 500);
  std::vector<std::string> collections;
  TFormEditor& e = open([&](TFormEditor& w) {
    // Stands in for the recording window: the editor gets back the path of a finished file, which
    // it then measures like any other.
    w.RecordFromMicrophone = [&] { return recorded; };
    w.ChooseSound = [&](const std::string& caption, const std::string& start) -> std::optional<std::string> {
      // Each call is logged as caption, bar and starting file, so one comparison checks which
      // track asked and where the collection opened.
      collections.push_back(caption + "|" + start);
      return chosen;
    };
  });
  e.ButtonRecordAudio->click();
  EXPECT_EQ(slide().AudioParams.SlideTrack.FileName(), recorded);
  EXPECT_EQ(slide().AudioParams.SlideTrack.CutEnd, 1000);
  // A recording goes to the slide's track and leaves the transition's alone.
  EXPECT_TRUE(slide().AudioParams.TransitionTrack.FileName().empty());
  // The transition's button opens the collection at the transition's file.
  e.AudioTransition.choose->click();
  e.AudioCollectionClick(e.AudioSlide);
  // The transition had no file yet, so nothing follows its bar. The slide's entry ends with the
  // recorded file, which was its sound at that moment.
  EXPECT_EQ(collections, (std::vector<std::string>{std::string(texts::kAudioTransitionCollectionCaption) + "|",
                                                   std::string(texts::kAudioSlideCollectionCaption) + "|" + recorded}));
  EXPECT_EQ(slide().AudioParams.TransitionTrack.FileName(), chosen);
  EXPECT_EQ(slide().AudioParams.SlideTrack.FileName(), chosen);
  // The new file is measured again: the end drops from the recording's 1000 ms to 500 ms instead
  // of keeping the old cut.
  EXPECT_EQ(slide().AudioParams.SlideTrack.CutEnd, 500);

  // A cancelled recording leaves the sound as it was.
  editor->RecordFromMicrophone = [] { return std::string(); };
  e.ButtonRecordAudio->click();
  EXPECT_EQ(slide().AudioParams.SlideTrack.FileName(), chosen);
}

TEST_F(EditorSoundsTest, PlayAfterShowsTheSecondsWhichStoreMilliseconds) {
  const std::string file = sound("slide.wav", 2000);
  {
    // Slide data is written under the show's lock, as the render side may read it. The braces
    // release the lock before the editor is opened.
    std::lock_guard lock(*form->ActionsOpenGL->Show());
    ASSERT_TRUE(slide().AudioParams.SlideTrack.SetFileName(file));
    slide().AudioParams.SlideTrack.CutEnd = 2000;
  }
  TFormEditor& e = open();
  e.activateWindow();
  e.PageControl->setCurrentWidget(e.PageAudio);
  EXPECT_FALSE(e.IsModified) << "filling the page is no change";
  // The same item again changes nothing.
  e.ComboBoxAudioStartChange(engine::SlideTrackStartAtSlideBegin);
  EXPECT_FALSE(e.IsModified);
  // setCurrentIndex does not emit activated, the signal of a user's choice, so the handler is
  // called directly after it.
  e.ComboBoxAudioStart->setCurrentIndex(engine::SlideTrackStartAfterStartTime);
  e.ComboBoxAudioStartChange(engine::SlideTrackStartAfterStartTime);
  EXPECT_EQ(slide().AudioParams.SlideTrackStartType, engine::SlideTrackStartAfterStartTime);
  EXPECT_TRUE(e.PanelAudioStartTime->isVisible());
  // focusWidget reports which child of the window last took the focus, so the check does not need
  // the window to be active on the desktop.
  EXPECT_EQ(e.focusWidget(), e.EditAudioStart->lineEdit());
  EXPECT_TRUE(e.IsModified);
  type(e.EditAudioStart, "2,5");
  // The edit holds seconds and the slide milliseconds: 2.5 * 1000 = 2500.
  EXPECT_EQ(slide().AudioParams.SlideTrackStartTime, 2500);
  type(e.EditAudioStart, "");
  EXPECT_EQ(slide().AudioParams.SlideTrackStartTime, 2500) << "an empty edit stores nothing";
  e.ComboBoxAudioStart->setCurrentIndex(engine::SlideTrackStartAfterTransition);
  e.ComboBoxAudioStartChange(engine::SlideTrackStartAfterTransition);
  EXPECT_FALSE(e.PanelAudioStartTime->isVisible());
  // Choosing another start hides the delay but does not clear it, so the value is still there if
  // the user comes back to it.
  EXPECT_EQ(slide().AudioParams.SlideTrackStartTime, 2500);
}

TEST_F(EditorSoundsTest, APlayButtonStartsItsSoundStopsItAndTheOtherSwitches) {
  const std::string slideSound = sound("slide.wav", 3000);
  const std::string transitionSound = sound("transition.wav", 3000);
  {
    std::lock_guard lock(*form->ActionsOpenGL->Show());
    ASSERT_TRUE(slide().AudioParams.SlideTrack.SetFileName(slideSound));
    // The track is trimmed at both ends and fades in, so the checks below can tell a preview of
    // the cut from one of the whole file: it must run from 500 to 2500 ms.
    slide().AudioParams.SlideTrack.CutBegin = 500;
    slide().AudioParams.SlideTrack.CutEnd = 2500;
    slide().AudioParams.SlideTrack.FaderIn = 300;
    ASSERT_TRUE(slide().AudioParams.TransitionTrack.SetFileName(transitionSound));
    slide().AudioParams.TransitionTrack.CutEnd = 3000;
  }
  TFormEditor& e = open();
  e.AudioSlide.play->click();
  EXPECT_EQ(simple().Mode(), engine::bsmPlay);
  EXPECT_EQ(simple().FileName(), slideSound);
  // The player carries the button that started it as its user data. That tells the two previews
  // apart, since both share this one player.
  EXPECT_EQ(simple().UserData(), e.AudioSlide.play);
  EXPECT_EQ(simple().MinPosition(), 500);
  EXPECT_EQ(simple().MaxPosition(), 2500);
  EXPECT_EQ(simple().FaderIn(), 300);
  EXPECT_TRUE(e.AudioSlide.play->isChecked());
  EXPECT_FALSE(e.AudioTransition.play->isChecked());

  // The other button does not merely stop the first sound: the shared player goes over to the
  // second file and the checked state moves with it.
  e.AudioTransition.play->click();
  EXPECT_EQ(simple().Mode(), engine::bsmPlay);
  EXPECT_EQ(simple().FileName(), transitionSound);
  EXPECT_FALSE(e.AudioSlide.play->isChecked());
  EXPECT_TRUE(e.AudioTransition.play->isChecked());

  // A click on the button whose sound is playing stops it.
  e.AudioTransition.play->click();
  EXPECT_NE(simple().Mode(), engine::bsmPlay);
  EXPECT_FALSE(e.AudioTransition.play->isChecked());

  // The sound plays to its end: the pump lets the button up.
  e.AudioSlide.play->click();
  // The cut lasts 2500 - 500 = 2000 ms, so 2500 ms of output runs past its end. The events are
  // then processed so that the end reaches the player.
  ASSERT_TRUE(audio->play(2500));
  QApplication::processEvents();
  EXPECT_NE(simple().Mode(), engine::bsmPlay);
  // The button is let up from the editor's timer and not by the player, so the timer's handler is
  // run a few times before the check.
  for (int i = 0; i < 5; ++i) e.TimerOpenGLTimer();
  EXPECT_FALSE(e.AudioSlide.play->isChecked());

  // Other editor actions stop a running preview.
  e.AudioSlide.play->click();
  ASSERT_EQ(simple().Mode(), engine::bsmPlay);
  // Playing the slide itself is such an action: the preview stops and its button comes up at once,
  // without a timer tick.
  e.ButtonPlayClick(true);
  EXPECT_NE(simple().Mode(), engine::bsmPlay);
  EXPECT_FALSE(e.AudioSlide.play->isChecked());
}

TEST_F(EditorSoundsTest, RemoveAsksAndTheCutPopupTrimsTheTrack) {
  const std::string file = sound("slide.wav", 3000);
  {
    std::lock_guard lock(*form->ActionsOpenGL->Show());
    ASSERT_TRUE(slide().AudioParams.SlideTrack.SetFileName(file));
    slide().AudioParams.SlideTrack.CutEnd = 3000;
    ASSERT_TRUE(slide().AudioParams.TransitionTrack.SetFileName(file));
    slide().AudioParams.TransitionTrack.CutEnd = 3000;
  }
  TFormEditor& e = open();
  // The cut popup opens on the track; its save and hide refresh the page.
  e.AudioCutClick(e.AudioSlide);
  ASSERT_TRUE(form->FormCutMusic->isVisible());
  EXPECT_EQ(form->FormCutMusic->EditTrack.FileName, file);
  // The popup works on its EditTrack, so the test moves the end there. Saving carries it to the
  // slide's track, which shrinks from 3000 to 1000 ms, and the page's label follows.
  form->FormCutMusic->EditTrack.CutEnd = 1000;
  form->FormCutMusic->ButtonSaveClick();
  EXPECT_FALSE(form->FormCutMusic->isVisible());
  EXPECT_EQ(slide().AudioParams.SlideTrack.CutEnd, 1000);
  EXPECT_EQ(text(e.AudioSlide.time), "0:00:01");
  EXPECT_TRUE(e.IsModified);

  // The answer is queued before the click because the question is answered while the click is
  // still being handled.
  world->boxes.addAnswer(IDNO);
  e.AudioSlide.remove->click();
  EXPECT_EQ(slide().AudioParams.SlideTrack.FileName(), file);
  world->boxes.addAnswer(IDYES);
  e.AudioSlide.remove->click();
  EXPECT_TRUE(slide().AudioParams.SlideTrack.FileName().empty());
  EXPECT_EQ(text(e.AudioSlide.name), texts::kAudioNone);
  world->boxes.addAnswer(IDYES);
  e.AudioTransition.remove->click();
  EXPECT_TRUE(slide().AudioParams.TransitionTrack.FileName().empty());
  // The slide's question appears twice because the refused removal asked as well; the transition
  // has a text of its own.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{texts::kAudioRemoveSlideQuestion, texts::kAudioRemoveSlideQuestion,
                                                  texts::kAudioRemoveTransitionQuestion}));
}

TEST_F(EditorSoundsTest, LengthEditsSetTheSlideAndTheTransitionWithinTheShowsRules) {
  TFormEditor& e = open();
  EXPECT_EQ(e.EditSlideLength->core().GetValue(), 4);
  EXPECT_EQ(e.EditTransitionLength->core().GetValue(), 1);
  EXPECT_FALSE(e.IsModified) << "filling the edits is no change";

  type(e.EditSlideLength, "6,5");
  EXPECT_DOUBLE_EQ(slide().mTimeLength, 6.5);
  EXPECT_TRUE(e.IsModified);
  // Never below the incoming (1 s) and the outgoing transition together.
  type(e.EditSlideLength, "0,5");
  // The typed 0.5 s is raised to 1 + 1 = 2 s, so the two transitions do not overlap inside the
  // slide.
  EXPECT_DOUBLE_EQ(slide().mTimeLength, 2);

  struct Case {
    const char* typed;
    double transition, slide;
  };
  // The rows build on each other, so their order matters. The slide enters with 2 s and an
  // outgoing transition of 1 s. Typing 2 needs 2 + 1 = 3 s. A shorter transition does not shrink
  // the slide again, and 999 + 1 makes it 1000 s, which the last row keeps.
  const Case cases[] = {
      {"2", 2, 3},          // the slide grows to 1 + 2
      {"-3", 0, 3},         // no negative transition; the slide keeps its length
      {"5000", 999, 1000},  // held to 999 s
      {"0,5", 0.5, 1000},
  };
  for (const Case& c : cases) {
    type(e.EditTransitionLength, c.typed);
    EXPECT_DOUBLE_EQ(slide().mAnimationLength, c.transition) << c.typed;
    EXPECT_DOUBLE_EQ(slide().mTimeLength, c.slide) << c.typed;
    // The length edit shows at most 999 even when the slide itself has grown to 1000 s, so the
    // edit and the slide may differ here.
    EXPECT_DOUBLE_EQ(e.EditSlideLength->core().GetValue(), std::min(c.slide, 999.0)) << c.typed;
  }
  // Leaving the edit shows what the slide took.
  type(e.EditTransitionLength, "-3");
  // The rejected text stays while the user types; editingFinished, emitted here by hand, replaces
  // "-3" with the 0 the slide holds.
  emit e.EditTransitionLength->lineEdit()->editingFinished();
  EXPECT_EQ(e.EditTransitionLength->lineEdit()->text().toStdString(),
            controls::spinDecimalText(0, 1, e.EditTransitionLength->core().decimalMark()));
}

TEST_F(EditorSoundsTest, ATemplateSaveKeepsBothPicturesAndShowsTheUsersTemplates) {
  std::vector<std::string> saved;
  int width = 0, height = 0;
  // The context's hook takes the place of writing to disk. It records the name and the picture's
  // size, and checks that the editor passes the show's own slide and not a copy.
  world->context.saveSlideTemplate = [&](engine::TSlide& s, const std::string& name, const raster::Bitmap32& preview,
                                         std::string&) {
    EXPECT_EQ(&s, &slide());
    saved.push_back(name);
    width = preview.width();
    height = preview.height();
    return true;
  };
  TFormEditor& e = open([](TFormEditor& w) { w.AskTemplateName = [] { return std::optional<std::string>("Закат"); }; });
  // Another page and a selected layer are set first, so that the page switch and the deselection
  // can be seen afterwards.
  form->PageControl->setCurrentIndex(MainForm::kPageEffects);
  slide().setSelected(1);
  e.ButtonSaveAsTemplate->click();
  EXPECT_EQ(saved, std::vector<std::string>{"Закат"});
  // The 320 x 180 frame fitted into 800 x 800, and into 200 x 80 for the slide.
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 450);
  ASSERT_NE(slide().PreviewBitmap, nullptr);
  EXPECT_EQ(slide().PreviewBitmap->width(), 142);
  EXPECT_EQ(slide().PreviewBitmap->height(), 80);
  // The top byte of a pixel is its alpha; the sample lies near the middle of the 142 x 80 picture.
  EXPECT_EQ(slide().PreviewBitmap->unpack().pixel(70, 40) >> 24, 0xFFu) << "opaque";
  EXPECT_EQ(slide().getSelected(), -1) << "grabbed without the selection";
  EXPECT_EQ(form->PageControl->currentIndex(), MainForm::kPageAdd);
  EXPECT_EQ(form->PageControlAdd->currentIndex(), MainForm::kSubPageClips);
  EXPECT_EQ(form->BrowserSlides->Tag, 2);
  EXPECT_TRUE(e.isVisible()) << "the editor stays open";

  // A failed save says why and leaves the main window's pages alone.
  world->context.saveSlideTemplate = [](engine::TSlide&, const std::string&, const raster::Bitmap32&,
                                        std::string& reason) {
    reason = "диск заполнен";
    return false;
  };
  form->PageControl->setCurrentIndex(MainForm::kPageEffects);
  e.ButtonSaveAsTemplate->click();
  EXPECT_EQ(form->PageControl->currentIndex(), MainForm::kPageEffects);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string(texts::kTemplateSaveFailed) + "\nдиск заполнен"});
}

TEST_F(EditorSoundsTest, TheTemplateNameCheckRefusesBeforeTheDiskAndNamesExistingTemplates) {
  // An existing template is recognised by its folder under the data folder, so an empty directory
  // is enough to make the name taken.
  std::filesystem::create_directories(AppContext::DataFolder() + "Templates/Slides/Есть");
  TFormEditor& e = open();
  struct Case {
    std::string name;
    bool accepted;
    std::string reason;
  };
  const std::string characters = "Имя шаблона не должно содержать следующих знаков:\n\\ / : * ? \" > < | '";
  // Three kinds of refusal with their own texts: a taken name, a forbidden character, and a name
  // that is no usable folder name, such as dots, blanks, a leading dot or a line break. An
  // accepted name leaves the reason empty.
  const Case cases[] = {
      {"Новый шаблон", true, ""},
      {"Есть", false, texts::kTemplateExists},
      {"a/b", false, characters},
      {"it's", false, characters},
      {"..", false, "Недопустимое имя шаблона."},
      {".", false, "Недопустимое имя шаблона."},
      {"  ", false, "Недопустимое имя шаблона."},
      {".Есть", false, "Недопустимое имя шаблона."},
      {"a\nb", false, "Недопустимое имя шаблона."},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(e.CheckSaveTemplate(c.name, reason), c.accepted) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }

  // In the name dialog: the refusal is told and the dialog stays until a
  // name passes.
  std::vector<std::string> typed = {"a/x", "Мой"};
  testing::ModalScript script;
  for (int i = 0; i < 2; ++i) {
    // Each step waits for a dialog named FormInput. The list of names is captured by reference,
    // which holds because the steps run inside AskTemplateName below, while i is copied for each
    // step.
    script.then("FormInput", [&typed, i](QWidget& w) {
      auto& input = static_cast<TFormInput&>(w);
      input.Edit->setText(QString::fromStdString(typed[std::size_t(i)]));
      input.ButtonOk->click();
    });
  }
  // One answer for the one message that "a/x" brings up; "Мой" passes without a box.
  world->boxes.addAnswer(IDOK);
  const std::optional<std::string> name = e.AskTemplateName();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(name, "Мой");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{characters});
}

TEST_F(EditorSoundsTest, TheHiddenStyleButtonKeepsTheSlideAsANamedStyle) {
  TFormEditor& e = open();
  // The button is not offered to the user, so the test calls its handler directly further down.
  EXPECT_FALSE(e.ButtonSaveStyle->isVisibleTo(&e));
  testing::ModalScript script;
  // Two refused names and one accepted: the name dialog returns after each refusal, which is why
  // two IDOK answers are queued for the messages.
  for (const char* typed : {"a/b", "..", "Мой стиль"}) {
    script.then("FormInput", [typed](QWidget& w) {
      auto& input = static_cast<TFormInput&>(w);
      EXPECT_EQ(input.windowTitle().toStdString(), texts::kStyleNameCaption);
      input.Edit->setText(QString::fromUtf8(typed));
      input.ButtonOk->click();
    });
  }
  world->boxes.addAnswer(IDOK);
  world->boxes.addAnswer(IDOK);
  e.ButtonSaveStyleClick();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "Имя стиля не должно содержать следующих знаков:\n\\ / : * ? \" > < | '",
                            "Недопустимое имя стиля."}));
  // A style is a folder with the typed name that holds the style file and its preview, written
  // here by the editor's own save.
  const std::filesystem::path style = std::filesystem::path(AppContext::DataFolder()) / "Templates/Styles/Мой стиль";
  EXPECT_TRUE(std::filesystem::is_regular_file(style / "Style.stlzv"));
  ASSERT_TRUE(std::filesystem::is_regular_file(style / "Preview.jpg"));

  // A style that cannot be written says so.
  e.AskStyleName = [] { return std::optional<std::string>("Второй"); };
  e.SaveAsStyle = [](engine::TSlide&, const std::string&, const raster::Bitmap32& picture, std::string& reason) {
    EXPECT_EQ(picture.width(), 800);
    reason = "только чтение";
    return false;
  };
  e.ButtonSaveStyleClick();
  EXPECT_EQ(boxTexts().back(), std::string(texts::kStyleSaveFailed) + "\nтолько чтение");
}

TEST_F(EditorSoundsTest, PlayStartsTheSoundtrackAtTheSlidesPlaceAndPauseStopsIt) {
  // The song lasts 20 s, well beyond the position looked for, so it cannot have ended before the
  // check.
  ASSERT_TRUE(form->ActionsStoryBoard->AddTracks({sound("song.wav", 20000)}));
  TFormEditor& e = open();
  TActionsMusic& music = *form->ActionsMusic;
  // The slide must begin clearly after the show does. Otherwise a soundtrack started from the
  // slide's own time would pass the check of the position as well.
  ASSERT_GT(slide().mBeginTime, 1.0);
  // Half way through the slide.
  e.TrackBar->core().SetPosition(kEditorTrackBarMax / 2);
  e.SetTimeFromTrackBar();
  // Half of the bar is half of the slide's length, added to the slide's beginning to get a time in
  // the whole show.
  const double at = slide().mBeginTime + slide().mTimeLength / 2;
  e.ButtonPlay->click();
  ASSERT_TRUE(e.IsPlaying());
  EXPECT_TRUE(music.PlayerForMusic().IsPlaying());
  // The player counts in milliseconds and the show in seconds. The 30 ms leave room for the player
  // not landing exactly on the requested place.
  EXPECT_NEAR(double(music.PlayerForMusic().BassPlayer().Position()), at * 1000, 30);
  // The lists keep in step with the editor's clock, not the stopped preview's.
  EXPECT_EQ(music.GetShowTime(), std::int64_t(std::nearbyint(e.Clock()->Get() * 1000)));
  e.ButtonPlay->click();
  EXPECT_FALSE(e.IsPlaying());
  EXPECT_FALSE(music.PlayerForMusic().IsPlaying());
}

}  // namespace
}  // namespace zt::app
