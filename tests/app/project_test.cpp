// The project controller on the fakes with the program's own documents: a
// new project, saving with and without a name, opening (missing,
// unreadable, stopped, backups), the tracks and settings that are the
// timeline's and the controller's own, the commands' question, and a close
// request while a project is read.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/browser/actions_browser.h"
#include "app/main/form_progress.h"
#include "app/main/ui_texts.h"
#include "app/start/frame_start.h"
#include "controls/model/track_list.h"
#include "engine/base/playback_clock.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "platform/settings/settings.h"
#include "project_world.h"
#include "support/eventually.h"

namespace zt::app {
namespace {

using testing::FakeRenderThread;
using testing::ModalScript;
using testing::ProjectWorld;
using testing::tempPath;

// Answers the notice before the first save with its button.
void acceptNotice(ModalScript& script) {
  // Pressing this button lets the save go on to the file dialog. The answer has to be queued
  // before the save that brings the notice.
  script.then("FormFirstSave", [](QWidget& notice) { notice.findChild<QPushButton*>("ButtonSave")->click(); });
}

// Keeps the order in which the boxes appeared, so the first text belongs to the first question.
std::vector<std::string> boxTexts(const ScriptedMessageService& boxes) {
  std::vector<std::string> texts;
  for (const auto& box : boxes.shown()) texts.push_back(box.text);
  return texts;
}

// Holds no state of its own; the tests build a ProjectWorld each, or one for each case of a table,
// so that cases do not affect each other.
class ProjectTest : public ::testing::Test {};

TEST_F(ProjectTest, ANewProjectIsOneEmptySlideOf16To9WithNoFileTracksOrSettingsLeft) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  // Type 0 is 4:3, so the 16:9 expected after NewProject has to come from the reset and not from
  // what was there.
  w.show().SetAspect(0);
  w.project().ProjectFile = tempPath("old.zent");
  w.project().IsModified = true;
  w.project().Settings.DefaultTimeLength = 3;
  // A track and a changed volume are put in so that the reset of both can be seen; the volume is
  // expected back at its default, not merely kept.
  w.timeLine().TrackList().AddTrack(std::make_unique<controls::TMusicTrack>(&w.timeLine().TrackList()));
  w.timeLine().TrackList().Volume = 10;
  w.project().UpdateProjectName();
  EXPECT_EQ(w.caption(), "old - Zentavo");
  // Emptied here so that the releaseResources looked for at the end can only come from NewProject.
  w.world.journal.clear();

