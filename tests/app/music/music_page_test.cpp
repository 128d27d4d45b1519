// The music page on the main window: the buttons and items follow the
// selected track, the total length, moving, clearing, fitting the slides to
// the music, the volume and fades dialog, and the preview of a track.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/main/commands.h"
#include "app/main/main_form_parts.h"
#include "app/music/form_faders.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/model/frame_list.h"
#include "controls/widgets/spin_edit.h"
#include "engine/audio/bass_player.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "music_world.h"

namespace zt::app::testing {
namespace {

// Helpers shared by the tests below: make fills the page through the storyboard, while enabled and
// trackNames read the result back from the live widgets, commands and track list, so no test
// compares against a copy of its own.
class MusicPage : public MusicPageTest {
 protected:
  // n empty slides and tracks of the given lengths (ms).
  void make(int slides, std::initializer_list<std::int64_t> lengths) {
    // Slides go in before the tracks because a track can only be selected while the show has
    // slides; make(0, ...) is how a test gets a list in which selecting does nothing.
    for (int i = 0; i < slides; ++i) form->ActionsStoryBoard->InsertEmptySlide(i);
    std::vector<std::string> files;
    int k = 0;
    // The files are numbered in the order of their lengths, t0.wav, t1.wav and so on, so
    // trackNames can later tell which track went where.
    for (const std::int64_t ms : lengths) files.push_back(soundFile("t" + std::to_string(k++) + ".wav", ms));
    // An empty list of lengths leaves the page with slides only and never calls AddTracks. A
    // failed ASSERT in here returns from make alone; the calling test goes on.
    if (!files.empty()) {
      ASSERT_TRUE(form->ActionsStoryBoard->AddTracks(files));
    }
  }
  // Looks for a push button of that name first and for a menu command second, so one table of
  // names can mix both kinds. A name found in neither place fails the test here and then counts as
  // disabled, instead of crashing on a null action.
  bool enabled(const char* name) {
    if (auto* button = form->findChild<QPushButton*>(name)) return button->isEnabled();
    QAction* item = form->Commands().action(name);
    EXPECT_NE(item, nullptr) << name;
    return item && item->isEnabled();
  }
  std::vector<std::string> trackNames() {
    std::vector<std::string> names;
    for (int i = 0; i < tracks().Count(); ++i)
      names.push_back(std::filesystem::path(tracks().GetTrack(i)->FileName).filename().string());
    return names;
  }
};

// Pixels of a picture's rectangle whose colour is near the given one.
int pixelsNear(const QImage& picture, const QRect& where, QColor colour, int tolerance = 40) {
  int count = 0;
  // Clipping to the picture keeps pixelColor from being asked for points outside it. A rectangle
  // wholly outside becomes empty, so the loops do not run and the count is 0.
  const QRect inside = where.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      // Nearness is the sum of the three channel differences. Against (30, 140, 60) the colour
      // (50, 150, 70) differs by 20 + 10 + 10 = 40 and still counts at the default tolerance.
      // Smoothed text needs more: at 120, greys up to (40, 40, 40) pass as black.
      const QColor c = picture.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  return count;
}

TEST_F(MusicPage, TheAddButtonsPopTheMusicSourceMenuUnderThemselves) {
  // The page has to be brought up first, since isVisible is true in Qt only when all the parents
  // of a widget show as well.
  form->LabelAdd1Click(MainForm::kSubPageMusic);
  QMenu* source = form->Commands().findMenu(kPopupMusic);
  ASSERT_NE(source, nullptr);
  // The big button shows while the list is empty, the bar's button always.
  for (QPushButton* button : {form->ButtonAddMusicBig, form->ButtonAddMusic}) {
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    // The click must return with the menu still open, because the checks that follow look at it
    // from outside.
    button->click();
    ASSERT_TRUE(source->isVisible()) << button->objectName().toStdString();
    // At the button's bottom left corner, as far as the screen lets it.
    const QPoint under = button->mapToGlobal(QPoint(0, button->height()));
    const QRect screen = button->screen()->geometry();
    // The menu is expected exactly below the button, which only holds if there is room for it, so
    // this is checked before the position.
    ASSERT_LE(under.y() + source->height(), screen.bottom() + 1);
    EXPECT_EQ(source->y(), under.y()) << button->objectName().toStdString();
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen from 0 to
    // 1919, a 200 px menu under a button at x = 1900 is expected at 1920 - 200 = 1720.
    EXPECT_EQ(source->x(), std::clamp(under.x(), screen.left(), screen.right() + 1 - source->width()))
        << button->objectName().toStdString();
    std::vector<std::string> shown;
    for (QAction* item : source->actions())
      if (item->isVisible() && !item->isSeparator()) shown.push_back(item->text().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Коллекция музыки", "Выбрать файл"}));
    // Hidden again so that the visibility check in the next round proves the other button's click
    // opened it.
    source->hide();
  }
}

TEST_F(MusicPage, ALineShowsItsPictureNameLengthAndTheSelectedOnesScissors) {
  form->LabelAdd1Click(MainForm::kSubPageMusic);
  make(1, {65000, 3000});
  // With the second line selected, the first one serves as the counterexample for the scissors.
  music->SelectMusic(1);
  QListWidget* list = form->ListBoxMusic;
  ASSERT_EQ(list->count(), 2);
  // visualItemRect answers in viewport coordinates, so the viewport is grabbed rather than the
  // list; the rectangles then match the picture's pixels at a device pixel ratio of 1.
  const QImage picture = list->viewport()->grab().toImage();
  const QColor ink(0, 0, 0);
  for (int row = 0; row < 2; ++row) {
    const QRect line = list->visualItemRect(list->item(row));
    // Narrower lines would let the name's area, which starts 35 px from the left and ends 82 px
    // from the right, shrink to nothing.
    ASSERT_GT(line.width(), 300);
    ASSERT_GE(line.height(), 24);
    const std::string at = "line " + std::to_string(row);
    // The play picture's green triangle at the line's left.
    EXPECT_GT(pixelsNear(picture, QRect(line.left() + 6, line.top() + 3, 24, 24), QColor(30, 140, 60)), 20) << at;
    // The name from x = 35, the length just left of the scissors.
    EXPECT_GT(pixelsNear(picture, QRect(QPoint(line.left() + 35, line.top()), QPoint(line.right() - 82, line.bottom())), ink, 120), 20)
        << at;
    EXPECT_GT(pixelsNear(picture, QRect(QPoint(line.right() - 76, line.top()), QPoint(line.right() - 28, line.bottom())), ink, 120), 20)
        << at;
    // The scissors only on the selected line: its dark blades on the round face.
    const int blades = pixelsNear(picture, QRect(line.right() - 23, line.top() + 7, 24, 24), QColor(40, 40, 40), 60);
    if (row == 1) {
      EXPECT_GT(blades, 10) << at;
    } else {
      EXPECT_EQ(blades, 0) << at;
    }
  }

  // A length wider than its 48 px shows whole, left of its zone.
  tracks().GetTrack(0)->CutEnd = 10 * 3600 * 1000LL;
  // The track was changed directly, with no call to refresh the list, so this grab also relies on
  // the line being painted from the track's present values: 36,000,000 ms reads as 10:00:00.
  const QImage longer = list->viewport()->grab().toImage();
  const QRect line = list->visualItemRect(list->item(0));
  // The measured width is only comparable with the picture if this is the font the length is
  // painted in.
  QFont font = list->font();
  font.setPointSize(10);
  const int right = line.right() - 28;
  const int advance = QFontMetrics(font).horizontalAdvance(QStringLiteral("10:00:00"));
  // The text must be clearly wider than its 48 px zone, or one cut off at the zone's edge could
  // pass the bounds below.
  ASSERT_GT(advance, 56);
  // One past the right edge stands for "no ink found yet"; the loop stops at the first inked
  // column. With right = 400 and a width of 60 the scan starts at 336 and the ink must begin
  // between 339 and 343. Cut-off text would begin at 352 or later, and missing text leaves 401;
  // both fail the upper bound.
  int inkLeft = right + 1;
  for (int x = right - advance - 4; x <= right && inkLeft > right; ++x)
    if (pixelsNear(longer, QRect(x, line.top(), 1, line.height()), ink, 120) > 0) inkLeft = x;
  EXPECT_LE(inkLeft, right - advance + 3);
  EXPECT_GE(inkLeft, right - advance - 1);
}

TEST_F(MusicPage, ButtonsAndItemsFollowTheSelectedTrack) {
  make(2, {20000, 30000, 15000});
  ASSERT_EQ(form->ListBoxMusic->count(), 3);
  // 20 + 30 + 15 s make 65 s.
  EXPECT_EQ(form->LabelMusicTime1->text().toStdString(), "Общая длительность: 0:01:05");
  // isHidden asks for the button's own state, so the answer does not depend on whether the page
  // around it is showing.
  EXPECT_TRUE(form->ButtonAddMusicBig->isHidden());
  const struct {
    int selected;
    bool any, up, down;
  } cases[] = {{0, true, false, true}, {1, true, true, true}, {2, true, true, false}};
  for (const auto& c : cases) {
    music->SelectMusic(c.selected);
    EXPECT_EQ(form->ListBoxMusic->currentRow(), c.selected);
    for (const char* name : {"ButtonDelMusic", "ItemMusicCut", "ItemMusicDel", "ItemMusicCopy", "ItemMusicReplace"})
      EXPECT_EQ(enabled(name), c.any) << name << " at " << c.selected;
    for (const char* name : {"ButtonMoveMusic1", "ItemMusicMove1"}) EXPECT_EQ(enabled(name), c.up) << name << " at " << c.selected;
    for (const char* name : {"ButtonMoveMusic2", "ItemMusicMove2"})
      EXPECT_EQ(enabled(name), c.down) << name << " at " << c.selected;
    // These act on the whole list, so they stay enabled whichever track is selected.
    for (const char* name : {"ButtonClearMusic", "ButtonMusicSync", "ButtonMusicFaders", "ItemMusicClear"})
      EXPECT_TRUE(enabled(name)) << name;
  }
}

TEST_F(MusicPage, WithoutSlidesNoTrackCanBeSelected) {
  make(0, {5000});
  music->SelectMusic(0);
  // An index of -1 means no track is selected; clearing stays possible below because it needs a
  // track in the list, not a selection.
  EXPECT_EQ(timeline().GetTrackIndex(), -1);
  EXPECT_FALSE(enabled("ButtonDelMusic"));
  EXPECT_FALSE(enabled("ButtonMoveMusic1"));
  EXPECT_FALSE(enabled("ButtonMoveMusic2"));
  EXPECT_TRUE(enabled("ButtonClearMusic"));
}

TEST_F(MusicPage, TracksMoveWithinTheListAndStopAtItsEnds) {
  make(1, {1000, 2000, 3000});
  const struct {
    int selected;
    void (TActionsMusic::*move)();
    std::vector<std::string> order;
    int index;
  } cases[] = {
      {0, &TActionsMusic::MoveMusicToTop, {"t0.wav", "t1.wav", "t2.wav"}, 0},
      {0, &TActionsMusic::MoveMusicToBegin, {"t0.wav", "t1.wav", "t2.wav"}, 0},
      {0, &TActionsMusic::MoveMusicToBottom, {"t1.wav", "t0.wav", "t2.wav"}, 1},
      {1, &TActionsMusic::MoveMusicToEnd, {"t1.wav", "t2.wav", "t0.wav"}, 2},
      {2, &TActionsMusic::MoveMusicToBottom, {"t1.wav", "t2.wav", "t0.wav"}, 2},
      {2, &TActionsMusic::MoveMusicToEnd, {"t1.wav", "t2.wav", "t0.wav"}, 2},
      {2, &TActionsMusic::MoveMusicToBegin, {"t0.wav", "t1.wav", "t2.wav"}, 0},
  };
  // The cases run on one list and each starts from the order the last one left, so they cannot be
  // reordered or run singly. The fourth, for example, moves t0.wav from the place the third gave
  // it. MoveMusicToBottom goes one place down, while the last case shows MoveMusicToBegin going
  // from 2 straight to 0.
  for (const auto& c : cases) {
    music->SelectMusic(c.selected);
    (music->*c.move)();
    EXPECT_EQ(trackNames(), c.order);
    // The selection travels with the moved track, and the timeline and the list widget must agree
    // on it.
    EXPECT_EQ(timeline().GetTrackIndex(), c.index);
    EXPECT_EQ(form->ListBoxMusic->currentRow(), c.index);
  }
}

TEST_F(MusicPage, ClearingAsksAndKeepsTheVolumeAndFades) {
  make(1, {1000, 2000});
  // These settings are kept in the same object as the tracks, so emptying the list must not reset
  // them.
  tracks().Volume = 35;
  tracks().FadersEnabled = false;
  tracks().FadersStart = 1500;
  // The answer is queued beforehand because ClearMusic asks its question before it returns.
  world->boxes.addAnswer(IDNO);
  music->ClearMusic();
  EXPECT_EQ(tracks().Count(), 2);
  // Reset here so that the check further down can only be satisfied by the confirmed clearing.
  form->ActionsProject->IsModified = false;
  world->boxes.addAnswer(IDYES);
  music->ClearMusic();
  ASSERT_EQ(world->boxes.shown().size(), 2u);
  EXPECT_EQ(world->boxes.shown()[1].text, "Очистить список музыки?");
  EXPECT_EQ(tracks().Count(), 0);
  EXPECT_EQ(form->ListBoxMusic->count(), 0);
  EXPECT_EQ(tracks().Volume, 35);
  EXPECT_FALSE(tracks().FadersEnabled);
  EXPECT_EQ(tracks().FadersStart, 1500);
  EXPECT_TRUE(form->ActionsProject->IsModified);
  EXPECT_FALSE(form->ButtonAddMusicBig->isHidden());
  for (const char* name : {"ButtonDelMusic", "ButtonMoveMusic1", "ButtonMoveMusic2", "ButtonClearMusic", "ItemMusicClear"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_EQ(form->LabelMusicTime1->text().toStdString(), "Общая длительность: 0:00:00");
  // Nothing to clear: no question.
  music->ClearMusic();
  EXPECT_EQ(world->boxes.shown().size(), 2u);
}

TEST_F(MusicPage, SyncFitsTheSlidesToTheMusicOnlyWhenAnsweredYes) {
  make(6, {5000, 7000});
  controls::TFrameList& cells = timeline().FrameList();
  // Kept to show that answering No leaves the slide lengths alone.
  const std::int32_t before = cells.GetFrame(1)->Duration;
  form->ActionsProject->IsModified = false;
  world->boxes.addAnswer(IDNO);
  music->SyncMusic();
  ASSERT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_NE(world->boxes.shown()[0].text.find("\n\nПродолжить?"), std::string::npos);
  // The mask picks out the icon bits, so the choice of buttons is not fixed by this check.
  EXPECT_EQ(world->boxes.shown()[0].flags & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(cells.GetFrame(1)->Duration, before);
  // SyncMusic sets the flag on No as well, though the duration checked above has not changed.
  EXPECT_TRUE(form->ActionsProject->IsModified);

  world->boxes.addAnswer(IDYES);
  music->SyncMusic();
  // 12 s of music over 6 slides gives 2000 ms each; the first slide gets 500 ms less, the length
  // of one transition.
  EXPECT_EQ(cells.GetFrame(0)->Duration, 1500);
  for (int i = 0; i < cells.Count(); ++i) {
    EXPECT_EQ(cells.GetFrame(i)->EffectDuration, 500) << i;
    if (i > 0) {
      EXPECT_EQ(cells.GetFrame(i)->Duration, 2000) << i;
    }
  }
}

TEST_F(MusicPage, SyncWithoutMusicOrSlidesAsksNothing) {
  make(2, {});
  music->SyncMusic();
  EXPECT_TRUE(world->boxes.shown().empty());
}

TEST_F(MusicPage, TheFadersDialogShowsAndStoresTheSoundtracksSettings) {
  make(1, {1000});
  tracks().Volume = 60;
  tracks().FadersEnabled = false;
  tracks().FadersStart = 2500;
  tracks().FadersEnd = 4000;
  form->ActionsProject->IsModified = false;
  // The script is set up before ShowFormFaders because the dialog is handled while that call is
  // still running. The step has to end by closing the dialog, or the call would not come back.
  ModalScript script;
  script.then("FormFaders", [](QWidget& window) {
    auto& dialog = static_cast<TFormFaders&>(window);
    // Filled without the fade edits deciding the check box.
    EXPECT_EQ(dialog.TrackBarVolume->value(), 60);
    EXPECT_EQ(dialog.LabelVolumeValue->text().toStdString(), "60%");
    EXPECT_FALSE(dialog.CheckBoxEnabled->isChecked());
    // The dialog works in seconds and the tracks in milliseconds: 2500 is shown as 2.5, and the
    // 1.5 entered below is stored as 1500.
    EXPECT_DOUBLE_EQ(dialog.EditFaderIn->core().GetValue(), 2.5);
    EXPECT_EQ(dialog.TrackBarVolume->minimum(), 5);
    EXPECT_EQ(dialog.TrackBarVolume->maximum(), 100);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Настройки музыки");
    // Changing a fade time switches the fades on.
    dialog.EditFaderOut->core().SetValue(1.5);
    EXPECT_TRUE(dialog.CheckBoxEnabled->isChecked());
    dialog.TrackBarVolume->setValue(73);  // the bar keeps steps of 5
    EXPECT_EQ(dialog.LabelVolumeValue->text().toStdString(), "75%");
    dialog.ButtonSave->click();
  });
  music->ShowFormFaders();
  EXPECT_TRUE(script.done());
  // What is stored is the value the bar settled on, not the 73 that was set.
  EXPECT_EQ(tracks().Volume, 75);
  EXPECT_TRUE(tracks().FadersEnabled);
  EXPECT_EQ(tracks().FadersStart, 2500);
  EXPECT_EQ(tracks().FadersEnd, 1500);
  EXPECT_TRUE(form->ActionsProject->IsModified);

  // Out of range and cancelled.
  ModalScript cancel;
  cancel.then("FormFaders", [](QWidget& window) {
    auto& dialog = static_cast<TFormFaders&>(window);
    dialog.EditFaderIn->core().SetValue(250);
    // Fade times are held between 1 and 100 s, so 250 becomes 100 and 0.2 becomes 1.
    EXPECT_DOUBLE_EQ(dialog.EditFaderIn->core().GetValue(), 100.0);
    dialog.EditFaderIn->core().SetValue(0.2);
    EXPECT_DOUBLE_EQ(dialog.EditFaderIn->core().GetValue(), 1.0);
    dialog.ButtonCancel->click();
  });
  music->ShowFormFaders();
  EXPECT_TRUE(cancel.done());
  // Had Cancel stored anything, the last value in the edit would have left 1000 here.
  EXPECT_EQ(tracks().FadersStart, 2500);
}

TEST_F(MusicPage, ThePreviewPlaysTheSelectedTrackAndStopsOnASecondClick) {
  make(1, {3000, 2000});
  music->SelectMusic(1);
  music->PlayPauseMusic(false);
  engine::TBassPlayer& player = music->BassPlayerSimple();
  EXPECT_EQ(player.Mode(), engine::bsmPlay);
  EXPECT_EQ(player.FileName(), tracks().GetTrack(1)->FileName);
  EXPECT_TRUE(music->PlaysTrack(1));
  EXPECT_FALSE(music->PlaysTrack(0));
  // The test itself moves the sound on, so the position depends on the 500 ms played here and not
  // on real time. The tolerance leaves room for one buffer of 1024 frames, about 23 ms at 44.1
  // kHz.
  ASSERT_TRUE(audio->play(500));
  EXPECT_NEAR(static_cast<double>(player.Position()), 500.0, 30.0);
  music->PlayPauseMusic(false);
  EXPECT_NE(player.Mode(), engine::bsmPlay);
  // Playing to its end closes it.
  music->PlayPauseMusic(false);
  // The track lasts 2000 ms, so 2100 runs past its end whether the third click resumed at 500 ms
  // or started over.
  ASSERT_TRUE(audio->play(2100));
  EXPECT_NE(player.Mode(), engine::bsmPlay);
  EXPECT_FALSE(music->PlaysTrack(1));
}

TEST_F(MusicPage, FilesFromTheOpenDialogJoinTheSoundtrackAndAReplacementTakesItsWholeFile) {
  make(1, {});
  const std::string a = soundFile("a.wav", 1200), b = soundFile("b.wav", 800), c = soundFile("c.wav", 2500);
  // One inner list answers one dialog, so both files come from a single question.
  world->dialogs->openManyAnswers = {{a, b}};
  ModalScript hint;
  // AddMusic brings up this hint after adding, and the script closes it so that the call can
  // finish.
  hint.then("FormAfterAddMusic", [](QWidget& window) { window.findChild<QPushButton*>("ButtonClose")->click(); });
  music->AddMusic();
  EXPECT_TRUE(hint.done());
  ASSERT_EQ(world->dialogs->asked.size(), 1u);
  EXPECT_EQ(world->dialogs->asked[0].kind, "openMany");
  EXPECT_EQ(world->dialogs->asked[0].filter, "Музыкальные файлы (*.mp3 *.wma *.wav *.wave *.flac)");
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_EQ(form->ListBoxMusic->count(), 2);

  // Replacing the selected track (the last one added) with one dialog answer.
  tracks().GetTrack(1)->CutBegin = 300;
  world->dialogs->openAnswers = {c};
  music->ReplaceMusic();
  EXPECT_EQ(world->dialogs->asked.back().kind, "open");
  // Taken only after ReplaceMusic, so it refers to whatever track now stands at index 1. The cut
  // begin of 300 set on the old one must be gone, leaving a cut from 0 to 2500.
  const controls::TMusicTrack& replaced = *tracks().GetTrack(1);
  EXPECT_EQ(replaced.FileName, c);
  EXPECT_EQ(replaced.Duration, 2500);
  EXPECT_EQ(replaced.CutBegin, 0);
  EXPECT_EQ(replaced.CutEnd, 2500);
  // A file that gives no sound changes nothing and says nothing.
  const std::string noise = (folder / "noise.mp3").string();
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // ReplaceMusic opens it.
  std::ofstream(noise) << "no sound in here";
  world->dialogs->openAnswers = {noise};
  music->ReplaceMusic();
  EXPECT_EQ(tracks().GetTrack(1)->FileName, c);
  EXPECT_TRUE(world->boxes.shown().empty());

  // A copy goes right after its track and is selected; removing takes it again.
  music->SelectMusic(0);
  music->CopyMusic();
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"a.wav", "a.wav", "c.wav"}));
  // Both names are a.wav, so only the index tells the copy from its source. RemoveMusic then takes
  // the selected one, which is the copy.
  EXPECT_EQ(timeline().GetTrackIndex(), 1);
  music->RemoveMusic();
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"a.wav", "c.wav"}));
  EXPECT_EQ(form->ListBoxMusic->count(), 2);
}

}  // namespace
}  // namespace zt::app::testing
