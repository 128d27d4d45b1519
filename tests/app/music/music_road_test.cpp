// A user's road through the music page on the real main window: music from
// the collection, a trim in the cut popup, the slides fitted to the music,
// and the show played with its soundtrack.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main/commands.h"
#include "app/main/main_form_parts.h"
#include "app/music/form_audio_collection.h"
#include "app/music/form_cut_music.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/model/frame_list.h"
#include "engine/audio/bass_playlist.h"
#include "engine/base/playback_clock.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "music_world.h"

namespace zt::app::testing {
namespace {

using MusicRoad = MusicPageTest;

TEST_F(MusicRoad, MusicFromTheCollectionIsTrimmedFittedAndPlaysWithTheShow) {
  soundFile("Audio/Music/Calm.mp3", 4000);
  const std::string chosen = soundFile("Audio/Music/Triumphant.mp3", 12000, 523);
  for (int i = 0; i < 4; ++i) form->ActionsStoryBoard->InsertEmptySlide(i);
  form->LabelAdd1Click(MainForm::kSubPageMusic);

  // "Добавить музыку" offers the collection.
  form->ButtonAddMusic->click();
  QAction* collection = form->Commands().action("ItemMusicCollection");
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->text().toStdString(), "Коллекция музыки");
  EXPECT_TRUE(form->Commands().findMenu(kPopupMusic)->actions().contains(collection));
  ModalScript script;
  script.then("FormMusicCollection", [](QWidget& window) {
    auto& picker = static_cast<TFormAudioCollection&>(window);
    for (int i = 0; i < picker.ListBoxAudio->count(); ++i)
      if (picker.displayName(i).toStdString() == "Торжественная") picker.ListBoxAudio->setCurrentRow(i);
    picker.ButtonAdd->click();
  });
  script.then("FormAfterAddMusic", [](QWidget& window) { window.findChild<QPushButton*>("ButtonClose")->click(); });
  collection->trigger();
  EXPECT_TRUE(script.done());
  ASSERT_EQ(tracks().Count(), 1);
  EXPECT_EQ(tracks().GetTrack(0)->FileName, chosen);
  EXPECT_EQ(form->ListBoxMusic->count(), 1);
  EXPECT_EQ(timeline().GetTrackIndex(), 0);
  EXPECT_EQ(form->LabelMusicTime1->text().toStdString(), "Общая длительность: 0:00:12");

  // The scissors at the line's right end open the popup; a trim is saved.
  QListWidget* list = form->ListBoxMusic;
  const QRect line = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(line.right() - 10, line.center().y()));
  TFormCutMusic* popup = form->FormCutMusic;
  ASSERT_TRUE(popup->isVisible());
  popup->EditEndTime->setText(" 0:00:10");
  popup->ButtonSave->click();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(tracks().GetTrack(0)->CutEnd, 10000);
  EXPECT_EQ(form->LabelMusicTime1->text().toStdString(), "Общая длительность: 0:00:10");

  // "Синхронизировать", answered yes: 10 s over 4 slides.
  world->boxes.addAnswer(IDYES);
  form->ButtonMusicSync->click();
  const controls::TFrameList& cells = timeline().FrameList();
  EXPECT_EQ(cells.GetFrame(0)->Duration, 2500);
  EXPECT_EQ(cells.GetFrame(3)->Duration, 3000);
  EXPECT_EQ(cells.GetFrame(3)->EffectDuration, 500);

  // Play: the soundtrack plays with the show from its start.
  form->ActionsOpenGL->UpdateTimer();
  form->ActionsOpenGL->Clock()->SetTime(0);
  form->ButtonPlay->click();
  ASSERT_TRUE(form->ActionsOpenGL->IsPlaying());
  world->ticks->advanceMs(400);
  ASSERT_TRUE(audio->play(400));
  engine::TBassPlaylist& soundtrack = music->PlayerForMusic();
  EXPECT_TRUE(soundtrack.IsPlaying());
  EXPECT_EQ(soundtrack.BassPlayer().FileName(), chosen);
  EXPECT_NEAR(static_cast<double>(soundtrack.BassPlayer().Position()), 400.0, 30.0);
  form->ButtonPlay->click();
  EXPECT_FALSE(soundtrack.IsPlaying());
}

}  // namespace
}  // namespace zt::app::testing