  EXPECT_TRUE(w.project().NewProject());
  EXPECT_EQ(w.show().Count(), 1);
  EXPECT_EQ(w.show().Get(0)->Count(), 0);
  EXPECT_EQ(w.show().GetAspectType(), 2);
  // The show keeps one slide without layers, while the timeline has no cell for it. This flag
  // marks that slide as a placeholder, which is why the two counts differ.
  EXPECT_TRUE(w.form->ActionsStoryBoard->FirstSlideEmpty);
  EXPECT_EQ(w.timeLine().FrameList().Count(), 0);
  EXPECT_EQ(w.timeLine().TrackList().Count(), 0);
  EXPECT_EQ(w.timeLine().TrackList().Volume, controls::kDefaultMusicVolume);
  EXPECT_FLOAT_EQ(w.project().Settings.DefaultTimeLength, engine::TSlideShowSettings::kDefaultTimeLength);
  EXPECT_TRUE(w.project().ProjectFile.empty());
  EXPECT_FALSE(w.project().IsModified);
  // Without a file the caption falls back to a fixed name instead of a file's stem.
  EXPECT_EQ(w.caption(), "Проект 1 - Zentavo");
  EXPECT_EQ(w.proportions->text().toStdString(), "16:9");
  // Only the presence of the entry is checked, so its place among the other calls is left open.
  const auto& j = w.world.journal;
  EXPECT_NE(std::find(j.begin(), j.end(), "RenderThread.releaseResources"), j.end());
}

TEST_F(ProjectTest, SavingAProjectWithAFileAsksNothingAndSaveAsProposesItsName) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4, 5});
  w.project().IsModified = true;
  ModalScript script;
  acceptNotice(script);
  const std::string first = tempPath("Мой показ.zent");
  // One answer for one dialog. A further dialog without a new answer comes back cancelled, which
  // the save-as step below relies on.
  w.world.dialogs->saveAnswers = {first};
  EXPECT_TRUE(w.project().SaveProject(false, true));
  ASSERT_EQ(w.world.dialogs->asked.size(), 1u);
  const auto& asked = w.world.dialogs->asked[0];
  EXPECT_EQ(asked.kind, "save");
  // With no file yet, the proposed name is the one the caption shows for a new project.
  EXPECT_EQ(asked.proposedName, "Проект 1");
  EXPECT_EQ(asked.filter, "Файлы проектов (*.zent);;Все файлы (*)");
  EXPECT_EQ(asked.defaultSuffix, "zent");
  EXPECT_EQ(w.project().ProjectFile, first);
  EXPECT_FALSE(w.project().IsModified);
  EXPECT_EQ(w.caption(), "Мой показ - Zentavo");
  EXPECT_TRUE(std::filesystem::is_regular_file(first));

  // With its file: written there, no dialog.
  w.project().IsModified = true;
  // The file is deleted first, so finding it again proves that the second save wrote it and did
  // not merely report success.
  std::filesystem::remove(first);
  EXPECT_TRUE(w.project().SaveProject(false, true));
  EXPECT_EQ(w.world.dialogs->asked.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(first));
  EXPECT_FALSE(w.project().IsModified);

  // Save as: the dialog proposes the project's name; cancelled, nothing
  // changes.
  EXPECT_FALSE(w.project().SaveProject(true, true));
  // The count rises although the project has a file: a first argument of true asks for a name in
  // any case.
  ASSERT_EQ(w.world.dialogs->asked.size(), 2u);
  EXPECT_EQ(w.world.dialogs->asked[1].proposedName, "Мой показ");
  EXPECT_EQ(w.project().ProjectFile, first);
  const std::string second = tempPath("Другой.zent");
  w.world.dialogs->saveAnswers = {second};
  EXPECT_TRUE(w.project().SaveProject(true, true));
  // After a save under another name the project belongs to the new file, and the caption follows
  // it.
  EXPECT_EQ(w.project().ProjectFile, second);
  EXPECT_EQ(w.caption(), "Другой - Zentavo");
  // The notice came once, before the first name was chosen.
  EXPECT_EQ(script.names(), std::vector<std::string>{"FormFirstSave"});
  EXPECT_TRUE(w.world.boxes.shown().empty());
}

