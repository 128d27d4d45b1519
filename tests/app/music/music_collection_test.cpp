// The music and sound pickers: what they list and how they name it, the
// preselection, listening on the borrowed player and giving it back, the
// choice, and the hint after the first music.

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "app/music/form_audio_collection.h"
#include "app/storyboard/actions_story_board.h"
#include "engine/audio/bass_player.h"
#include "modal_script.h"
#include "music_world.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app::testing {
namespace {

// Drives the audio picker over folders of sound files made for each test, first alone and then as
// the music page opens it. The fixture supplies the folder path and reads the rows back as the
// user sees them. A picker lists its kind's folder, takes its preselection from SelectFileName,
// and leaves the chosen path in that same field, with result() telling a choice from none. The
// last test runs the whole path, from the modal picker through the soundtrack to the stored
// setting.
class MusicCollection : public MusicPageTest {
 protected:
  // The trailing slash matters: the tests compare this with AudioPath and append bare file names
  // to it.
  std::string musicFolder() { return (folder / "Audio" / "Music").string() + "/"; }
  std::vector<std::string> shownNames(TFormAudioCollection& picker) {
    std::vector<std::string> names;
    for (int i = 0; i < picker.ListBoxAudio->count(); ++i) names.push_back(picker.displayName(i).toStdString());
    return names;
  }
};

TEST_F(MusicCollection, ListsTheFoldersMp3FilesByNameWithTheCollectionsRussianNames) {
  // "calm" and "Calm" differ only in case, so this needs a file system that keeps both. Only the
  // exact "Calm" gets a Russian name, while the extension matches in either case. Rows follow the
  // file names, not the shown ones: "Спокойная" (Calm) stands before "Праздничная" (Holiday).
  for (const char* name : {"Triumphant.mp3", "calm.mp3", "Calm.mp3", "song.MP3", "Holiday.mp3"})
    soundFile(std::string("Audio/Music/") + name, 300);
  // None of these three may show up in the music list: a wrong extension, a subfolder, and the
  // folder of the other kind.
  soundFile("Audio/Music/song.wav", 300);
  soundFile("Audio/Music/Inner/Deep.mp3", 300);
  soundFile("Audio/Transitions/Pop.mp3", 300);
  TFormAudioCollection picker(AudioCollectionKind::Music, form.get());
  EXPECT_EQ(picker.AudioPath, musicFolder());
  EXPECT_EQ(shownNames(picker),
            (std::vector<std::string>{"Спокойная", "calm", "Праздничная", "song", "Торжественная"}));
  EXPECT_EQ(picker.windowTitle().toStdString(), "Коллекция музыки");
  EXPECT_EQ(picker.size(), QSize(470, 360));
  EXPECT_EQ(picker.ListBoxAudio->visualItemRect(picker.ListBoxAudio->item(0)).height(), 28);

  TFormAudioCollection sounds(AudioCollectionKind::Sounds, form.get());
  EXPECT_EQ(shownNames(sounds), std::vector<std::string>{"Pop"});
  EXPECT_EQ(sounds.windowTitle().toStdString(), "Звуки для переходов");
  EXPECT_EQ(sounds.ButtonAdd->text().toStdString(), "Добавить звук");
}

TEST_F(MusicCollection, PreselectsTheGivenFileOnlyFromItsOwnFolder) {
  // Sorted by name, these give Calm row 0, Holiday row 1 and Melodic row 2, the numbers used in
  // the cases below.
  for (const char* name : {"Calm.mp3", "Holiday.mp3", "Melodic.mp3"}) soundFile(std::string("Audio/Music/") + name, 300);
  const struct {
    std::string given;
    int line;
  } cases[] = {
      {musicFolder() + "Melodic.mp3", 2},
      // The folders compare without letter case.
      {(folder / "AUDIO" / "music").string() + "/Holiday.mp3", 1},
      {(folder / "Other").string() + "/Melodic.mp3", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    TFormAudioCollection picker(AudioCollectionKind::Music, form.get());
    // Set before show(), so that the row is in place once the window is up. Melodic from another
    // folder leaves row 0, although the list has a file of that name.
    picker.SelectFileName = c.given;
    picker.show();
    EXPECT_EQ(picker.ListBoxAudio->currentRow(), c.line) << c.given;
  }
}

TEST_F(MusicCollection, ListensOnTheBorrowedPlayerAndGivesItBack) {
  soundFile("Audio/Music/Calm.mp3", 2000);
  soundFile("Audio/Music/Holiday.mp3", 2000);
  engine::TBassPlayer& player = music->BassPlayerSimple();
  int oldEnds = 0;
  // Counts the ends that reach the owner's handler: none while the picker has the player, one
  // after it is gone.
  player.SetOnEndPlaying([&oldEnds](engine::TBassPlayer*) { ++oldEnds; });
  {
    TFormAudioCollection picker(AudioCollectionKind::Music, form.get());
    picker.setBassPlayer(&player);
    picker.show();
    picker.ListBoxAudio->setCurrentRow(1);
    // The play zone ends at x = 34.
    picker.ListBoxAudioClick(1, 34);
    EXPECT_EQ(player.Mode(), engine::bsmPlay);
    EXPECT_EQ(player.FileName(), musicFolder() + "Holiday.mp3");
    EXPECT_TRUE(picker.linePlays(1));
    // The playing line's play zone stops it; so does the name area.
    picker.ListBoxAudioClick(1, 10);
    EXPECT_NE(player.Mode(), engine::bsmPlay);
    picker.ListBoxAudioClick(1, 10);
    EXPECT_EQ(player.Mode(), engine::bsmPlay);
    picker.ListBoxAudioClick(1, 35);
    EXPECT_NE(player.Mode(), engine::bsmPlay);
    picker.ListBoxAudioClick(1, 5);
    // 2100 runs past the file's 2000, so the end is reached while the picker still exists.
    ASSERT_TRUE(audio->play(2100));  // the picker's end handler, not the old one
    EXPECT_EQ(oldEnds, 0);
    picker.ListBoxAudioClick(1, 5);
  }
  // The picker's destruction at the end of the block has closed the player, so the file name is
  // set and the player opened anew before Play().
  EXPECT_EQ(player.Mode(), engine::bsmClose);
  player.SetFileName(musicFolder() + "Calm.mp3");
  ASSERT_NE(player.Open(), 0u);
  player.Play();
  ASSERT_TRUE(audio->play(2100));
  EXPECT_EQ(oldEnds, 1);
}

TEST_F(MusicCollection, AddingChoosesTheSelectedFileAndRefusesOneThatVanished) {
  const std::string calm = soundFile("Audio/Music/Calm.mp3", 300);
  const std::string holiday = soundFile("Audio/Music/Holiday.mp3", 300);
  {
    TFormAudioCollection picker(AudioCollectionKind::Music, form.get());
    picker.show();
    picker.ListBoxAudio->setCurrentRow(1);
    picker.ButtonAddClick();
    EXPECT_EQ(picker.result(), 1);
    EXPECT_EQ(picker.SelectFileName, holiday);
  }
  {
    TFormAudioCollection picker(AudioCollectionKind::Music, form.get());
    picker.show();
    // Removed after the list was filled: row 0 still names Calm, so the refusal has to come from
    // looking at the disk when the button is pressed.
    std::filesystem::remove(calm);
    picker.ButtonAddClick();
    EXPECT_EQ(picker.result(), 2);
    EXPECT_EQ(picker.SelectFileName, "");
  }
  // With the folder itself gone the list is empty, and adding without a row ends with the same
  // result 2.
  std::filesystem::remove_all(folder / "Audio" / "Music");
  TFormAudioCollection empty(AudioCollectionKind::Music, form.get());
  EXPECT_EQ(empty.ListBoxAudio->count(), 0);
  empty.ButtonAddClick();
  EXPECT_EQ(empty.result(), 2);
}

TEST_F(MusicCollection, TheCollectionsChoiceJoinsTheSoundtrackAndTheHintComesOnce) {
  soundFile("Audio/Music/Calm.mp3", 1200);
  soundFile("Audio/Music/Triumphant.mp3", 1500);
  form->ActionsStoryBoard->InsertEmptySlide(0);
  for (int round = 0; round < 2; ++round) {
    // The steps must be queued before AddMusicFromCollection(), which returns only after its modal
    // windows close. A fresh script each round starts with no names seen. In the second round a
    // hint would find no step to close it.
    ModalScript script;
    script.then("FormMusicCollection", [](QWidget& window) {
      auto& picker = static_cast<TFormAudioCollection&>(window);
      picker.ListBoxAudio->setCurrentRow(1);
      picker.ButtonAdd->click();
    });
    if (round == 0) script.then("FormAfterAddMusic", [](QWidget& window) {
      window.findChild<QPushButton*>("ButtonClose")->click();
    });
    music->AddMusicFromCollection();
    EXPECT_TRUE(script.done());
    const std::vector<std::string> expected =
        round == 0 ? std::vector<std::string>{"FormMusicCollection", "FormAfterAddMusic"}
                   : std::vector<std::string>{"FormMusicCollection"};
    EXPECT_EQ(script.names(), expected) << round;
  }
  // Both rounds chose the same file, and each added its own track. Track 1 comes from the second
  // round, and its CutEnd of 1500 is the whole length of Triumphant.
  ASSERT_EQ(tracks().Count(), 2);
  EXPECT_EQ(tracks().GetTrack(1)->FileName, (folder / "Audio" / "Music" / "Triumphant.mp3").string());
  EXPECT_EQ(tracks().GetTrack(1)->CutEnd, 1500);
  EXPECT_EQ(form->PageControlAdd->currentWidget(), form->PageAddMusic);
  // The slide's own sound stays as it was.
  EXPECT_TRUE(form->ActionsOpenGL->Show()->Get(0)->AudioParams.SlideTrack.FileName().empty());
  auto settings = world->context.settings();
  ASSERT_TRUE(OpenSettingsKey(settings.get()));
  // The default is false, so true can only come from a stored value.
  EXPECT_TRUE(settings->readBool("ShowFirstAddMusic", false));
}

}  // namespace
}  // namespace zt::app::testing