TEST_F(ProjectTest, AFailedSaveIsToldAndTheProjectStaysModified) {
  ProjectWorld w;
  // The writer is replaced before start, so the controller works with the failing one from the
  // beginning.
  w.world.context.writeProject = [](engine::TSlideContainer&, const std::string&, const ProjectParts&,
                                    std::string& why) {
    why = "disk full";
    return false;
  };
  w.start();
  w.slides({3});
  w.project().ProjectFile = tempPath("busy.zent");
  w.project().IsModified = true;
  EXPECT_FALSE(w.project().SaveProject(false, false));
  // The user gets one fixed text; the writer's own reason, "disk full", does not appear in it.
  ASSERT_EQ(w.world.boxes.shown().size(), 1u);
  EXPECT_EQ(w.world.boxes.shown()[0].text,
            "Не удалось сохранить файл проекта. Возможно файл занят другой программой или отсутствуют права на "
            "запись файлов.");
  // The mask picks the icon out of the flags, so the other bits do not matter to the comparison.
  EXPECT_EQ(w.world.boxes.shown()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
  // A failed save must leave the flag set, or the unsaved changes would be taken for saved ones
  // and the question about them would not come.
  EXPECT_TRUE(w.project().IsModified);
  EXPECT_EQ(w.project().ProjectFile, tempPath("busy.zent"));
}

TEST_F(ProjectTest, AProjectOpensIntoTheShowTheTimelineAndTheSettings) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4, 5});
  // Aspect 4 (15:9) and a default length of 6 differ from what a new project has, so finding them
  // after loading shows that they came from the file.
  w.show().SetAspect(4);
  w.project().Settings.DefaultTimeLength = 6;
  const std::string file = tempPath("three.zent");
  // Naming the file by hand lets the save below run without a dialog.
  w.project().ProjectFile = file;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  // Clears slides, cells and settings before the load, so that nothing checked afterwards can be
  // left over from the saved state.
  w.project().NewProject();
  EXPECT_FALSE(w.form->ButtonPlay->isEnabled()) << "nothing to play in a new project";

  ModalScript script;
  // No answer is queued for the progress window: it opens, the reading runs to its end and the
  // window goes by itself.
  EXPECT_TRUE(w.project().LoadProject(file, false));
  EXPECT_TRUE(w.form->ButtonPlay->isEnabled()) << "the loaded slides can be played";
  EXPECT_EQ(script.names(), std::vector<std::string>{"FormProgress"});
  EXPECT_EQ(w.show().Count(), 3);
  // The slides were made 3, 4 and 5 s long, so index 2 holds 5 and the order is checked along with
  // the value.
  EXPECT_DOUBLE_EQ(w.show().Get(2)->mTimeLength, 5);
  EXPECT_EQ(w.timeLine().FrameList().Count(), 3);
  EXPECT_EQ(w.timeLine().GetFrameIndex(), 0);
  EXPECT_FALSE(w.form->ActionsStoryBoard->FirstSlideEmpty);
  EXPECT_FLOAT_EQ(w.project().Settings.DefaultTimeLength, 6);
  EXPECT_EQ(w.project().ProjectFile, file);
  EXPECT_FALSE(w.project().IsModified);
  EXPECT_EQ(w.caption(), "three - Zentavo");
  EXPECT_EQ(w.proportions->text().toStdString(), "15:9");
  // The global pointer is null again once the load has returned, so code that tests it does not
  // reach a window that is gone.
  EXPECT_EQ(FormProgress, nullptr);
  EXPECT_TRUE(w.world.boxes.shown().empty());
}

// The cells' pictures are written as the bytes they hold, and opening the
// project gives each cell the very bytes its slide's file held: saved again
// unchanged, the file is the same.
TEST_F(ProjectTest, OpeningAProjectGivesTheCellsTheBytesTheFileHeldAndSavesThemUnchanged) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4, 5});
  std::vector<std::vector<std::uint8_t>> made;
  for (int i = 0; i < 3; ++i) {
    // Blue is 0, 60 and 120 for the three cells, so pictures that changed places would not compare
    // equal.
    raster::Bitmap32 picture(kPreviewWidth, kPreviewHeight);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.pixel(x, y) = raster::color32(x * 255 / kPreviewWidth, y * 3, 60 * i);
    w.timeLine().FrameList().GetFrame(i)->SetBitmap32(picture);
    // A copy of the encoded bytes, taken before saving, because NewProject removes the cells that
    // hold them.
    made.push_back(*w.timeLine().FrameList().GetFrame(i)->GetPicture().png());
  }
  const std::string file = tempPath("kept.zent");
  w.project().ProjectFile = file;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  // Binary mode matters: translated line ends would change the bytes that are searched for and
  // compared below.
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  w.project().NewProject();
  // Emptied so that a grab recorded later can only come from the load.
  w.thread().grabTimes.clear();

  ASSERT_TRUE(w.project().LoadProject(file, false));
  ASSERT_EQ(w.timeLine().FrameList().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const controls::TFrame& cell = *w.timeLine().FrameList().GetFrame(i);
    // The pointer is checked with an ASSERT because the next line dereferences it.
    ASSERT_NE(cell.GetPicture().png(), nullptr);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print whole pictures as lists of
    // bytes.
    EXPECT_TRUE(*cell.GetPicture().png() == made[std::size_t(i)]);
    // The addresses are compared, not the contents: slide and cell refer to the same picture
    // object, with no second copy that could fall behind.
    EXPECT_EQ(w.show().Get(i)->PreviewBitmap.get(), &cell.GetPicture());
  }
  EXPECT_TRUE(w.thread().grabTimes.empty()) << "no stored picture is grabbed again";
  ASSERT_TRUE(w.project().SaveProject(false, false));
  // This is the file as saved after the load. Each picture is searched for in it as one unbroken
  // run of bytes, so encoding a picture again with a different result would be noticed.
  const std::string again = bytes(file);
  for (const std::vector<std::uint8_t>& png : made) {
    EXPECT_NE(again.find(std::string(png.begin(), png.end())), std::string::npos) << "a preview written anew";
  }
  ASSERT_TRUE(w.project().SaveProject(false, false));
  EXPECT_TRUE(bytes(file) == again) << "a save without a change writes the same file";
}

TEST_F(ProjectTest, CellsOfSlidesWrittenWithoutAPictureGetOneFromThePlayerWhenTheProjectOpens) {
  ProjectWorld w;
  w.start();
  // With lengths of 3, 4 and 5 s, the grab at 7.5 expected below puts the beginning of the third
  // slide at 7.5 - 2.5 = 5. That is 2 s less than 3 + 4, because each of the two transitions lets
  // neighbours overlap by 1 s.
  w.slides({3, 4, 5});
  // Only the second cell has a picture to write.
  constexpr raster::Color32 kStored = 0xFFC03020u;
  w.timeLine().FrameList().GetFrame(1)->SetBitmap32(raster::Bitmap32(kPreviewWidth, kPreviewHeight, kStored));
  const std::string file = tempPath("pictureless.zent");
  w.project().ProjectFile = file;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  w.project().NewProject();

  ASSERT_TRUE(w.project().LoadProject(file, false));
  ASSERT_EQ(w.timeLine().FrameList().Count(), 3);
  // The colour at the centre tells where a picture came from: the outer cells show the fake
  // player's grab, the middle one what the file stored.
  const raster::Color32 expected[] = {FakeRenderThread::kGrabColour, kStored, FakeRenderThread::kGrabColour};
  for (int i = 0; i < 3; ++i) {
    const raster::Bitmap32& picture = w.timeLine().FrameList().GetFrame(i)->GetBitmap32();
    ASSERT_FALSE(picture.empty()) << "cell " << i;
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), expected[i]) << "cell " << i;
    // The slides count as drawn after opening, so a later update of modified slides has no reason
    // to grab them again.
    EXPECT_FALSE(w.show().Get(i)->Modified) << "slide " << i;
  }
  // Grabbed in the middle of the first slide (twice, as the first always
  // is) and of the third; the stored picture is not grabbed again.
  EXPECT_EQ(w.thread().grabTimes, (std::vector<double>{1.5, 1.5, 7.5}));
  // Filling in absent pictures is not a change by the user, so the project just opened is not
  // marked as modified.
  EXPECT_FALSE(w.project().IsModified);
}

TEST_F(ProjectTest, OnlyASingleSlideWithoutLayersIsThePlaceholderAfterOpening) {
  // The numbers in empty are the indexes of slides made without layers, and frames is the number
  // of timeline cells expected. The second case shows that an empty first slide is not enough: it
  // must also be the only one.
  const struct {
    const char* name;
    std::vector<double> lengths;
    std::vector<int> empty;
    bool placeholder;
    int frames;
  } cases[] = {
      {"one empty slide", {3}, {0}, true, 0},
      {"an empty first slide among others", {3, 4}, {0}, false, 2},
      {"one slide with a layer", {3}, {}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectWorld w;
    w.start();
    w.slides(c.lengths, 1.0, c.empty);
    const std::string file = tempPath("slides.zent");
    w.project().ProjectFile = file;
    ASSERT_TRUE(w.project().SaveProject(false, false));
    // Loaded over the same slides without a NewProject between, so the flag and the cells have to
    // be worked out again from what was read.
    ASSERT_TRUE(w.project().LoadProject(file, false));
    EXPECT_EQ(w.form->ActionsStoryBoard->FirstSlideEmpty, c.placeholder);
    // A placeholder has no cell, hence 0 frames for one slide; an empty slide among others gets
    // its cell like the rest.
    EXPECT_EQ(w.timeLine().FrameList().Count(), c.frames);
  }
}

TEST_F(ProjectTest, AMissingFileLeavesTheShowAsItWasAndACancelledDialogChangesNothing) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  const std::string file = tempPath("kept.zent");
  w.project().ProjectFile = file;
  w.project().IsModified = true;
  // Kept only to compare addresses: the same pointer afterwards means that the slides were not
  // rebuilt, which the count alone would not show.
  const engine::TSlide* first = w.show().Get(0);

  // An empty path makes LoadProject ask for a file. No open answer is queued, so the dialog counts
  // as cancelled and no message follows.
  EXPECT_FALSE(w.project().LoadProject({}, false));
  EXPECT_EQ(w.world.dialogs->asked.size(), 1u);
  EXPECT_EQ(w.world.dialogs->asked[0].kind, "open");
  EXPECT_EQ(w.world.dialogs->asked[0].filter, "Файлы проектов (*.zent);;Все файлы (*)");
  EXPECT_TRUE(w.world.boxes.shown().empty());

  // A missing file is noticed before the current project is given up. A file that exists but
  // cannot be read costs the old slides, as the next test shows.
  EXPECT_FALSE(w.project().LoadProject(tempPath("gone.zent"), false));
  ASSERT_EQ(w.world.boxes.shown().size(), 1u);
  EXPECT_EQ(w.world.boxes.shown()[0].text, "Файл проекта не найден.");
  EXPECT_EQ(w.world.boxes.shown()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_EQ(w.show().Count(), 2);
  EXPECT_EQ(w.show().Get(0), first);
  EXPECT_EQ(w.timeLine().FrameList().Count(), 2);
  EXPECT_EQ(w.project().ProjectFile, file);
  EXPECT_TRUE(w.project().IsModified);
}

TEST_F(ProjectTest, AFileThatIsNoProjectLeavesANewProjectAndAStoppedLoadSaysNothing) {
  // Both ways of failing must end in the same new project; they differ only in whether a message
  // is shown.
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "unreadable");
    ProjectWorld w;
    w.start();
    w.slides({3, 4});
    std::string file = tempPath("text.zent");
    testing::writeText(file, "not a project");
    ModalScript script;
    if (stop) {
      // A real project, its reading cancelled once it has begun.
      w.slides(std::vector<double>(20, 3.0));
      file = tempPath("real.zent");
      w.project().ProjectFile = file;
      ASSERT_TRUE(w.project().SaveProject(false, false));
      // Queued after the save and before the load, so it is the load's progress window that the
      // handler gets.
      script.then("FormProgress", [](QWidget& window) {
        auto* bar = window.findChild<QProgressBar*>("ProgressBar");
        auto* cancel = window.findChild<QPushButton*>("ButtonCancel");
        // The button is the connection's context object, so the connection ends when the button is
        // destroyed.
        QObject::connect(bar, &QProgressBar::valueChanged, cancel, [cancel](int value) {
          // A value above zero means that the reading has begun. The isEnabled test leaves a
          // disabled button alone when further values arrive.
          if (value > 0 && cancel->isEnabled()) cancel->click();
        });
      });
    }
    EXPECT_FALSE(w.project().LoadProject(file, false));
    // The two or twenty slides from before are gone: a reading that ends early leaves one empty
    // slide, not part of the file and not the old show.
    EXPECT_EQ(w.show().Count(), 1);
    EXPECT_EQ(w.show().Get(0)->Count(), 0);
    EXPECT_TRUE(w.form->ActionsStoryBoard->FirstSlideEmpty);
    EXPECT_EQ(w.timeLine().FrameList().Count(), 0);
    EXPECT_TRUE(w.project().ProjectFile.empty());
    EXPECT_EQ(w.caption(), "Проект 1 - Zentavo");
    if (stop) {
      // Stopping was the user's own wish, so no message about a damaged file may appear.
      EXPECT_TRUE(w.world.boxes.shown().empty());
    } else {
      ASSERT_EQ(w.world.boxes.shown().size(), 1u);
      EXPECT_EQ(w.world.boxes.shown()[0].text,
                "Не удалось открыть файл как проект, возможно он имеет неверный формат или поврежден.");
      EXPECT_EQ(w.world.boxes.shown()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
    }
  }
}

TEST_F(ProjectTest, ABackupIsReadInPlaceOfItsProjectAndLeavesItModified) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  const std::string project = tempPath("show.zent");
  const std::string backup = tempPath("show.backup");
  const std::string lastProject = tempPath("LastProject.backup");
  // Ordinary saves under the two backup names make readable files for the loads below.
  for (const std::string& file : {backup, lastProject}) {
    w.project().ProjectFile = file;
    ASSERT_TRUE(w.project().SaveProject(false, false));
  }
  // The project's own file is made unreadable as a project, so the load can succeed only by
  // reading the backup beside it.
  testing::writeText(project, "the project itself is not read");

  // With true as the second argument, show.zent leads to show.backup: the same name with another
  // extension.
  ASSERT_TRUE(w.project().LoadProject(project, true));
  EXPECT_EQ(w.show().Count(), 2);
  EXPECT_EQ(w.project().ProjectFile, project);
  // What is in memory came from the backup and differs from the project's file, so it still has to
  // be saved.
  EXPECT_TRUE(w.project().IsModified);
  EXPECT_EQ(w.caption(), "show - Zentavo");

  ASSERT_TRUE(w.project().LoadProject(lastProject, true));
  // LastProject.backup stands for work that had no file, so its name is not taken over and the
  // next save has to ask for one.
  EXPECT_TRUE(w.project().ProjectFile.empty());
  EXPECT_FALSE(w.project().IsModified);  // the file read is the one named
  EXPECT_EQ(w.caption(), "Проект 1 - Zentavo");
}

TEST_F(ProjectTest, TracksWhoseFilesAreMissingAreKeptAndWrittenBackButNotIntoANewProject) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  const std::string music = tempPath("music.mp3");
  const std::string gone = tempPath("gone.mp3");
  testing::writeText(music, "ID3");
  testing::writeText(gone, "ID3");
  controls::TTrackList& tracks = w.timeLine().TrackList();
  // Both tracks are written while their files exist; one file is deleted only after the save.
  for (const std::string& name : {music, gone}) {
    auto track = std::make_unique<controls::TMusicTrack>(&tracks);
    track->FileName = name;
    track->Duration = 9000;
    tracks.AddTrack(std::move(track));
  }
  const std::string file = tempPath("music.zent");
  w.project().ProjectFile = file;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  std::filesystem::remove(gone);

  ASSERT_TRUE(w.project().LoadProject(file, false));
  ASSERT_EQ(w.timeLine().TrackList().Count(), 1);
  EXPECT_EQ(w.timeLine().TrackList().GetTrack(0)->FileName, music);
  // The missing track is absent from the timeline but held by the controller, which hands it back
  // to the writer at the next save.
  ASSERT_EQ(w.project().keptTracks().size(), 1u);

  // Saved and opened again with the file back: both tracks are there.
  ASSERT_TRUE(w.project().SaveProject(false, false));
  testing::writeText(gone, "ID3");
  ASSERT_TRUE(w.project().LoadProject(file, false));
  // The second track can only come from the kept entry, since the timeline held just one when the
  // project was saved.
  EXPECT_EQ(w.timeLine().TrackList().Count(), 2);

  // A new project carries none of them.
  std::filesystem::remove(gone);
  // Loaded once more with the file missing, so that a track is being kept again and NewProject has
  // something to drop.
  ASSERT_TRUE(w.project().LoadProject(file, false));
  w.project().NewProject();
  EXPECT_TRUE(w.project().keptTracks().empty());
  w.slides({3});
  const std::string fresh = tempPath("fresh.zent");
  w.project().ProjectFile = fresh;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  // The file is put back, so a track wrongly written into the new project would be found and show
  // up in the count.
  testing::writeText(gone, "ID3");
  ASSERT_TRUE(w.project().LoadProject(fresh, false));
  EXPECT_EQ(w.timeLine().TrackList().Count(), 0);
}

TEST_F(ProjectTest, TheCommandsAskAboutAModifiedProjectFirst) {
  {
    // No getting-started tour after the new projects here.
    platform::Settings settings;
    // Written before a ProjectWorld exists, and in a block of its own so that the settings object
    // is closed by then.
    ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
    settings.writeBool("ShowHowToStart", false);
  }
  // Each row is run for both commands. A row with writerWorks false replaces the writer, and
  // proceeds tells whether the command goes on after the question.
  const struct {
    const char* name;
    bool modified;
    std::vector<int> answers;
    bool writerWorks;
    bool proceeds;
  } cases[] = {
      {"not modified", false, {}, true, true},
      {"Cancel", true, {IDCANCEL}, true, false},
      {"No", true, {IDNO}, true, true},
      {"Yes, saved", true, {IDYES}, true, true},
      {"Yes, the save fails", true, {IDYES}, false, false},
  };
  for (const auto& c : cases) {
    for (const bool open : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (open ? ", open" : ", new"));
      ProjectWorld w;
      if (!c.writerWorks) {
        w.world.context.writeProject = [](engine::TSlideContainer&, const std::string&, const ProjectParts&,
                                          std::string&) { return false; };
      }
      w.start();
      w.slides({3, 4});
      const std::string other = tempPath("other.zent");
      w.project().ProjectFile = other;
      // With the failing writer there is nothing to save here. The command does not get as far as
      // opening the file either, because it stops at the failed save.
      if (c.writerWorks) {
        ASSERT_TRUE(w.project().SaveProject(false, false));
      }
      // The current project has a name, so answering Yes saves it without a file dialog.
      w.project().ProjectFile = tempPath("current.zent");
      w.project().IsModified = c.modified;
      // The start frame is the visible sign: it closes when the command goes on and stays when the
      // command is given up.
      w.form->FrameStart->ShowFrame();
      // A slide was on the player, over the picture preview.
      w.form->ActionsBrowser->HideImagePreview();
      w.form->PanelButtonEdit->show();
      for (const int answer : c.answers) w.world.boxes.addAnswer(answer);
      if (open) {
        w.world.dialogs->openAnswers = {other};
        w.project().CommandOpenProject();
      } else {
        w.project().CommandNewProject();
      }
      const auto texts = boxTexts(w.world.boxes);
      if (c.modified) {
        // At least one and not exactly one, because a failed save adds its own message after the
        // question.
        ASSERT_GE(texts.size(), 1u);
        // The local vector does not hide the namespace here: a name in front of :: is looked up
        // without regard to variables.
        EXPECT_EQ(texts[0], texts::kSaveChanges);
        // The low byte is compared, which carries the set of buttons and the icon; higher flags
        // are left out.
        EXPECT_EQ(w.world.boxes.shown()[0].flags & 0xFF, MB_YESNOCANCEL | MB_ICONQUESTION);
      } else {
        EXPECT_TRUE(texts.empty());
      }
      // True only if the other project was really read. For a new project, the expected file name
      // is empty.
      const bool opened = open && c.writerWorks && c.proceeds;
      if (c.proceeds) {
        EXPECT_FALSE(w.form->FrameStart->IsShown());
        EXPECT_EQ(w.project().ProjectFile, opened ? other : std::string());
        // The opened project was saved with two slides, while a new one has its single empty
        // slide.
        EXPECT_EQ(w.show().Count(), open ? 2 : 1);
        if (!open) {
          EXPECT_FALSE(w.form->Image32Preview->isHidden()) << "the empty project shows the picture preview";
          EXPECT_TRUE(w.form->PanelPlayer->isHidden());
          EXPECT_TRUE(w.form->PanelButtonEdit->isHidden());
        }
      } else {
        // Giving up leaves things as they were: the frame, the file name and the two slides.
        EXPECT_TRUE(w.form->FrameStart->IsShown());
        EXPECT_EQ(w.project().ProjectFile, tempPath("current.zent"));
        EXPECT_EQ(w.show().Count(), 2);
      }
    }
  }
}

TEST_F(ProjectTest, ACloseRequestWhileAProjectIsReadStopsTheReadingAndThenCloses) {
  ProjectWorld w;
  w.start();
  // Enough slides to make an early stop measurable. On a scale to 100, two of sixty come to about
  // 3.3 and three to 5, so the limit of 4 below separates them.
  std::vector<double> lengths(60, 3.0);
  w.slides(lengths);
  const std::string file = tempPath("large.zent");
  w.project().ProjectFile = file;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  w.project().NewProject();

  // As the termination signal does: the window is asked to close from the
  // event loop once the reading has begun.
  int highest = 0;
  bool closeAsked = false;
  ModalScript script;
  script.then("FormProgress", [&](QWidget& window) {
    auto* bar = window.findChild<QProgressBar*>("ProgressBar");
    // The progress window is the context object, so the connection ends with it. The form is
    // copied as a plain pointer, and the rest is captured by reference from this test.
    QObject::connect(bar, &QProgressBar::valueChanged, &window, [&, form = w.form.get()](int value) {
      highest = std::max(highest, value);
      // Further values arrive while the request waits in the queue; the flag keeps it to a single
      // one.
      if (value > 0 && !closeAsked) {
        closeAsked = true;
        // Queued, so close does not run inside the bar's signal but when the reading next lets
        // events through.
        QMetaObject::invokeMethod(form, [form] { form->close(); }, Qt::QueuedConnection);
      }
    });
  });
  EXPECT_FALSE(w.project().LoadProject(file, false));
  EXPECT_TRUE(closeAsked);
  // The reading stopped at the next slide: at most two of sixty were read.
  EXPECT_LE(highest, 4);
  // The stopped reading ends as any other does: one empty slide, and no message.
  EXPECT_EQ(w.show().Count(), 1);
  EXPECT_TRUE(w.world.boxes.shown().empty());
  EXPECT_FALSE(w.project().Loading());
  // The window closes from the event loop once the reading has returned.
  EXPECT_TRUE(w.form->isVisible());
  // No event loop runs in the test itself, so each try handles the waiting events and then looks
  // at the window again.
  EXPECT_TRUE(zt::testing::eventually([&] {
    QCoreApplication::processEvents();
    return !w.form->isVisible();
  }));
  // The project left by the stopped reading is unmodified, so closing has nothing to ask.
  EXPECT_TRUE(w.world.boxes.shown().empty());
}

}  // namespace
}  // namespace zt::app
